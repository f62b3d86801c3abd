#include "stages/filmco/film_co_glow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

namespace {
constexpr size_t BlurBytesPerPlane =
    std::max(size_t(MaxBlurRowLength) * BlurRowBlock, size_t(MaxBlurColumnLength) * BlurColumnBlock);
}  // namespace

FilmCoBlurScratch::FilmCoBlurScratch() {
  for (auto& plane : bytes) plane.reset(new unsigned char[BlurBytesPerPlane]());
  for (auto& plane : rows) plane.reset(new unsigned char[size_t(MaxBlurRowLength) * BlurRowBlock]());
  samples.reset(new double[size_t(MaxBlurRowLength) * BlurLanes]());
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
static_assert(BlurLanes == 8);

[[gnu::always_inline]] inline void blurStretchBody(const double* samples, const double* w,
                                                   unsigned char* bytes, int32_t stride,
                                                   int32_t lo, int32_t hi, int32_t b,
                                                   int32_t length, bool doubled) {
  constexpr int32_t B = BlurLanes;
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
      bytes[k * stride + j] = blurredByte(low[j], doubled);
      bytes[k * stride + 4 + j] = blurredByte(high[j], doubled);
    }
  }
}

[[gnu::target("avx2")]] void blurStretchWide(const double* samples, const double* w,
                                             unsigned char* bytes, int32_t stride, int32_t lo,
                                             int32_t hi, int32_t b, int32_t length,
                                             bool doubled) {
  blurStretchBody(samples, w, bytes, stride, lo, hi, b, length, doubled);
}

void blurStretchPlain(const double* samples, const double* w, unsigned char* bytes, int32_t stride,
                      int32_t lo, int32_t hi, int32_t b, int32_t length, bool doubled) {
  blurStretchBody(samples, w, bytes, stride, lo, hi, b, length, doubled);
}

// Chosen at run time rather than by the loader, which would run the choice
// before sanitizers are ready.
void blurStretch(const double* samples, const double* w, unsigned char* bytes, int32_t stride,
                 int32_t lo, int32_t hi, int32_t b, int32_t length, bool doubled) {
  static const bool wide = __builtin_cpu_supports("avx2");
  (wide ? blurStretchWide : blurStretchPlain)(samples, w, bytes, stride, lo, hi, b, length,
                                              doubled);
}

// Between the rows as copied and the position-major block (unused lanes zero).
void arrangeRows(FilmCoBlurScratch& scratch, int32_t length, bool in) {
  constexpr int32_t n = BlurRowBlock;
  for (int c = 0; c < 3; c++) {
    unsigned char* block = scratch.bytes[c].get();
    for (int32_t j = 0; j < n; j++) {
      unsigned char* row = scratch.rows[c].get() + size_t(j) * MaxBlurRowLength;
      if (in && j >= scratch.rowCount) {
        for (int32_t k = 0; k < length; k++) block[k * n + j] = 0;
      } else if (in) {
        for (int32_t k = 0; k < length; k++) block[k * n + j] = row[k];
      } else if (j < scratch.rowCount) {
        for (int32_t k = 0; k < length; k++) row[k] = block[k * n + j];
      }
    }
  }
}

}  // namespace

void loadBlurBlock(FilmCoBlurScratch& scratch, unsigned char* const planes[3], int32_t rowBytes,
                   int32_t first, int32_t count, int32_t mode) {
  const int32_t length = lineLength(mode);
  const bool rows = blurModeIsRow(mode);
  const int32_t n = blurBlockLines(mode);
  for (int c = 0; c < 3; c++) {
    unsigned char* to = scratch.bytes[c].get();
    if (rows) {
      for (int32_t j = 0; j < count; j++)
        std::memcpy(scratch.rows[c].get() + size_t(j) * MaxBlurRowLength,
                    planes[c] + size_t(first + j) * rowBytes, size_t(length));
      scratch.rowCount = count;
    } else {
      std::memset(to, 0, size_t(length) * n);
      for (int32_t k = 0; k < length; k++)
        std::memcpy(to + size_t(k) * n, planes[c] + size_t(k) * rowBytes + first, size_t(count));
    }
  }
}

void storeBlurBlock(const FilmCoBlurScratch& scratch, unsigned char* const planes[3],
                    int32_t rowBytes, int32_t first, int32_t count, int32_t mode) {
  const int32_t length = lineLength(mode);
  const bool rows = blurModeIsRow(mode);
  const int32_t n = blurBlockLines(mode);
  for (int c = 0; c < 3; c++) {
    const unsigned char* from = scratch.bytes[c].get();
    if (rows) {
      for (int32_t j = 0; j < count; j++)
        std::memcpy(planes[c] + size_t(first + j) * rowBytes,
                    scratch.rows[c].get() + size_t(j) * MaxBlurRowLength, size_t(length));
    } else {
      for (int32_t k = 0; k < length; k++)
        std::memcpy(planes[c] + size_t(k) * rowBytes + first, from + size_t(k) * n, size_t(count));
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
  const int32_t n = blurBlockLines(mode);
  const int32_t b = bellHalfWidth(rows ? FilmCoBellRadH : FilmCoBellRadV);
  const double* w = rows ? FilmCoBellH.data() : FilmCoBellV.data();
  const bool doubled = mode == 8;
  constexpr int32_t B = BlurLanes;
  double* samples = scratch.samples.get();
  if (rows) arrangeRows(scratch, length, true);
  for (int c = 0; c < 3; c++)
    for (int32_t group = 0; group < n; group += B) {
      unsigned char* bytes = scratch.bytes[c].get() + group;
      auto lit = [&](int32_t k) {
        uint64_t eight;
        std::memcpy(&eight, bytes + size_t(k) * n, sizeof eight);
        return eight != 0;
      };
      int32_t lo = 0;
      while (lo < length && !lit(lo)) lo++;
      if (lo == length) continue;  // all zero: blurs to zero
      int32_t hi = length - 1;
      while (!lit(hi)) hi--;
      for (int32_t k = lo; k <= hi; k++)
        for (int32_t j = 0; j < B; j++) samples[k * B + j] = bytes[k * n + j];
      blurStretch(samples, w, bytes, n, lo, hi, b, length, doubled);
    }
  if (rows) arrangeRows(scratch, length, false);
}

void blurFilmCoPixels(unsigned char* red, unsigned char* green, unsigned char* blue,
                      int32_t mode, FilmCoBlurScratch& scratch) {
  const int32_t length = lineLength(mode);
  const int32_t n = blurBlockLines(mode);
  const bool rows = blurModeIsRow(mode);
  unsigned char* line[3] = {red, green, blue};
  for (int c = 0; c < 3; c++) {
    if (rows) {
      std::memcpy(scratch.rows[c].get(), line[c], size_t(length));
    } else {
      unsigned char* to = scratch.bytes[c].get();
      std::memset(to, 0, size_t(length) * n);
      for (int32_t k = 0; k < length; k++) to[k * n] = line[c][k];
    }
  }
  scratch.rowCount = 1;
  blurFilmCoBlock(scratch, mode);
  for (int c = 0; c < 3; c++)
    for (int32_t k = 0; k < length; k++)
      line[c][k] = rows ? scratch.rows[c][size_t(k)] : scratch.bytes[c][size_t(k) * n];
}

}  // namespace filmco
