/*
 * Checks that a base URL and a path are joined by a single slash even when the base ends in
 * several, that an empty path adds none, and that trailing slashes can be stripped from a base
 * alone.
 */
#include "common/service_url.h"

#include <gtest/gtest.h>

namespace brimvale {
namespace {

TEST(ServiceUrl, JoinsWithExactlyOneSlash) {
  struct Case {
    const char* base;
    const char* path;
    const char* url;
  } cases[] = {
      {"http://h:1", "/a.asp", "http://h:1/a.asp"},
      {"http://h:1/", "/a.asp", "http://h:1/a.asp"},
      {"http://h:1//", "a.asp", "http://h:1/a.asp"},
      {"http://h:1", "a.asp?x=1", "http://h:1/a.asp?x=1"},
      {"http://h:1/", "/", "http://h:1/"},
      {"http://h:1//", "", "http://h:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinServiceUrl(c.base, c.path), c.url) << c.base << c.path;
  EXPECT_EQ(WithoutTrailingSlashes("https://h/x//"), "https://h/x");
}

}  // namespace
}  // namespace brimvale
