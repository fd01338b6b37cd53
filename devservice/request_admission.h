#pragma once
// What a request must show before the service reads its body or acts on it: the service's
// own address in Host (a page cannot reach it through a name it rebinds to loopback), no
// sign of coming from another site's page (Origin, Sec-Fetch-Site), a body within its cap,
// and the fault token on every request that asks for a fault.
#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>

namespace brimvale::devservice {

struct AdmissionRules {
  int port = 0;            // the service's port on 127.0.0.1
  std::string faultToken;  // what a fault request must carry as "token"
  std::string uploadPath;  // the one address that takes large bodies
  std::uint64_t maxUploadBytes = 0;
  std::uint64_t maxBodyBytes = 64 * 1024;  // every other address
  std::string faultControlPath;
};

struct Refusal {
  int status = 0;
  std::string text;
};

// Decides from the request line and head alone; nothing when the request may go on.
std::optional<Refusal> Admit(const AdmissionRules& rules, const httplib::Request& req);

// The request's target as the log shows it: the fault token's value is left out.
std::string LoggedTarget(const std::string& target);

// A fresh token from the system's random source (32 hex digits).
std::string NewFaultToken();

// A token given on the command line: 8 to 128 letters, digits, "-" or "_".
bool IsValidFaultToken(const std::string& token);

}  // namespace brimvale::devservice
