/*
 * Turns libjpeg's fatal errors into a longjmp with the message saved, and its warnings into a
 * count.
 */
#include "client/imaging/jpeg_error_trap.h"

namespace brimvale {
namespace {

[[noreturn]] void TrapErrorExit(j_common_ptr cinfo) {
  // Works because pub is the first member of ErrorTrap, so both share one address.
  auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
  trap->pub.format_message(cinfo, trap->message);
  std::longjmp(trap->jump, 1);
}

void TrapEmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) cinfo->err->num_warnings++;  // damaged data: keep going, count it
}

void TrapOutputMessage(j_common_ptr) {}  // nothing is printed

}  // namespace

void InstallTrap(ErrorTrap& trap) {
  // Fills the whole table with defaults, so the replacements below must come after it.
  jpeg_std_error(&trap.pub);
  trap.pub.error_exit = TrapErrorExit;
  trap.pub.emit_message = TrapEmitMessage;
  trap.pub.output_message = TrapOutputMessage;
  trap.message[0] = '\0';
}

}  // namespace brimvale
