#pragma once
// Photos on a volume that comes and goes: they stay in every list while it is out, marked
// missing, and are whole again when it returns.
#include <string>

#include "client/order/photo_lists.h"

namespace brimvale {

// Marks every record of the run whose file lies on the volume at mountPath as missing; the
// count of records marked.
int MarkVolumeGone(PhotoLists& lists, const std::string& mountPath);

// Clears the mark of the records on the volume at mountPath whose file is there again; the
// count of records cleared.
int MarkVolumeBack(PhotoLists& lists, const std::string& mountPath);

}  // namespace brimvale
