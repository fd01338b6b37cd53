#pragma once
// Whether the client's main window is open: the client holds a lock named after its main
// window class for exactly as long as that window exists.
namespace brimvale {

bool IsClientWindowOpen();

}  // namespace brimvale
