#pragma once
// The web views' engine settings that must be in place before the application object.

namespace brimvale {

// The environment the engine needs (see PrepareWebEngineStart) and the shared OpenGL
// contexts it asks for.
void PrepareWebViews();

}  // namespace brimvale
