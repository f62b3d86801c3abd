// Application-wide flags of the start-up notice and of unsaved changes. The
// controller writes them; the render driver and the workers read them.
// Main thread only.
#pragma once

namespace lifecycle {

// The start-up notice was accepted and start-up has run; before that no
// worker is started.
inline bool DisclaimerAgreed = false;
// The project has no unsaved changes.
inline bool ChangesSaved = true;

}  // namespace lifecycle
