/*
 * Turns the texts of the four numeric settings into numbers, checks them against the header's
 * ranges and looks up presets by row. checkSettings reads each text with leadingNumber and tests
 * it as a double; the sizes are converted by toInt separately, so a fraction or a huge value is
 * judged before it is cut. The first failing field supplies the message. Nothing is kept between
 * calls.
 */
#include "app/settings_validation.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

namespace settings {

namespace {

struct SizePreset {
  int32_t width, height, heightUsed;
};

// One entry fewer than the choice has rows: the last row, custom, has no preset.
constexpr SizePreset SizePresets[ScreenSizeRowCount - 1] = {
    {320, 136, 136},  {480, 204, 204},  {640, 272, 272},    {720, 480, 363},
    {720, 576, 436},  {1280, 720, 545}, {1920, 1080, 817},
};

constexpr double FrameRatePresets[FrameRateRowCount - 1] = {24, 25, 29.97};

// Null for the custom row and for any row outside the table, which the three size getters turn
// into 0.
const SizePreset* sizePreset(int row) {
  if (row < 0 || row >= ScreenSizeRowCount - 1) return nullptr;
  return &SizePresets[row];
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Spelled out because std::isspace follows the locale and is undefined for negative char values.
bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isWholeInRange(double value, int32_t low, int32_t high) {
  return value == std::trunc(value) && value >= low && value <= high;
}

// Whole values only reach here in range, so the conversion is exact; others
// are clamped so the cast stays defined.
int32_t toInt(double value) {
  // Written as a negation so that NaN would also end here instead of reaching the cast.
  if (!(value > -2e9)) return 0;
  if (value > 2e9) return 2000000000;
  return static_cast<int32_t>(value);
}

std::string formatMessage(const char* format, unsigned low, unsigned high) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, low, high);
  return buffer;
}

}  // namespace

int32_t getScreenWidth(int row) {
  const SizePreset* p = sizePreset(row);
  return p ? p->width : 0;
}

int32_t getScreenHeight(int row) {
  const SizePreset* p = sizePreset(row);
  return p ? p->height : 0;
}

int32_t getScreenHeightUsed(int row) {
  const SizePreset* p = sizePreset(row);
  return p ? p->heightUsed : 0;
}

double getFrameRate(int row) {
  if (row < 0 || row >= FrameRateRowCount - 1) return 0;
  return FrameRatePresets[row];
}

double leadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The number starts after the sign, because from_chars accepts no leading plus; the sign is
  // applied at the end.
  const size_t start = i;
  size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." are numbers but "."
  // is not.
  if (digits == 0) return 0;
  // An exponent counts only when digits follow it.
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    // j looks ahead while i stays before the e, so "1e+" still reads as 1.
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    } else {
      negativeExponent = false;
    }
  }
  double value = 0;
  const std::from_chars_result result =
      std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
  // from_chars leaves the value untouched on a range error, so the exponent's sign picks the
  // result: "1e-999" gives 0, "1e999" infinity.
  if (result.ec == std::errc::result_out_of_range) {
    value = negativeExponent ? 0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

SettingsCheck checkSettings(std::string_view widthText, std::string_view heightText,
                            std::string_view heightUsedText, std::string_view frameRateText) {
  SettingsCheck check;
  const double width = leadingNumber(widthText);
  const double height = leadingNumber(heightText);
  const double heightUsed = leadingNumber(heightUsedText);
  const double frameRate = leadingNumber(frameRateText);

  check.widthValid = isWholeInRange(width, MinWidth, MaxWidth);
  check.heightValid = isWholeInRange(height, MinHeight, MaxHeight);
  // Compared with the height as read, even when that height is itself invalid: 300 passes against
  // 9999.
  check.heightUsedValid =
      isWholeInRange(heightUsed, MinHeightUsed, MaxHeightUsed) && heightUsed <= height;
  check.frameRateValid = frameRate >= MinFrameRate && frameRate <= MaxFrameRate;

  // Filled in for failing fields too, so a caller must look at the flags before using them.
  check.width = toInt(width);
  check.height = toInt(height);
  check.heightUsed = toInt(heightUsed);
  check.frameRate = frameRate;

  if (!check.widthValid) {
    check.message = formatMessage(
        "The \u201CWidth\u201D field must contain an integer ranging from %u to %u.", MinWidth,
        MaxWidth);
  } else if (!check.heightValid) {
    check.message = formatMessage(
        "The \u201CHeight\u201D field must contain an integer ranging from %u to %u.", MinHeight,
        MaxHeight);
  } else if (!check.heightUsedValid) {
    check.message = formatMessage(
        "The \u201CHeight Used\u201D field must contain an integer ranging from %u to %u, and "
        "must be no larger than the \u201CHeight.\u201D",
        MinHeightUsed, MaxHeightUsed);
  } else if (!check.frameRateValid) {
    check.message = formatMessage(
        "The \u201CFrame Rate\u201D field must contain a value ranging from %u.0 to %u.0.",
        MinFrameRate, MaxFrameRate);
  }
  return check;
}

}  // namespace settings
