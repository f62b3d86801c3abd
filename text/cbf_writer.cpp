#include "text/cbf_writer.h"

#include <array>
#include <limits>
#include <string>
#include <unordered_map>

#include "core/numeric.h"

namespace cbf {

namespace {

constexpr int32_t Unreachable = std::numeric_limits<int32_t>::max() / 4;
constexpr int32_t MaxLiteral = 255;

uint8_t fillLevel(int f) { return f ? 255 : 0; }

// Count bytes of a fill run of n columns that is followed by a literal run:
// every 255 continues the run, so the last byte must be below 255.
int32_t fillBytes(int32_t n) { return n / 255 + 1; }
// ... and of one that reaches the end of the row, where a closing 0 after a
// multiple of 255 is never read and can be left out.
int32_t endFillBytes(int32_t n) { return (n + 254) / 255; }

void appendFill(std::vector<unsigned char>& out, int32_t n, bool atEnd) {
  for (; n >= 255; n -= 255) out.push_back(255);
  if (n > 0 || !atEnd) out.push_back(static_cast<unsigned char>(n));
}

// How a state continues in the cheapest coding found.
struct Step {
  int32_t cost = Unreachable;
  int32_t length = 0;   // fill columns, or literal columns
  bool toLiteral = false;  // fill state: an empty fill, straight to a literal
};

}  // namespace

std::vector<unsigned char> encodeCbfRow(const uint8_t* values, int32_t width) {
  // A zero-width row is never read; one byte keeps its offset inside the file.
  if (width <= 0) return {0};

  // fill[i][f]: cheapest coding of columns i.. starting with a fill run of
  // level f; literal[i][f]: the same starting with a literal run while the
  // fill level is f. Column width is the end of the row.
  std::vector<std::array<Step, 2>> fill(width + 1), literal(width + 1);
  fill[width] = {Step{0}, Step{0}};
  literal[width] = {Step{0}, Step{0}};

  // sameRun[i][f]: how many columns from i hold the level f.
  std::vector<std::array<int32_t, 2>> sameRun(width + 1, {0, 0});
  for (int32_t i = width - 1; i >= 0; --i)
    for (int f = 0; f < 2; ++f) sameRun[i][f] = values[i] == fillLevel(f) ? sameRun[i + 1][f] + 1 : 0;

  for (int32_t i = width - 1; i >= 0; --i) {
    for (int f = 0; f < 2; ++f) {
      // Literal runs: end at the row's end, at the 255-column limit, or where
      // a stretch of 0 or 255 begins that a fill run can take over.
      Step best;
      const int32_t longest = std::min(MaxLiteral, width - i);
      for (int32_t n = 1; n <= longest; ++n) {
        const int32_t end = i + n;
        const bool fillCanStart = end < width && (values[end] == 0 || values[end] == 255) &&
                                  values[end - 1] != values[end];
        if (end != width && n != longest && !fillCanStart) continue;
        const int next = values[end - 1] >= 128 ? 1 : 0;
        const int32_t cost = 1 + n + fill[end][next].cost;
        if (cost < best.cost) best = Step{cost, n};
      }
      literal[i][f] = best;

      const int32_t run = sameRun[i][f];
      Step take;
      if (run > 0) {
        take.length = run;
        take.cost = i + run == width ? endFillBytes(run) : fillBytes(run) + literal[i + run][f].cost;
      }
      fill[i][f] = take;
    }
    // Within one column the states reach each other at a cost of one byte:
    // an empty fill run leads to a literal run, and an empty literal run
    // inverts the fill level. Costs are positive, so a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
      for (int f = 0; f < 2; ++f) {
        if (1 + fill[i][1 - f].cost < literal[i][f].cost)
          literal[i][f] = Step{1 + fill[i][1 - f].cost, 0};
        if (1 + literal[i][f].cost < fill[i][f].cost)
          fill[i][f] = Step{1 + literal[i][f].cost, 0, true};
      }
    }
  }

  std::vector<unsigned char> out;
  int32_t i = 0;
  int f = 0;
  bool onFill = true;
  while (i < width) {
    if (onFill) {
      const Step& step = fill[i][f];
      if (step.toLiteral) {
        out.push_back(0);
      } else {
        appendFill(out, step.length, i + step.length == width);
        i += step.length;
      }
    } else {
      const Step& step = literal[i][f];
      out.push_back(static_cast<unsigned char>(step.length));
      if (step.length == 0) {
        f = 1 - f;
      } else {
        out.insert(out.end(), values + i, values + i + step.length);
        i += step.length;
        f = values[i - 1] >= 128 ? 1 : 0;
      }
    }
    onFill = !onFill;
  }
  return out;
}

std::optional<std::vector<unsigned char>> writeCbf(int32_t height,
                                                   const std::vector<std::optional<CbfGlyph>>& slots) {
  if (height <= 0 || slots.empty()) return std::nullopt;
  const int64_t slotCount = int64_t(slots.size());
  int64_t recordsSize = 0;
  for (const auto& glyph : slots) {
    if (!glyph) continue;
    if (glyph->width < 0 || glyph->width > 32767 ||
        int64_t(glyph->coverage.size()) != int64_t(glyph->width) * height)
      return std::nullopt;
    recordsSize += 4 + 4 * int64_t(height);
  }
  const int64_t rowDataStart = 8 + 4 * slotCount + recordsSize;
  if (rowDataStart > std::numeric_limits<int32_t>::max()) return std::nullopt;

  std::vector<unsigned char> file(rowDataStart, 0);
  auto put = [&file](int64_t offset, int32_t value) {
    numeric::putULongLittleEndian(file.data() + offset, uint32_t(value));
  };
  put(0, height);
  put(4, int32_t(slotCount));

  std::unordered_map<std::string, int32_t> sharedRows;  // run data -> its offset
  int64_t record = 8 + 4 * slotCount;
  for (int64_t k = 0; k < slotCount; ++k) {
    const auto& glyph = slots[k];
    if (!glyph) continue;
    put(8 + 4 * k, int32_t(record));
    put(record, glyph->width);
    for (int32_t j = 0; j < height; ++j) {
      std::vector<unsigned char> runs =
          encodeCbfRow(glyph->coverage.data() + int64_t(j) * glyph->width, glyph->width);
      auto [at, added] =
          sharedRows.try_emplace(std::string(runs.begin(), runs.end()), int32_t(0));
      if (added) {
        if (int64_t(file.size()) + int64_t(runs.size()) > std::numeric_limits<int32_t>::max())
          return std::nullopt;
        at->second = int32_t(file.size());
        file.insert(file.end(), runs.begin(), runs.end());
      }
      put(record + 4 + 4 * int64_t(j), at->second);
    }
    record += 4 + 4 * int64_t(height);
  }
  return file;
}

}  // namespace cbf
