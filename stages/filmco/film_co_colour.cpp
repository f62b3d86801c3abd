/*
 * Recolours one pixel in place, working out each channel from the old values, the pass's fixed
 * colour and the coverage fractions, then storing it through clampToByte.
 */
#include "stages/filmco/film_co_colour.h"

#include "stages/filmco/film_co_glow.h"

namespace filmco {

void filmCoPassColour(int32_t pass, const FilmCoCoverage& cv, unsigned char rgb[3]) {
  const double c = cv.cover;
  // Must come before the loop, which overwrites rgb channel by channel: passes 12 and 13 scale all
  // three channels by one p.
  const double p = rgbTOp(rgb[0], rgb[1], rgb[2]);
  static constexpr double Green[3] = {85, 255, 28};
  static constexpr double PaleGreen[3] = {198, 255, 179};
  static constexpr double Outline[3] = {127, 187, 128};
  static constexpr double Blue[3] = {109, 130, 255};
  static constexpr double Orange[3] = {255, 163, 74};
  static constexpr double Yellow[3] = {255, 231, 123};
  for (int k = 0; k < 3; k++) {
    const double old = rgb[k];
    double v = old;
    switch (pass) {
      case 0:
        v = Green[k] * c + 0.5;
        break;
      case 3:
        v = old + Green[k] * c;
        v = v > 255 ? 255 : v + 0.5;
        break;
      case 6:
        v = old * (1 - c) + PaleGreen[k] * c + 0.5;
        break;
      case 9:
        v = old * (1 - c) + Outline[k] * c + 0.5;
        break;
      case 10:
        // Cover adds no colour here, it only removes the old value; dark 1 turns 61 into 30.5 +
        // 0.5 = 31.
        v = Outline[k] * cv.ring + old * cv.dark / 2 + old * (1 - c - cv.ring - cv.dark) + 0.5;
        break;
      case 11:
        v = old * 0.4 * (1 - c) + Blue[k] * cv.metal;
        break;
      case 12:
        v = (p * (1 - c) * 1.87 + cv.metal) * Orange[k];
        break;
      case 13:
        v = p * Yellow[k] * 1.38;
        break;
      default:
        break;
    }
    // The cast truncates, so passes that add 0.5 round to nearest, while 11 to 13 round down.
    rgb[k] = clampToByte(v);
  }
}

}  // namespace filmco
