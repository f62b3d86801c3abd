// Preview state the render core reads: the first refresh after start-up
// loads the stage texts into the render globals; until then no worker runs.
#pragma once

namespace preview {

inline bool UserContentChanged_EverCalled = false;
inline bool ContentChanged = false;

}  // namespace preview
