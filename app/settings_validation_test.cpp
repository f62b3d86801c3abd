/*
 * Checks the preset tables, the lenient number reader and the combined settings check. The tables
 * of cases feed texts through the public functions and compare flags, values and the exact
 * message. Several cases break one rule while the others hold, so that a flag that reacts to the
 * wrong field shows up; others break two to pin the order of the messages.
 */
#include "app/settings_validation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace settings {
namespace {

// The limits are written out instead of taken from the header's constants, so changing a range
// there makes these tests fail until the texts are changed too.
const std::string WidthMessage =
    "The \u201CWidth\u201D field must contain an integer ranging from 320 to 3840.";
const std::string HeightMessage =
    "The \u201CHeight\u201D field must contain an integer ranging from 136 to 2160.";
const std::string HeightUsedMessage =
    "The \u201CHeight Used\u201D field must contain an integer ranging from 102 to 2160, and "
    "must be no larger than the \u201CHeight.\u201D";
const std::string FrameRateMessage =
    "The \u201CFrame Rate\u201D field must contain a value ranging from 6.0 to 600.0.";

// Besides the seven presets, this covers the custom row 7 and the rows just outside the choice, -1
// and 8, which must all give 0.
TEST(Presets, SizeAndRateByRow) {
  struct Row {
    int row;
    int32_t width, height, heightUsed;
  } const rows[] = {
      {0, 320, 136, 136},   {1, 480, 204, 204},   {2, 640, 272, 272},  {3, 720, 480, 363},
      {4, 720, 576, 436},   {5, 1280, 720, 545},  {6, 1920, 1080, 817}, {7, 0, 0, 0},
      {-1, 0, 0, 0},        {8, 0, 0, 0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(getScreenWidth(r.row), r.width) << r.row;
    EXPECT_EQ(getScreenHeight(r.row), r.height) << r.row;
    EXPECT_EQ(getScreenHeightUsed(r.row), r.heightUsed) << r.row;
  }
  EXPECT_EQ(getFrameRate(0), 24);
  EXPECT_EQ(getFrameRate(1), 25);
  // Exact comparison works here because both sides come from the same literal.
  EXPECT_EQ(getFrameRate(2), 29.97);
  EXPECT_EQ(getFrameRate(3), 0);
  EXPECT_EQ(getFrameRate(-1), 0);
}

// Covers where reading stops: "0x10" ends at the x and gives 0, "1,5" ends at the comma and gives
// 1, and "1e" drops the exponent that has no digits.
TEST(LeadingNumber, Cases) {
  struct Case {
    const char* text;
    double value;
  } const cases[] = {
      {"640", 640},      {"  640", 640},   {"\t\n72", 72},     {"+5", 5},
      {"-5", -5},        {"29.97", 29.97}, {".5", 0.5},        {"5.", 5},
      {"1e3", 1000},     {"2E+2", 200},    {"1e", 1},          {"1e+", 1},
      {"7px", 7},        {"12 34", 12},    {"", 0},            {"abc", 0},
      {"-", 0},          {".", 0},         {"0x10", 0},        {"1,5", 1},
      {"1e-999", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
  // Too large for a double, so it must come back infinite; the range checks then reject it.
  EXPECT_TRUE(std::isinf(leadingNumber("1e999")));
}

struct CheckCase {
  const char* name;
  const char *width, *height, *heightUsed, *frameRate;
  bool widthValid, heightValid, heightUsedValid, frameRateValid;
  // Points at one of the message constants above, which outlive the case table.
  const std::string* message;  // null: all pass
};

// "used above height" has 300, which lies within 102 to 2160 and fails only against the height
// 272. In "height before height used" the 300 is valid because it is compared with 9999, so only
// the height fails.
TEST(CheckSettings, OrderAndMessages) {
  const CheckCase cases[] = {
      {"all pass", "640", "272", "272", "24", true, true, true, true, nullptr},
      {"range ends pass", "3840", "2160", "2160", "600", true, true, true, true, nullptr},
      {"low ends pass", "320", "136", "102", "6", true, true, true, true, nullptr},
      {"empty width reads 0", "", "272", "272", "24", false, true, true, true, &WidthMessage},
      {"fractional width", "640.5", "272", "272", "24", false, true, true, true,
       &WidthMessage},
      {"width too large", "3841", "272", "272", "24", false, true, true, true, &WidthMessage},
      {"height too small", "640", "135", "102", "24", true, false, true, true, &HeightMessage},
      {"used above height", "640", "272", "300", "24", true, true, false, true,
       &HeightUsedMessage},
      {"used too small", "640", "272", "101", "24", true, true, false, true,
       &HeightUsedMessage},
      {"custom rate fraction", "640", "272", "272", "29.97", true, true, true, true, nullptr},
      {"rate too low", "640", "272", "272", "5.99", true, true, true, false,
       &FrameRateMessage},
      {"rate too high", "640", "272", "272", "600.01", true, true, true, false,
       &FrameRateMessage},
      {"width first of two failures", "10", "272", "272", "0", false, true, true, false,
       &WidthMessage},
      {"height before height used", "640", "9999", "300", "24", true, false, true, true,
       &HeightMessage},
      {"trailing junk ignored", "640 px", " 272", "272abc", "25fps", true, true, true, true,
       nullptr},
      {"whole value with a zero fraction", "640.0", "272", "272", "24", true, true, true, true,
       nullptr},
  };
  for (const auto& c : cases) {
    const SettingsCheck check = checkSettings(c.width, c.height, c.heightUsed, c.frameRate);
    EXPECT_EQ(check.widthValid, c.widthValid) << c.name;
    EXPECT_EQ(check.heightValid, c.heightValid) << c.name;
    EXPECT_EQ(check.heightUsedValid, c.heightUsedValid) << c.name;
    EXPECT_EQ(check.frameRateValid, c.frameRateValid) << c.name;
    if (c.message == nullptr) {
      // Success is an unset message, not an empty string.
      EXPECT_EQ(check.message, std::nullopt) << c.name;
      EXPECT_TRUE(check.allValid()) << c.name;
    } else {
      EXPECT_EQ(check.message, *c.message) << c.name;
      EXPECT_FALSE(check.allValid()) << c.name;
    }
  }
}

// 300 exceeds the height 272, so the size as a whole fails, yet the width, the height and the rate
// must still be delivered.
TEST(CheckSettings, ValidValuesAreReadEvenWhenOthersFail) {
  const SettingsCheck check = checkSettings("640", "272", "300", "29.97");
  EXPECT_FALSE(check.sizeValid());
  EXPECT_TRUE(check.frameRateValid);
  EXPECT_DOUBLE_EQ(check.frameRate, 29.97);
  EXPECT_EQ(check.width, 640);
  EXPECT_EQ(check.height, 272);
}

// The rate 1000 is above 600 in both calls, but the width's message hides it until the width is
// valid.
TEST(CheckSettings, FixingTheWidthRevealsTheNextMessage) {
  EXPECT_EQ(checkSettings("1", "272", "272", "1000").message, WidthMessage);
  EXPECT_EQ(checkSettings("640", "272", "272", "1000").message, FrameRateMessage);
}

}  // namespace
}  // namespace settings
