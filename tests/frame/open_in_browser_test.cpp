/*
 * Checks that the exact text "none" keeps the opener from being called, and that the test for an
 * http or https address stands apart from that hand-on.
 */
#include "client/frame/open_in_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brimvale {
namespace {

TEST(OpenInBrowser, NoneOpensNothingEverythingElseIsHandedOn) {
  std::vector<std::string> opened;
  const UrlOpener opener = [&](const std::string& a) {
    opened.push_back(a);
    return true;
  };
  // The match is exact: case or a trailing space makes it an ordinary address. The empty string
  // passes too, although IsWebAddress refuses it.
  for (const char* a : {"none", "http://127.0.0.1:8790/guide.asp", "", "None", "none "})
    OpenInBrowser(opener, a);
  EXPECT_EQ(opened,
            (std::vector<std::string>{"http://127.0.0.1:8790/guide.asp", "", "None", "none "}));
  OpenInBrowser(UrlOpener{}, "http://127.0.0.1/");  // no opener: nothing happens, no crash
}

TEST(OpenInBrowser, OnlyWebAddressesReachTheDesktop) {
  for (const char* a :
       {"http://127.0.0.1:8790/guide/about.asp", "HTTPS://example.test/x", "http://x"})
    EXPECT_TRUE(IsWebAddress(a)) << a;
  for (const char* a : {"", "http://", "file:///etc/passwd", "/home/user/run.desktop",
                        "smb://host/share", "javascript:alert(1)", " http://x", "httpx://y"})
    EXPECT_FALSE(IsWebAddress(a)) << a;
}

}  // namespace
}  // namespace brimvale
