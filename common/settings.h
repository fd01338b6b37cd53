#pragma once
// Settings of this implementation, from environment variables with built-in defaults, read
// in this one place.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brimvale {

constexpr const char* kDefaultServiceUrl = "http://127.0.0.1:8790";
constexpr int kDefaultConnectTimeoutSeconds = 10;
constexpr int kDefaultStallTimeoutSeconds = 60;

struct Settings {
  std::string ServiceUrl;  // scheme, host and port, no trailing "/" (BRIMVALE_SERVICE_URL)
  std::string HomeUrl;     // the service's home page (BRIMVALE_HOME_URL), default ServiceUrl + "/"
  std::string UpdateKey;   // base64 Ed25519 public key (BRIMVALE_UPDATE_KEY); empty: none
  int ConnectTimeoutSeconds = kDefaultConnectTimeoutSeconds;  // BRIMVALE_HTTP_CONNECT_TIMEOUT
  int StallTimeoutSeconds = kDefaultStallTimeoutSeconds;      // BRIMVALE_HTTP_STALL_TIMEOUT
  int DocumentDeadlineSeconds =
      30;  // whole fetch of a service document (BRIMVALE_HTTP_DOCUMENT_DEADLINE)
  // The folder that holds the desktop's thumbnail cache: $XDG_CACHE_HOME when absolute, else
  // $HOME/.cache; empty (the cache off) when BRIMVALE_THUMBNAIL_CACHE is 0 or no home is known.
  std::string ThumbnailCacheHome;
  // One line per variable that was set but could not be used, naming the value used instead.
  std::vector<std::string> Warnings;
};

// Looks a variable up; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

Settings ReadSettings(const EnvLookup& lookup);
Settings ReadSettings();  // from the process environment

}  // namespace brimvale
