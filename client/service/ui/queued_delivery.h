#pragma once
// Queued delivery lives in common/ui/, where the launcher's window reaches it too.
#include "common/ui/queued_delivery.h"
