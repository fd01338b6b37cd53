/*
 * Joins a base and a path by stripping the base's trailing slashes and putting one back only when
 * the path brings none.
 */
#include "common/service_url.h"

namespace brimvale {

std::string WithoutTrailingSlashes(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

std::string JoinServiceUrl(const std::string& base, const std::string& path) {
  std::string url = WithoutTrailingSlashes(base);
  if (path.empty()) return url;
  if (path.front() != '/') url.push_back('/');
  return url + path;
}

}  // namespace brimvale
