/*
 * Builds the settings through a lookup function, so the same rules serve the process environment
 * and any other source. The service address is settled first because the home address defaults to
 * it. An address or a number of seconds that is set but unusable leaves the default in place and
 * adds a warning; an empty one counts as unset.
 */
#include "common/settings.h"

#include <charconv>
#include <cstdlib>

#include "common/service_url.h"

namespace brimvale {
namespace {

bool IsHttpUrl(const std::string& url) {
  for (const char* scheme : {"http://", "https://"}) {
    std::string_view s(scheme);
    if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) return true;
  }
  return false;
}

int ReadSeconds(const EnvLookup& lookup, const char* name, int fallback,
                std::vector<std::string>& warnings) {
  std::optional<std::string> text = lookup(name);
  if (!text || text->empty()) return fallback;
  int value = 0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, value);
  // from_chars stops at the first character that is no digit: "30s" leaves ptr short of end and is
  // refused, as is "30 ". A number too large for int sets ec.
  if (ec != std::errc() || ptr != end || value <= 0 || value > 86400) {
    warnings.push_back(std::string(name) + "=\"" + *text +
                       "\" is not a number of seconds from 1 to 86400; using " +
                       std::to_string(fallback));
    return fallback;
  }
  return value;
}

}  // namespace

Settings ReadSettings(const EnvLookup& lookup) {
  Settings s;
  s.ServiceUrl = kDefaultServiceUrl;
  if (auto url = lookup("BRIMVALE_SERVICE_URL"); url && !url->empty()) {
    if (IsHttpUrl(*url))
      s.ServiceUrl = WithoutTrailingSlashes(*url);
    else
      s.Warnings.push_back("BRIMVALE_SERVICE_URL=\"" + *url +
                           "\" is not an http:// or https:// address; using " + s.ServiceUrl);
  }
  s.HomeUrl = JoinServiceUrl(s.ServiceUrl, "/");
  if (auto url = lookup("BRIMVALE_HOME_URL"); url && !url->empty()) {
    if (IsHttpUrl(*url))
      s.HomeUrl = *url;
    else
      s.Warnings.push_back("BRIMVALE_HOME_URL=\"" + *url +
                           "\" is not an http:// or https:// address; using " + s.HomeUrl);
  }
  if (auto key = lookup("BRIMVALE_UPDATE_KEY")) s.UpdateKey = *key;
  s.ConnectTimeoutSeconds = ReadSeconds(lookup, "BRIMVALE_HTTP_CONNECT_TIMEOUT",
                                        kDefaultConnectTimeoutSeconds, s.Warnings);
  s.StallTimeoutSeconds =
      ReadSeconds(lookup, "BRIMVALE_HTTP_STALL_TIMEOUT", kDefaultStallTimeoutSeconds, s.Warnings);
  // The field's own initial value is the fallback, so the default is written in one place, the
  // struct.
  s.DocumentDeadlineSeconds =
      ReadSeconds(lookup, "BRIMVALE_HTTP_DOCUMENT_DEADLINE", s.DocumentDeadlineSeconds, s.Warnings);
  const auto off = lookup("BRIMVALE_THUMBNAIL_CACHE");
  // Just the exact text "0" turns the cache off; unset, empty or "no" leaves it on. A relative
  // XDG_CACHE_HOME is passed over without a warning and HOME is tried.
  if (!off || *off != "0") {
    const auto xdg = lookup("XDG_CACHE_HOME");
    const auto home = lookup("HOME");
    if (xdg && !xdg->empty() && (*xdg)[0] == '/')
      s.ThumbnailCacheHome = *xdg;
    else if (home && !home->empty() && (*home)[0] == '/')
      s.ThumbnailCacheHome = *home + "/.cache";
  }
  return s;
}

Settings ReadSettings() {
  return ReadSettings([](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  });
}

}  // namespace brimvale
