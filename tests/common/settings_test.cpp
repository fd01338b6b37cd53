/*
 * Feeds ReadSettings from a map instead of the process environment and checks defaults, accepted
 * values and fallbacks. The lookup returns nullopt for a missing name, which keeps "not set" apart
 * from an empty value. Some results depend on others: the home URL follows the service URL unless
 * it is set itself, and the cache home is worked out from three variables.
 */
#include "common/settings.h"

#include <gtest/gtest.h>

#include <map>

#include "client/service/endpoint_from_settings.h"

namespace brimvale {
namespace {

Settings From(std::map<std::string, std::string> vars) {
  // The lambda holds its own copy of the map, and that copy is const inside it, so the lookup
  // needs find rather than operator[].
  return ReadSettings([vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  });
}

TEST(Settings, DefaultsWhenNothingIsSet) {
  Settings s = From({});
  EXPECT_EQ(s.ServiceUrl, "http://127.0.0.1:8790");
  EXPECT_EQ(s.HomeUrl, "http://127.0.0.1:8790/");
  EXPECT_EQ(s.UpdateKey, "");
  EXPECT_EQ(s.ConnectTimeoutSeconds, 10);
  EXPECT_EQ(s.StallTimeoutSeconds, 60);
  EXPECT_EQ(s.DocumentDeadlineSeconds, 30);
  EXPECT_TRUE(s.Warnings.empty());
}

TEST(Settings, ValuesFromTheEnvironment) {
  Settings s = From({{"BRIMVALE_SERVICE_URL", "https://print.example:8443/"},
                     {"BRIMVALE_UPDATE_KEY", "MCowBQYDK2VwAyEA"},
                     {"BRIMVALE_HTTP_CONNECT_TIMEOUT", "3"},
                     {"BRIMVALE_HTTP_STALL_TIMEOUT", "120"},
                     {"BRIMVALE_HTTP_DOCUMENT_DEADLINE", "7"}});
  // The trailing slash is stripped here, and the derived home URL gets exactly one back.
  EXPECT_EQ(s.ServiceUrl, "https://print.example:8443");
  EXPECT_EQ(s.HomeUrl, "https://print.example:8443/");  // follows the service URL
  EXPECT_EQ(s.UpdateKey, "MCowBQYDK2VwAyEA");
  EXPECT_EQ(s.ConnectTimeoutSeconds, 3);
  EXPECT_EQ(s.StallTimeoutSeconds, 120);
  EXPECT_EQ(s.DocumentDeadlineSeconds, 7);
  EXPECT_EQ(EndpointFromSettings(s).DocumentDeadlineSeconds, 7);
  EXPECT_TRUE(s.Warnings.empty());

  EXPECT_EQ(From({{"BRIMVALE_HOME_URL", "http://home/index.html"}}).HomeUrl,
            "http://home/index.html");
}

TEST(Settings, TheThumbnailCacheHome) {
  // An absolute XDG_CACHE_HOME wins over HOME, and a relative one is ignored in favour of HOME
  // plus "/.cache". An empty result comes from having neither variable or from switching the cache
  // off with "0".
  EXPECT_EQ(From({}).ThumbnailCacheHome, "");
  EXPECT_EQ(From({{"HOME", "/home/a"}}).ThumbnailCacheHome, "/home/a/.cache");
  EXPECT_EQ(From({{"HOME", "/home/a"}, {"XDG_CACHE_HOME", "/c"}}).ThumbnailCacheHome, "/c");
  EXPECT_EQ(From({{"HOME", "/home/a"}, {"XDG_CACHE_HOME", "rel"}}).ThumbnailCacheHome,
            "/home/a/.cache");
  EXPECT_EQ(From({{"HOME", "/home/a"}, {"BRIMVALE_THUMBNAIL_CACHE", "0"}}).ThumbnailCacheHome, "");
  EXPECT_EQ(From({{"HOME", "/home/a"}, {"BRIMVALE_THUMBNAIL_CACHE", "1"}}).ThumbnailCacheHome,
            "/home/a/.cache");
}

TEST(Settings, UnusableValuesFallBackWithAWarning) {
  // Each value fails in its own way: two unsupported schemes, a word, a negative number and zero,
  // which is refused rather than taken as "no limit".
  Settings s = From({{"BRIMVALE_SERVICE_URL", "ftp://x"},
                     {"BRIMVALE_HOME_URL", "javascript:alert(1)"},
                     {"BRIMVALE_HTTP_CONNECT_TIMEOUT", "ten"},
                     {"BRIMVALE_HTTP_STALL_TIMEOUT", "-5"},
                     {"BRIMVALE_HTTP_DOCUMENT_DEADLINE", "0"}});
  EXPECT_EQ(s.ServiceUrl, "http://127.0.0.1:8790");
  EXPECT_EQ(s.HomeUrl, "http://127.0.0.1:8790/");
  EXPECT_EQ(s.ConnectTimeoutSeconds, 10);
  EXPECT_EQ(s.StallTimeoutSeconds, 60);
  EXPECT_EQ(s.DocumentDeadlineSeconds, 30);
  // One warning per refused value. This has to be an ASSERT because the next check indexes the
  // list, and index 2 relies on the two URL warnings coming first.
  ASSERT_EQ(s.Warnings.size(), 5u);
  EXPECT_NE(s.Warnings[2].find("BRIMVALE_HTTP_CONNECT_TIMEOUT"), std::string::npos);
}

}  // namespace
}  // namespace brimvale
