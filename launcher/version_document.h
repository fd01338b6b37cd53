#pragma once
// The launcher's version document: row 1 the files, row 2 their version texts, row 3 their
// addresses, matched by position.
#include <string>
#include <string_view>
#include <vector>

namespace brimvale {

constexpr const char* kVersionDocumentPath = "/include/Appinfo/VersionInfo.asp";
constexpr const char* kGdiplusEntry = "gdiplus.dll";

struct UpdateLists {
  // Entries relative to the launcher's folder with "/" as separator. An empty entry is a
  // position that is skipped: the launcher itself, a graphics library the system has, or
  // a path the launcher refuses to write.
  std::vector<std::string> UpdateFiles;
  // The document's bytes (CP949 as given); empty where the file entry is empty.
  std::vector<std::string> UpdateVersions;
  std::vector<std::string> UpdateUrls;  // "^" already turned into "/"
};

struct VersionDocumentOptions {
  std::string launcherFileName;  // a file field containing it is never handled
  bool needGdiplus = true;
};

// False on the systems that carry the graphics library themselves (codes 12, 13, 14).
bool NeedGdiplus(int osVersionCode);

// Parses the CP949 document; file entries and addresses come back as UTF-8.
UpdateLists ParseVersionDocument(std::string_view cp949, const VersionDocumentOptions& options);

}  // namespace brimvale
