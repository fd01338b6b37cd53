#pragma once
// A system error as the Korean boxes say it: the common causes in Korean, with the system's
// own text kept after it for anyone who has to look it up.
#include <string>

namespace brimvale {

// "디스크 공간이 부족합니다 (No space left on device)"; a cause without Korean words gives the
// system's text alone.
std::string SystemErrorText(int err);

}  // namespace brimvale
