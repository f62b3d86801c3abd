// The frame-size and frame-rate presets and the validation of the four
// numeric settings, shared by the control window and the command line.
// Plain functions of their arguments; no state.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/message.h"

namespace settings {

constexpr int ScreenSizeRowCount = 8;  // row 7: custom size
constexpr int FrameRateRowCount = 4;   // row 3: custom rate
constexpr int CustomScreenSizeRow = 7;
constexpr int CustomFrameRateRow = 3;

// Preset size by row of the frame-size choice; 0 (custom) for any other row.
int32_t getScreenWidth(int row);
int32_t getScreenHeight(int row);
int32_t getScreenHeightUsed(int row);
// Preset frames per second by row; 0 (custom) for any other row.
double getFrameRate(int row);

constexpr int32_t MinWidth = 320, MaxWidth = 3840;
constexpr int32_t MinHeight = 136, MaxHeight = 2160;
constexpr int32_t MinHeightUsed = 102, MaxHeightUsed = 2160;
constexpr int32_t MinFrameRate = 6, MaxFrameRate = 600;

// The number a field's text starts with, read leniently: leading white
// space, a sign, digits, a fraction and an exponent; whatever follows is
// ignored, and a text without a number reads as 0. Independent of the
// process locale. Out-of-range magnitudes read as infinite.
double leadingNumber(std::string_view text);

struct SettingsCheck {
  bool widthValid = false;
  bool heightValid = false;
  bool heightUsedValid = false;
  bool frameRateValid = false;
  // The values read; the integers are whole only for a valid field.
  int32_t width = 0;
  int32_t height = 0;
  int32_t heightUsed = 0;
  double frameRate = 0;
  // The first failing field's message, checked in the order width, height,
  // height used, frame rate; none when all pass.
  Message message;

  bool sizeValid() const { return widthValid && heightValid && heightUsedValid; }
  bool allValid() const { return sizeValid() && frameRateValid; }
};

// Width, height and height used must be whole numbers in their ranges, the
// height used no larger than the height's value; the frame rate may have a
// fraction.
SettingsCheck checkSettings(std::string_view widthText, std::string_view heightText,
                            std::string_view heightUsedText, std::string_view frameRateText);

}  // namespace settings
