// The film-company glow: Gaussian bell curves and the separable blur that
// spreads the logo's light, done as a row pass then a column pass over the
// frame image, plus the perceived-brightness measure the recolouring passes use.
//
// The bell arrays and radii are written on the main thread only (start-up,
// prepareToDrawFilmCoImage between passes) and read by the workers. Each
// worker blurs in its own FilmCoBlurScratch, allocated once with the worker.
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/message.h"

namespace filmco {

// Capacities allocated at start-up; a larger radius grows its array.
constexpr double FilmCoBellDimensionH = 202;
constexpr double FilmCoBellDimensionV = 266;

inline std::vector<double> FilmCoBellH, FilmCoBellV;  // normalised weights, 2n + 1 used
inline double FilmCoBellRadH = 0, FilmCoBellRadV = 0;  // current radii in pixels
inline double FilmCoBellRadHmax = 0, FilmCoBellRadVmax = 0;  // radii at strength 1

// Allocates both arrays at their start-up capacities; the message on failure.
Message allocateBellCurveArrays();
void releaseBellCurveArrays();

// Taps on each side of the centre for a radius: (int)(radius + 0.999).
int32_t bellHalfWidth(double radius);
// Fills 2n + 1 weights of a Gaussian cut at 3.33 deviations, normalised to
// sum 1; grows the array when it is too small (never caps the radius).
void buildFilmCoBellCurve(std::vector<double>& bell, double radius);

// Sub-pass types 1, 4, 7 blur rows; 2, 5, 8 columns. Type 8 doubles the glow.
inline bool blurModeIsRow(int32_t mode) { return mode == 1 || mode == 4 || mode == 7; }

// Lines blurred at once: neighbouring rows or columns share their loads, and
// eight of them at a time are summed side by side in vector lanes. Columns
// come in blocks of 64, so that copying a block reads whole cache lines.
constexpr int32_t BlurLanes = 8;
constexpr int32_t BlurRowBlock = 8;
constexpr int32_t BlurColumnBlock = 64;
constexpr int32_t MaxBlurRowLength = 3840;
constexpr int32_t MaxBlurColumnLength = 2160;
inline int32_t blurBlockLines(int32_t mode) {
  return blurModeIsRow(mode) ? BlurRowBlock : BlurColumnBlock;
}

// One worker's working memory for a block of lines, position-major: the byte
// of line j at position k of colour c is bytes[c][k * blurBlockLines(mode) + j].
// Rows are copied in as they lie (rows[c][j * MaxBlurRowLength + k]) and
// rearranged outside the image's lock.
struct FilmCoBlurScratch {
  std::unique_ptr<unsigned char[]> bytes[3];
  std::unique_ptr<unsigned char[]> rows[3];
  int32_t rowCount = 0;
  std::unique_ptr<double[]> samples;  // eight lanes at a time
  FilmCoBlurScratch();
};

// Copies lines first .. first + count - 1 (rows or columns by the mode) of
// the planes into the scratch, and back. The caller holds the image's lock.
void loadBlurBlock(FilmCoBlurScratch& scratch, unsigned char* const planes[3], int32_t rowBytes,
                   int32_t first, int32_t count, int32_t mode);
void storeBlurBlock(const FilmCoBlurScratch& scratch, unsigned char* const planes[3],
                    int32_t rowBytes, int32_t first, int32_t count, int32_t mode);

// Blurs the lines held in the scratch (unused lines hold zeros) with the
// mode's bell curve and radius (FilmCoBellH and ImageWid for rows,
// FilmCoBellV and ImageHei for columns). Zero samples add nothing to a sum,
// so all-zero stretches are skipped without changing a byte.
void blurFilmCoBlock(FilmCoBlurScratch& scratch, int32_t mode);

// Blurs one line of the frame in place: its red, green and blue samples.
void blurFilmCoPixels(unsigned char* red, unsigned char* green, unsigned char* blue,
                      int32_t mode, FilmCoBlurScratch& scratch);

// Perceived brightness of a colour, 0 (black) to 1 (white): the weights
// 0.24117, 0.69088 and 0.06795 stored divided by 255 squared.
inline double rgbTOp(unsigned char r, unsigned char g, unsigned char b) {
  return std::sqrt(3.7088811995386387e-06 * double(int32_t(r) * r) +
                   1.062483660130719e-05 * double(int32_t(g) * g) +
                   1.0449826989619377e-06 * double(int32_t(b) * b));
}

}  // namespace filmco
