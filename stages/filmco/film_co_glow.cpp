#include "stages/filmco/film_co_glow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "core/frame_image.h"

namespace filmco {

Message allocateBellCurveArrays() {
  try {
    FilmCoBellH.assign(size_t(FilmCoBellDimensionH), 0.0);
    FilmCoBellV.assign(size_t(FilmCoBellDimensionV), 0.0);
  } catch (const std::bad_alloc&) {
    releaseBellCurveArrays();
    return "Unable to allocate memory for Film Co sparkle bell curves.";
  }
  return std::nullopt;
}

void releaseBellCurveArrays() {
  std::vector<double>().swap(FilmCoBellH);
  std::vector<double>().swap(FilmCoBellV);
}

int32_t bellHalfWidth(double radius) { return int32_t(radius + 0.999); }

void buildFilmCoBellCurve(std::vector<double>& bell, double radius) {
  const int32_t n = bellHalfWidth(radius);
  if (n < 1) {
    // A radius of zero leaves the line as it is.
    if (bell.empty()) bell.resize(1);
    bell[0] = 1;
    return;
  }
  if (bell.size() < size_t(2 * n + 1)) bell.resize(size_t(2 * n + 1));
  double sum = 0;
  for (int32_t i = 0; i <= 2 * n; i++) {
    const double u = double(i - n) / n * 3.33;
    bell[size_t(i)] = std::pow(2.71828183, -(u * u) / 2);
    sum += bell[size_t(i)];
  }
  for (int32_t i = 0; i <= 2 * n; i++) bell[size_t(i)] /= sum;
}

FilmCoBlurScratch::FilmCoBlurScratch() {
  for (auto& plane : bytes) plane.reset(new unsigned char[size_t(MaxBlurLength) * BlurBlockLines]());
  samples.reset(new double[size_t(MaxBlurLength) * BlurBlockLines]());
}

namespace {

int32_t lineLength(int32_t mode) { return blurModeIsRow(mode) ? frame::ImageWid : frame::ImageHei; }

// The sum as a byte: rounded, doubled first for type 8, never above 255.
unsigned char blurredByte(double sum, bool doubled) {
  const double v = doubled ? std::min(2 * sum + 0.5, 255.5) : sum + 0.5;
  const int32_t i = int32_t(v);
  return static_cast<unsigned char>(i > 255 ? 255 : i);
}

// The sums of one colour of a block whose non-zero inputs lie in lo..hi.
// Built for wide vector units too where the processor has them: the same
// multiplies and adds in the same order, so the bytes do not change.
// The eight lines of a block side by side: one multiply and one add per tap
// for all of them, each lane summing its own taps in rising order.
typedef double FourLanes __attribute__((vector_size(4 * sizeof(double))));
static_assert(BlurBlockLines == 8);

[[gnu::always_inline]] inline void blurStretchBody(const double* samples, const double* w,
                                                   unsigned char* bytes, int32_t lo, int32_t hi,
                                                   int32_t b, int32_t length, bool doubled) {
  constexpr int32_t B = BlurBlockLines;
  const int32_t from = std::max(0, lo - b), to = std::min(length - 1, hi + b);
  for (int32_t k = from; k <= to; k++) {
    FourLanes low = {}, high = {};
    const int32_t lFirst = std::max(0, lo - (k - b));
    const int32_t lLast = std::min(2 * b, hi - (k - b));
    for (int32_t l = lFirst; l <= lLast; l++) {
      FourLanes s0, s1;
      const double* s = samples + ptrdiff_t(k - b + l) * B;
      std::memcpy(&s0, s, sizeof s0);
      std::memcpy(&s1, s + 4, sizeof s1);
      const double weight = w[l];
      low += weight * s0;
      high += weight * s1;
    }
    for (int32_t j = 0; j < 4; j++) {
      bytes[k * B + j] = blurredByte(low[j], doubled);
      bytes[k * B + 4 + j] = blurredByte(high[j], doubled);
    }
  }
}

[[gnu::target("avx2")]] void blurStretchWide(const double* samples, const double* w,
                                             unsigned char* bytes, int32_t lo, int32_t hi,
                                             int32_t b, int32_t length, bool doubled) {
  blurStretchBody(samples, w, bytes, lo, hi, b, length, doubled);
}

void blurStretchPlain(const double* samples, const double* w, unsigned char* bytes, int32_t lo,
                      int32_t hi, int32_t b, int32_t length, bool doubled) {
  blurStretchBody(samples, w, bytes, lo, hi, b, length, doubled);
}

// Chosen at run time rather than by the loader, which would run the choice
// before sanitizers are ready.
void blurStretch(const double* samples, const double* w, unsigned char* bytes, int32_t lo,
                 int32_t hi, int32_t b, int32_t length, bool doubled) {
  static const bool wide = __builtin_cpu_supports("avx2");
  (wide ? blurStretchWide : blurStretchPlain)(samples, w, bytes, lo, hi, b, length, doubled);
}

}  // namespace

void loadBlurBlock(FilmCoBlurScratch& scratch, unsigned char* const planes[3], int32_t rowBytes,
                   int32_t first, int32_t count, int32_t mode) {
  const int32_t length = lineLength(mode);
  const bool rows = blurModeIsRow(mode);
  for (int c = 0; c < 3; c++) {
    unsigned char* to = scratch.bytes[c].get();
    std::memset(to, 0, size_t(length) * BlurBlockLines);
    if (rows) {
      for (int32_t j = 0; j < count; j++) {
        const unsigned char* from = planes[c] + size_t(first + j) * rowBytes;
        for (int32_t k = 0; k < length; k++) to[k * BlurBlockLines + j] = from[k];
      }
    } else {
      for (int32_t k = 0; k < length; k++)
        std::memcpy(to + size_t(k) * BlurBlockLines, planes[c] + size_t(k) * rowBytes + first,
                    size_t(count));
    }
  }
}

void storeBlurBlock(const FilmCoBlurScratch& scratch, unsigned char* const planes[3],
                    int32_t rowBytes, int32_t first, int32_t count, int32_t mode) {
  const int32_t length = lineLength(mode);
  const bool rows = blurModeIsRow(mode);
  for (int c = 0; c < 3; c++) {
    const unsigned char* from = scratch.bytes[c].get();
    if (rows) {
      for (int32_t j = 0; j < count; j++) {
        unsigned char* to = planes[c] + size_t(first + j) * rowBytes;
        for (int32_t k = 0; k < length; k++) to[k] = from[k * BlurBlockLines + j];
      }
    } else {
      for (int32_t k = 0; k < length; k++)
        std::memcpy(planes[c] + size_t(k) * rowBytes + first, from + size_t(k) * BlurBlockLines,
                    size_t(count));
    }
  }
}

// out[k] = sum over l of w[l] * in[k - b + l], terms taken in rising l as a
// plain reading of the ring would. Terms whose input lies outside the block's
// non-zero stretch are exact zeros and are left out; so are outputs beyond
// the stretch's reach, which stay zero.
void blurFilmCoBlock(FilmCoBlurScratch& scratch, int32_t mode) {
  const bool rows = blurModeIsRow(mode);
  const int32_t length = lineLength(mode);
  const int32_t b = bellHalfWidth(rows ? FilmCoBellRadH : FilmCoBellRadV);
  const double* w = rows ? FilmCoBellH.data() : FilmCoBellV.data();
  const bool doubled = mode == 8;
  constexpr int32_t B = BlurBlockLines;
  double* samples = scratch.samples.get();
  for (int c = 0; c < 3; c++) {
    unsigned char* bytes = scratch.bytes[c].get();
    int32_t lo = 0;
    while (lo < length * B && bytes[lo] == 0) lo++;
    if (lo == length * B) continue;  // all zero: blurs to zero
    int32_t hi = length * B - 1;
    while (bytes[hi] == 0) hi--;
    lo /= B;
    hi /= B;
    for (int32_t k = lo; k <= hi; k++)
      for (int32_t j = 0; j < B; j++) samples[k * B + j] = bytes[k * B + j];
    blurStretch(samples, w, bytes, lo, hi, b, length, doubled);
  }
}

void blurFilmCoPixels(unsigned char* red, unsigned char* green, unsigned char* blue,
                      int32_t mode, FilmCoBlurScratch& scratch) {
  const int32_t length = lineLength(mode);
  unsigned char* line[3] = {red, green, blue};
  for (int c = 0; c < 3; c++) {
    unsigned char* to = scratch.bytes[c].get();
    std::memset(to, 0, size_t(length) * BlurBlockLines);
    for (int32_t k = 0; k < length; k++) to[k * BlurBlockLines] = line[c][k];
  }
  blurFilmCoBlock(scratch, mode);
  for (int c = 0; c < 3; c++)
    for (int32_t k = 0; k < length; k++) line[c][k] = scratch.bytes[c][k * BlurBlockLines];
}

}  // namespace filmco
