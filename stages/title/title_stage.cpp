// The title is not drawn yet.
#include "stages/title/title_stage.h"

namespace title {

void prepareToDrawTitleImage(unsigned char**, int32_t) {}
double firstTitleCharHeight() { return 0; }

}  // namespace title
