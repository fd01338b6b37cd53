/*
 * Gives the service tests an endpoint that refuses connections and a converter from UTF-8 literals
 * to CP949 bytes.
 */
#include "service/service_fixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/cp949.h"

namespace brimvale::testing {

ServiceEndpoint UnreachableEndpoint() {
  // A port that was just free: bound and released, nothing listens on it.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, which asks the system to pick a free one; getsockname
  // then reads back its choice.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  ServiceEndpoint e;
  e.ServiceUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  e.ConnectTimeoutSeconds = 2;
  e.StallTimeoutSeconds = 2;
  return e;
}

std::string Cp949(const std::string& utf8) {
  TextConversion c = Utf8ToCp949(utf8);
  // EXPECT is used because ASSERT cannot return from a function with a result; a failed conversion
  // marks the test and carries on.
  EXPECT_TRUE(c.ok) << c.error;
  return c.text;
}

}  // namespace brimvale::testing
