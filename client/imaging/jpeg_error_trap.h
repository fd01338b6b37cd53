#pragma once
// The error handling the JPEG decoder and encoder share: libjpeg's fatal errors come back to
// the setjmp of the call that entered the library, with the message kept.
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace brimvale {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// setjmp of the call that entered the library. Nothing with a destructor lives in between.
struct ErrorTrap {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Sets the trap up: fatal errors jump, warnings are counted, nothing is printed.
void InstallTrap(ErrorTrap& trap);

}  // namespace brimvale
