// The preview driver: while no full render runs, the image window shows the
// stage of the text control being edited, and every edit redraws what it
// changed, first at one sample per pixel and then, from the update step, at
// sixteen. The controller calls the two operations below on the main thread;
// they stop the workers, change the stage state, the raster and the frame,
// and launch the quick pass.
//
// Previews (driver::WhichPreview): 1 distributor, 2 film company, 3 intro,
// 4 title, 5 crawl. Focus in the distributor or its information line selects
// 1, in the film company or its suffix 2, and one control each the others.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace preview {

constexpr int32_t DistributorPreview = 1;
constexpr int32_t FilmCoPreview = 2;
constexpr int32_t IntroPreview = 3;
constexpr int32_t TitlePreview = 4;
constexpr int32_t CrawlPreview = 5;
constexpr int32_t FullRender = 6;

// What a refresh takes from the control window: the seven texts as the
// controls hold them (UTF-8), and the frame size when the width, height and
// height used passed their checks.
struct PreviewContent {
  std::string distributor, distInfo, filmCo, filmCoInc, intro, title, crawl;
  bool sizeValid = false;
  int32_t width = 0, height = 0, heightUsed = 0;
};

struct RefreshResult {
  bool refused = false;         // a full render runs; nothing was touched
  bool frameRecreated = false;  // the frame image has a new width or height
};

// Switches the preview to the stage of the focused control, if that is not
// the one shown. previewHasFocus(p) tells whether a control of preview p has
// the focus; the previews are tried in the order 1 to 5. Does nothing before
// the start-up notice is accepted, during a full render, or when no control
// of another preview has the focus (the pass in progress goes on).
void checkForFieldFocusChanges(const std::function<bool(int32_t preview)>& previewHasFocus);

// The refresh after any edit, undo, preset choice or project read: copies
// the changed texts into the stage copies and marks what they touch, applies
// a valid frame size, prepares the shown stage again when anything changed,
// and launches the quick pass. Clears lifecycle::ChangesSaved. Refused while
// a full render runs, whose frame step would write a half-drawn frame.
RefreshResult userContentChanged(const PreviewContent& content);

// Sets the stage state the preview draws with (the prepare call and the
// fixed fades, distances and positions); no marking.
void setPreviewStageState(int32_t preview);

// Forgets the texts last copied, so that the next refresh copies all seven
// (start-up and the tests).
void forgetCopiedTexts();

}  // namespace preview
