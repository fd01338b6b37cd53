#pragma once
// Addresses on the service's web host, joined in one place: a base may come with or without
// a trailing "/" (settings, documents, tests), a path with or without a leading one.
#include <string>

namespace brimvale {

// The address without its trailing slashes: "http://host:port/" -> "http://host:port".
std::string WithoutTrailingSlashes(std::string url);

// path on the host at base, with exactly one "/" between them: ("http://h/", "a.asp") and
// ("http://h", "/a.asp") both give "http://h/a.asp". An empty path gives the base alone
// without its trailing slashes.
std::string JoinServiceUrl(const std::string& base, const std::string& path);

}  // namespace brimvale
