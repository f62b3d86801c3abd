#include "stages/distributor/searchlights.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/frame_image.h"
#include "core/frame_size_testing.h"
#include "core/raster.h"
#include "stages/distributor/distributor_fade.h"
#include "stages/distributor/tower.h"

namespace distributor {
namespace {

constexpr int32_t MaxSampleRowsForTest = 4;

TEST(Searchlights, AnglesFollowTheTableOverTime) {
  struct Case {
    double seconds;
    double angles[SearchlightCount];
  };
  // Worked out by hand from the table: centre + amplitude * sin(2 pi (t / period + phase)).
  const Case cases[] = {
      {0, {0.313318757, 0.278610468, 0.171944492, 0.3}},
      {6, {0.33116915, 0.226936123, 0.167402163, 0.3}},
      {3.45833, {0.261450488, 0.212513951, 0.25328811, 0.3}},
      {6 + 6.67, {0.33116915, 0.226936123, 0.167402163, 0.3}},  // one period on
  };
  for (const Case& c : cases) {
    setSearchlightAngles(c.seconds);
    for (int i = 0; i < SearchlightCount; i++)
      EXPECT_NEAR(SearchlightAngle[i], c.angles[i], 1e-8) << "lamp " << i << " at " << c.seconds;
  }
}

// The light of one lamp's beam alone at a point given along and across its axis.
double lightOfLamp3(double along, double across) {
  const double c = std::cos(6.28318531 * SearchlightAngle[3]);
  const double s = std::sin(6.28318531 * SearchlightAngle[3]);
  const double x = SearchlightX[3] + along * c - across * s;
  const double y = SearchlightY[3] + along * s + across * c;
  double r = 0, g = 0, b = 0;
  searchlightCalc(r, g, b, true, false, x, y, 2);
  EXPECT_EQ(r, g);
  EXPECT_EQ(g, b);
  return g / 2;
}

TEST(Searchlights, TheBeamHasAFullCoreAFringeAndNothingBehindTheLamp) {
  setSearchlightAngles(6);
  const double intensity = 0.167;
  // At 0.5 along: core half-width 0.5 * 0.0125 + 0.02667, outer 0.06667 / 0.02667 times it.
  const double core = 0.5 * 0.0125 + 0.02667, outer = core * 0.06667 / 0.02667;
  // Close to the lamp (before one outer size) the fringe fades in.
  const double nearCore = 0.033335 * 0.0125 + 0.02667, nearOuter = nearCore * 0.06667 / 0.02667;
  struct Case {
    double along, across, light;
  };
  const Case cases[] = {
      {0.5, 0, intensity},
      {0.5, -core * 0.999, intensity},
      {0.5, (core + outer) / 2, intensity * 0.25},
      {0.5, -(core + outer) / 2, intensity * 0.25},
      {0.5, outer, 0},
      {0.5, outer * 1.01, 0},
      {0.033335, (nearCore + nearOuter) / 2, intensity * 0.25 * 0.5},
      {-0.001, 0, 0},
      {-0.3, 0.01, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(lightOfLamp3(c.along, c.across), c.light, 1e-9)
        << "along " << c.along << " across " << c.across;
}

TEST(Searchlights, MovingBeamsNeedAllAndOverlapsCombine) {
  // Find a moment where the axes of lamps 0 and 1 cross inside the picture.
  for (double t = 0; t < 6.67; t += 0.01) {
    setSearchlightAngles(t);
    const double a0 = 6.28318531 * SearchlightAngle[0], a1 = 6.28318531 * SearchlightAngle[1];
    const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    const double det = c0 * s1 - s0 * c1;
    if (std::fabs(det) < 1e-3) continue;
    const double dx = SearchlightX[1] - SearchlightX[0], dy = SearchlightY[1] - SearchlightY[0];
    const double h0 = (dx * s1 - dy * c1) / det;
    const double x = SearchlightX[0] + h0 * c0, y = SearchlightY[0] + h0 * s0;
    if (h0 <= 0 || y < -0.4 || y > 0.4) continue;
    double r = 0, g = 0, b = 0;
    searchlightCalc(r, g, b, false, true, x, y, 1);
    EXPECT_NEAR(g, 1 - (1 - 0.125) * (1 - 0.125), 1e-9) << "two cores over each other";
    double still = 0;
    searchlightCalc(r, still, b, false, false, x, y, 1);
    EXPECT_EQ(still, 0) << "with all off only the beams that stand still shine";
    double nearOnly = 0;
    searchlightCalc(r, nearOnly, b, true, true, x, y, 1);
    EXPECT_EQ(nearOnly, 0) << "the far beams are not near";
    return;
  }
  FAIL() << "the two beams never crossed";
}

// Every pixel that any moving beam lights at any of its sample points must be
// marked for redrawing; otherwise a full render keeps stale beams there.
TEST(Searchlights, TheRasterBandsHoldEveryLitPixel) {
  struct Case {
    int32_t width, height, used;
    double seconds;
  };
  const Case cases[] = {
      {1920, 1080, 817, 6}, {1280, 720, 545, 0}, {1280, 720, 545, 1.7}, {1280, 720, 545, 3.45833},
  };
  for (const Case& c : cases) {
    ScopedFrameSize size(c.width, c.height, c.used);
    setSearchlightAngles(c.seconds);
    raster::nullRaster(true, true);
    forceRasterSearchlight(true, true);
    int64_t lit = 0, missed = 0;
    for (int32_t row = frame::ImageHeiLetterBox; row < frame::ImageHeiLetterBox + c.used; row++)
      for (int32_t column = 0; column < c.width; column++) {
        double light = 0, unused = 0;
        for (double fy : {0.0, 0.5, 0.999})
          for (double fx : {0.0, 0.5, 0.999})
            searchlightCalc(unused, light, unused, false, true,
                            frame::pixelToScreenX(column + fx), frame::pixelToScreenY(row + fy), 1);
        if (light <= 0) continue;
        lit++;
        if (!raster::isMarked(0, column, row) || !raster::isMarked(1, column, row)) missed++;
      }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(missed, 0) << c.width << "x" << c.height << " at " << c.seconds << " s";
    // The bands stay bands: far less than the whole picture.
    EXPECT_LT(raster::countMarked(1), int64_t(c.width) * c.used / 2);
  }
  raster::nullRaster(true, true);
}

TEST(Searchlights, ARowsSpansHoldEverySampleABeamLights) {
  // Over the whole screen and beyond, and for beams swung both ways: where
  // searchlightCalc adds light, searchlightMayLight must say so.
  for (const double seconds : {0.0, 1.7, 3.45833, 6.0}) {
    setSearchlightAngles(seconds);
    for (const bool near : {false, true})
      for (const bool all : {false, true}) {
        int64_t lit = 0, missed = 0, passed = 0, samples = 0;
        for (int32_t j = 0; j <= 400; j++) {
          const double y = -0.7 + 1.4 * j / 400;
          SearchlightSpan spans[SearchlightCount];
          for (int i = 0; i < SearchlightCount; i++) spans[i] = searchlightSpan(i, y);
          for (int32_t k = 0; k <= 940; k++) {
            const double x = -1.3 + 2.6 * k / 940;
            double light = 0, unused = 0;
            searchlightCalc(unused, light, unused, near, all, x, y, 1);
            const bool may = searchlightMayLight(spans, near, all, x);
            samples++;
            passed += may;
            if (light <= 0) continue;
            lit++;
            missed += !may;
            // and so must every rectangle of samples around it.
            missed += !searchlightMayLightPixel(x - 0.001, x + 0.0005, y - 0.002, y + 0.001);
            missed += !searchlightMayLightPixel(x, x, y, y);
          }
        }
        EXPECT_EQ(missed, 0) << seconds << " s, near " << near << ", all " << all;
        if (near || all) {
          EXPECT_GT(lit, 1000) << seconds << " s, near " << near;
        } else {
          EXPECT_EQ(passed, 0);  // every far beam moves
        }
        // The spans stay close to the beams.
        EXPECT_LT(passed, samples / 4) << seconds << " s, near " << near << ", all " << all;
        if (!near && !all) continue;
        int64_t pixels = 0, inPixels = 0;
        for (double y = -0.5; y < 0.5; y += 0.01)
          for (double x = -1.175; x < 1.175; x += 0.01) {
            pixels++;
            inPixels += searchlightMayLightPixel(x, x + 0.002, y, y + 0.002);
          }
        EXPECT_LT(inPixels, pixels / 2) << seconds << " s";
      }
  }
}

// The far sum over a pixel's samples, lamp by lamp only within each span,
// must give exactly the double that searchlightCalc sample by sample gives,
// in and around the beams, where they overlap and near their lamps.
TEST(Searchlights, TheFarSumOfAPixelIsSearchlightCalcsSum) {
  for (const double seconds : {0.0, 1.7, 3.45833, 6.0}) {
    setSearchlightAngles(seconds);
    for (const int32_t n : {1, 4}) {
      const double step = 0.0049 / n, weight = 1.0 / (n * n);
      int64_t pixels = 0, lit = 0, differ = 0;
      for (double top = 0.5; top > -0.7; top -= 0.0061)
        for (double left = -1.2; left < 1.2; left += 0.0047) {
          double xs[MaxSampleRowsForTest], ys[MaxSampleRowsForTest];
          for (int32_t k = 0; k < n; k++) xs[k] = left + step * k, ys[k] = top - step * k;
          double full = 0, unused = 0;
          for (int32_t a = 0; a < n; a++)
            for (int32_t b = 0; b < n; b++)
              searchlightCalc(unused, full, unused, false, true, xs[b], ys[a], weight);
          pixels++;
          lit += full > 0;
          differ += farSearchlightSum(xs, ys, n, weight) != full;
        }
      EXPECT_EQ(differ, 0) << seconds << " s, " << n << " x " << n << " samples";
      EXPECT_GT(lit, pixels / 20) << seconds << " s";
    }
  }
}

TEST(Searchlights, TheSteadyTowerBeamIsNeverMarked) {
  ScopedFrameSize size(1280, 720, 545);
  setSearchlightAngles(3.45833);  // the far beams lean away from the tower
  raster::nullRaster(true, true);
  forceRasterSearchlight(true, true);
  const double x = 0.529, y = -0.104;  // on the tower beam's axis, 0.1 from its lamp
  double r = 0, g = 0, b = 0;
  searchlightCalc(r, g, b, true, true, x, y, 1);
  EXPECT_GT(g, 0);
  const int32_t column = int32_t(frame::screenToPixelX(x));
  const int32_t row = int32_t(frame::screenToPixelY(y));
  EXPECT_FALSE(raster::isMarked(0, column, row));
  EXPECT_FALSE(raster::isMarked(1, column, row));
  raster::nullRaster(true, true);
}

TEST(DistributorFade, FractionsGiveTheSubtractedAmount) {
  struct Case {
    double strength;
    int32_t fade;
  };
  const Case cases[] = {{0, 220}, {0.5, 110}, {1, 0}, {0.25, 165},
                        {-0.3, 220}, {1.4, 0}};  // outside 0..1: held at the ends
  for (const Case& c : cases) {
    setDistributorFade(c.strength);
    EXPECT_EQ(DistributorFade, c.fade) << c.strength;
  }
}

TEST(Tower, ScreenPointsMapToTowerPixels) {
  struct Case {
    double x, y;
    bool inside;
    int32_t column, row;
  };
  const Case cases[] = {
      {0.56, -0.198991, true, 30, 13},  // the tower lamp
      {0.513333, -0.178991, true, 0, 0},
      {0.6099, -0.3973, true, 63, 143},
      {0.61, -0.3, false, 0, 0},
      {0.55, -0.397324, false, 0, 0},
      {0.55, -0.17, false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t column = -1, row = -1;
    EXPECT_EQ(towerPixelAt(c.x, c.y, column, row), c.inside) << c.x << ", " << c.y;
    if (c.inside) {
      EXPECT_EQ(column, c.column);
      EXPECT_EQ(row, c.row);
    }
  }
}

}  // namespace
}  // namespace distributor
