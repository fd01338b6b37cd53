#pragma once
// The GuideInfo document: the items of the guide menu and the page behind each.
#include <string>
#include <string_view>
#include <vector>

#include "client/service/get_document.h"

namespace brimvale {

constexpr const char* kGuideMenuTitle =
    "브림베일인화가이드";  // shown whenever no choice is in progress
constexpr const char* kGuideSeparatorItem = "-------------";

struct GuideMenu {
  // Menu items in order (UTF-8); a separator is kGuideSeparatorItem.
  std::vector<std::string> Items;
  std::vector<std::string> GuideUrls;  // one per item; empty for separators and rows without one
};

// A guide row whose caption is made only of dashes (blanks around them aside) separates two
// groups of items; the menu shows a separator line there, not an item.
bool IsGuideSeparator(std::string_view caption);

// The three built-in rows, used when the document cannot be fetched.
GuideMenu BuiltInGuideMenu(const std::string& homeUrl);

// Rows split at "|" (and line ends), fields at "^": caption ^ address, or "-" for a separator.
GuideMenu BuildGuideMenu(std::string_view guideTextCp949);

// The document's menu, an empty menu for an empty body, the built-in one when the fetch fails.
GuideMenu FetchGuideInfo(const DocumentFetcher& fetch, const std::string& homeUrl);

// The address the item at `index` opens, or empty when it opens nothing (a separator,
// a row without address, an index out of range such as typed text).
std::string GuideUrlFor(const GuideMenu& menu, int index);

}  // namespace brimvale
