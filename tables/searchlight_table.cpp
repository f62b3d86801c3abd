// The searchlight table: lamps 0-2 stand below the frame and sweep, lamp 3
// sits on the tower and holds still. Positions and sizes in screen units,
// angles in turns, periods in seconds, stored exactly as designed.
#include "stages/distributor/searchlights.h"

namespace distributor {

const double SearchlightX[SearchlightCount] = {-0.378, -0.133, 0.143, 0.56};
const double SearchlightY[SearchlightCount] = {-0.66667, -0.66667, -0.66667, -0.198991};
const double SearchlightAmplitude[SearchlightCount] = {0.0486, 0.0833, 0.0472, 0};
const double SearchlightCenterAngle[SearchlightCount] = {0.285, 0.25, 0.214, 0.3};
const double SearchlightPeriod[SearchlightCount] = {6.67, 6.67, 6.67, 1};
const double SearchlightPhase[SearchlightCount] = {0.401, 0.0558, 0.825, 0};
const unsigned char SearchlightNear[SearchlightCount] = {0, 0, 0, 1};
const double SearchlightInnerSize[SearchlightCount] = {0.011, 0.011, 0.011, 0.02667};
const double SearchlightOuterSize[SearchlightCount] = {0.0277667, 0.0277667, 0.0277667, 0.06667};
const double SearchlightExpansion[SearchlightCount] = {0.0075, 0.0075, 0.0075, 0.0125};
const double SearchlightIntensity[SearchlightCount] = {0.125, 0.125, 0.125, 0.167};

}  // namespace distributor
