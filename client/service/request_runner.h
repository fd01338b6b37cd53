#pragma once
// The request runner lives in common/, where the launcher reaches it too.
#include "common/request_runner.h"
