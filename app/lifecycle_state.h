// Application-wide flags of the start-up notice and of unsaved changes.
// Main thread only.
#pragma once

namespace lifecycle {

// The start-up notice was accepted and start-up has run; before that no
// worker is started.
inline bool DisclaimerAgreed = false;
// The project has no unsaved changes.
inline bool ChangesSaved = true;

}  // namespace lifecycle
