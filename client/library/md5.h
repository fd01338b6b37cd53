#pragma once
// MD5 of a byte string, as the thumbnail cache names its entries (not for security).
#include <string>

namespace brimvale {

// The 32 lower-case hex digits of the MD5 of bytes.
std::string Md5Hex(const std::string& bytes);

}  // namespace brimvale
