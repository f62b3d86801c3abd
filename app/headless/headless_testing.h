// For tests: makes a headless toolkit the process's toolkit, quiet, with
// start-up counted as done, so workers may be launched.
#pragma once
#include "app/headless/headless_toolkit.h"
#include "core/lifecycle_state.h"
#include "core/preview_state.h"

inline void useHeadlessToolkit(HeadlessToolkit& tk) {
  toolkit::TheToolkit = &tk;
  tk.printAlerts = false;
  lifecycle::DisclaimerAgreed = true;
  preview::UserContentChanged_EverCalled = true;
}
