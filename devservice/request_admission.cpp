/*
 * Judges a request by its head, before any work is done for it. Admit runs its checks in a fixed
 * order, Host, then origin, then body size, then fault token, and the first that fails decides the
 * status and text of the answer. The other functions make and check the token and keep its value
 * out of logged addresses.
 */
#include "devservice/request_admission.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <random>

namespace brimvale::devservice {
namespace {

std::string Lower(std::string text) {
  // tolower is undefined for negative values, which a plain char above 0x7F can be, hence the cast
  // to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Equal texts, compared in a time that does not tell where they first differ.
bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences are collected in diff instead of ending the loop, so it runs over the full length
  // wherever the texts differ.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

bool OwnHost(const AdmissionRules& rules, const httplib::Request& req) {
  // A repeated Host is a request no client of ours sends.
  if (req.get_header_value_count("Host") != 1) return false;
  const std::string host = Lower(req.get_header_value("Host"));
  const std::string own = "127.0.0.1:" + std::to_string(rules.port);
  return host == own || (rules.port == 80 && host == "127.0.0.1");
}

// A page of another site (or another port of this machine) may make a browser send
// requests here; the browser says so in Origin and Sec-Fetch-Site. Programs such as the
// client send neither; a page of this service sends its own origin, and a navigation the
// user typed says "none".
bool FromAnotherSite(const AdmissionRules& rules, const httplib::Request& req) {
  if (req.has_header("Origin") &&
      (req.get_header_value_count("Origin") != 1 ||
       Lower(req.get_header_value("Origin")) != "http://127.0.0.1:" + std::to_string(rules.port)))
    return true;
  if (req.has_header("Sec-Fetch-Site")) {
    const std::string site = Lower(req.get_header_value("Sec-Fetch-Site"));
    if (req.get_header_value_count("Sec-Fetch-Site") != 1 ||
        (site != "same-origin" && site != "none"))
      return true;
  }
  return false;
}

// The control address counts whatever its mode, so clearing a fault needs the token as well.
bool AsksForFault(const AdmissionRules& rules, const httplib::Request& req) {
  return req.has_param("fault") || req.path == rules.faultControlPath;
}

}  // namespace

std::optional<Refusal> Admit(const AdmissionRules& rules, const httplib::Request& req) {
  if (!OwnHost(rules, req))
    return Refusal{421, "refused: this service answers only to Host 127.0.0.1:" +
                            std::to_string(rules.port) + "\n"};

  if (FromAnotherSite(rules, req))
    return Refusal{403, "refused: this service does not answer other sites' pages\n"};

  const bool upload = req.path == rules.uploadPath;
  const std::uint64_t cap = upload ? rules.maxUploadBytes : rules.maxBodyBytes;
  // Without a Content-Length the size cannot be compared with the cap beforehand; only the upload
  // address may send such a body.
  if (req.has_header("Transfer-Encoding") && !upload)
    return Refusal{411, "refused: a body needs a Content-Length here\n"};
  if (req.has_header("Content-Length")) {
    const std::string text = req.get_header_value("Content-Length");
    std::uint64_t length = 0;
    // Parsing into an unsigned type refuses "-1", and a number beyond 64 bits is reported as an
    // error instead of wrapping to a small one that would pass the cap.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
      return Refusal{400, "refused: the Content-Length is not a number\n"};
    // A length equal to the cap passes: with the default of 65536, 65537 is the first refused.
    if (length > cap)
      return Refusal{413,
                     "rejected: the request is larger than " + std::to_string(cap) + " bytes\n"};
  }

  if (AsksForFault(rules, req) && !SameSecret(req.get_param_value("token"), rules.faultToken))
    return Refusal{403, "refused: faults are armed only with the token printed at start\n"};
  return std::nullopt;
}

// Walks the query pair by pair and copies all but the token's value: "/a?x=1&Token=abc&y" becomes
// "/a?x=1&Token=(hidden)&y". The name is compared in lower case but written as it came.
std::string LoggedTarget(const std::string& target) {
  const std::size_t query = target.find('?');
  if (query == std::string::npos) return target;
  std::string out = target.substr(0, query + 1);
  std::size_t at = query + 1;
  while (at <= target.size()) {
    std::size_t end = target.find('&', at);
    if (end == std::string::npos) end = target.size();
    const std::string pair = target.substr(at, end - at);
    const std::size_t eq = pair.find('=');
    const std::string name = pair.substr(0, eq);
    out += Lower(name) == "token" ? name + "=(hidden)" : pair;
    if (end == target.size()) break;
    out += '&';
    at = end + 1;
  }
  return out;
}

std::string NewFaultToken() {
  unsigned char bytes[16] = {};
  std::ifstream random("/dev/urandom", std::ios::binary);
  // If the read falls short, all 16 bytes are drawn again from random_device.
  if (!random.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
    std::random_device device;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
  }
  std::string token;
  char hex[3];
  for (unsigned char b : bytes) {
    // Two digits for each byte, so 10 gives "0a" and the token has 32 characters, a form
    // IsValidFaultToken accepts.
    std::snprintf(hex, sizeof hex, "%02x", b);
    token += hex;
  }
  return token;
}

// These characters need no percent-encoding, so the token can be typed into an address as it is.
bool IsValidFaultToken(const std::string& token) {
  if (token.size() < 8 || token.size() > 128) return false;
  for (char c : token) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  }
  return true;
}

}  // namespace brimvale::devservice
