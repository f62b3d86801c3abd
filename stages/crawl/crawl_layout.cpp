#include "stages/crawl/crawl_layout.h"

#include <algorithm>

#include "core/frame_image.h"
#include "stages/crawl/crawl_state.h"
#include "text/letter_case.h"
#include "text/long_string.h"
#include "text/stage_texts.h"
#include "text/typographic_quotes.h"

namespace crawl {

namespace {

constexpr int32_t Space = ' ';
constexpr int32_t Return = '\r';
constexpr int32_t LineFeed = '\n';

// Layout scratch: one box per character of the text, before compaction.
CrawlBox Boxes[MaxCrawlChars + 1];

// What the current row ranges were built for, besides the sample count.
struct RowKey {
  double edge;
  int32_t heiUsed, letterBox, wid;
  bool operator==(const RowKey&) const = default;
};
RowKey BuiltFor{0, -1, -1, -1};

// What the sample x tables were built for: they depend only on the image
// width and the sample counts, not on the layout or the crawl position, so
// a moving crawl leaves them as they are.
struct SampleXKey {
  int32_t wid, t, tHi;
  bool operator==(const SampleXKey&) const = default;
};
SampleXKey SampleXBuiltFor{-1, 0, 0};

RowKey currentKey() {
  return {CrawlBottomEdge, frame::ImageHeiUsed, frame::ImageHeiLetterBox, frame::ImageWid};
}

// Where the next row starts after a wrap at i: after the last space of the
// row, else at i. A character that is wider than a whole row on its own
// cannot move anywhere: it keeps a row to itself and the next row starts
// after it, so the walk always moves on.
int32_t wrapRestart(int32_t i, int32_t lineStart) {
  for (int32_t k = i - 1; k >= lineStart; k--)
    if (Boxes[k].code == Space) return k + 1;
  return i > lineStart ? i : i + 1;
}

// A paragraph of one unwrapped row is centred; set in capitals only, it is
// drawn at double height and pushes the next row down.
void centreRow(int32_t lineStart, int32_t i, bool atReturn, bool allCaps) {
  const double shift = (1 - Boxes[i - 1].right) / 2;
  const int32_t last = atReturn ? i : i - 1;
  for (int32_t j = lineStart; j <= last; j++) {
    Boxes[j].left += shift;
    Boxes[j].right += shift;
    if (allCaps) Boxes[j].bottom -= CrawlRowHeight;
  }
}

// Rows made by wrapping end exactly at the right margin, the slack spread
// evenly over all character gaps.
void justifyRows(int32_t count) {
  if (count == 0 || !(Boxes[0].top > Boxes[count - 1].top)) return;
  int32_t s = 0;
  while (s < count) {
    int32_t last = s;
    while (last + 1 < count && Boxes[last + 1].top == Boxes[s].top) last++;
    if (last == count - 1) break;  // the text's last row keeps its alignment
    const int32_t endCode = Boxes[last].code;
    if (endCode != Return && endCode != LineFeed) {
      int32_t e = last;
      while (e > s && (Boxes[e].code == Space || Boxes[e].code == Return ||
                       Boxes[e].code == LineFeed))
        e--;
      if (e > s) {
        const double slack = (1 - Boxes[e].right) / (e - s);
        for (int32_t j = s + 1; j <= e; j++) {
          Boxes[j].left += (j - s) * slack;
          Boxes[j].right += (j - s) * slack;
        }
      }
    }
    s = last + 1;
  }
}

}  // namespace

void layoutCrawlText(const int32_t* text, cbf::Cbf font) {
  const double glyphScale = CrawlRowHeight / cbf::cbfHeight(font);
  int32_t lineStart = 0, i = 0;
  bool wrapped = false, allCaps = true;
  while (i < MaxCrawlChars) {
    const int32_t c = text[i];
    if (c == 0) break;
    CrawlBox& box = Boxes[i];
    box.code = c;
    if (text::isLowerCase(c)) allCaps = false;
    // A line break is never ink, whatever glyph the font has in its slot.
    box.glyph = c;
    box.glyphWidth = c == Return ? 0 : cbf::cbfWidth(font, box.glyph);
    const double advance = box.glyphWidth * glyphScale;
    if (i == lineStart) {
      box.top = i == 0 ? 0 : Boxes[i - 1].bottom - CrawlRowGap;
      box.bottom = box.top - CrawlRowHeight;
      box.left = -1;
      box.right = advance - 1;
    } else {
      const CrawlBox& previous = Boxes[i - 1];
      box.top = previous.top;
      box.bottom = previous.bottom;
      box.left = previous.right + (advance != 0 ? CrawlCharGap : 0);
      box.right = box.left + advance;
    }
    if (box.right > 1 && c != Return) {
      if (c == Space) {  // a trailing space may stick out past the margin
        i++;
        continue;
      }
      lineStart = i = wrapRestart(i, lineStart);
      wrapped = true;
      continue;
    }
    if (c == Return) {
      if (i > lineStart && !wrapped && Boxes[lineStart].code != Space)
        centreRow(lineStart, i, true, allCaps);
      lineStart = i + 1;
      wrapped = false;
      allCaps = true;
    }
    i++;
  }
  if (i > lineStart && !wrapped && Boxes[lineStart].code != Space)
    centreRow(lineStart, i, false, allCaps);

  justifyRows(i);

  CrawlChars = 0;
  for (int32_t j = 0; j < i; j++)
    if (Boxes[j].code != Space && Boxes[j].right - Boxes[j].left > 0) {
      CrawlBox& kept = CrawlChar[CrawlChars++] = Boxes[j];
      kept.columnFactor = kept.glyphWidth / (kept.right - kept.left);
    }
  CrawlFont = font;
  CrawlRowSerial++;
  CrawlRowSubPixels.store(0);
}

Message prepareToDrawCrawlImage(unsigned char** planes, int32_t rowBytes) {
  if (!cbf::CbfCrawl) return "prepareToDrawCrawlImage called with nil CbfCrawl.";
  text::straightQuotesToDirectional(texts::CrawlText);
  text::fixReturnAndNewlineChars(texts::CrawlText);
  CrawlRowSubPixels.store(0);
  CrawlPlanes = planes;
  CrawlRowBytes = rowBytes;
  layoutCrawlText(texts::CrawlText, cbf::CbfCrawl);
  return std::nullopt;
}

double calcCrawlBottom() {
  if (CrawlChars == 0) return -0.004919354835;
  return CrawlChar[CrawlChars - 1].bottom - 0.004919354835;
}

void forceCrawlRowArrayCreation() { CrawlRowSubPixels.store(0); }

namespace {

// The first box of [begin, end) for which pred is false, where pred holds for
// a leading run of the boxes: the same box std::partition_point finds, found
// by walking from a hint, which is cheap when the hint is near.
template <class Pred>
const CrawlBox* partitionFrom(const CrawlBox* begin, const CrawlBox* end, const CrawlBox* hint,
                              Pred pred) {
  hint = std::clamp(hint, begin, end);
  if (hint < end && pred(*hint)) {
    while (hint < end && pred(*hint)) hint++;
  } else {
    while (hint > begin && !pred(hint[-1])) hint--;
  }
  return hint;
}

// Boxes come in text order with rows falling downwards, so both their tops
// and their bottoms never rise along the table: the boxes holding height yc
// are the run [first box with bottom <= yc, first box with top <= yc).
// Successive sample rows fall, so the last answer is where the next one is
// looked for.
BoxRange boxesAtHeight(double yc, BoxRange& hint) {
  const CrawlBox* begin = CrawlChar;
  const CrawlBox* end = CrawlChar + CrawlChars;
  const CrawlBox* above =
      partitionFrom(begin, end, begin + hint.end, [yc](const CrawlBox& b) { return b.top > yc; });
  const CrawlBox* reached = partitionFrom(begin, above, begin + hint.first,
                                          [yc](const CrawlBox& b) { return b.bottom > yc; });
  hint = {int32_t(reached - begin), int32_t(above - begin)};
  if (reached == above) return {0, 0};
  return hint;
}

}  // namespace

void buildCrawlRowArray(int32_t n) {
  const double edge = CrawlBottomEdge;
  const double lastBottom = CrawlChars > 0 ? CrawlChar[CrawlChars - 1].bottom : 0;
  const int32_t glyphHeight = CrawlChars > 0 ? cbf::cbfHeight(CrawlFont) : 1;
  const int32_t firstRow = frame::ImageHeiLetterBox;
  const int32_t endRow = std::min(firstRow + frame::ImageHeiUsed, MaxCrawlRows);
  BoxRange hint{0, 0};
  for (int32_t y = std::max(firstRow, 0); y < endRow; y++) {
    const int32_t pictureRow = y - firstRow;
    const int32_t m = crawlSampleCount(n, pictureRow);
    BoxRange* entries = pictureRow < CrawlHiRows ? CrawlRowHi[pictureRow] : CrawlRow[y];
    for (int32_t k = 0; k < m; k++) {
      entries[k] = {0, 0};
      if (CrawlChars == 0) continue;
      const double ys = frame::pixelToScreenY(y + (k + 0.5) / m);
      const double yc = (-1.15 / (ys - 0.65) - 1) / 0.8 + edge;
      if (yc <= 0 && yc >= lastBottom) {
        BoxRange& range = entries[k] = boxesAtHeight(yc, hint);
        if (range.first == range.end) continue;
        range.height = yc;
        range.scale = ((yc - edge) * 0.8 + 1) / 1.25;
        // A sample exactly on the lower edge reads the last glyph row.
        const CrawlBox& box = CrawlChar[range.first];
        range.glyphRow = std::min(int32_t(glyphHeight * (box.top - yc) / (box.top - box.bottom)),
                                  glyphHeight - 1);
      }
    }
  }
  const int32_t t = crawlSampleCount(n, CrawlHiRows), tHi = crawlSampleCount(n, 0);
  const SampleXKey sampleX{frame::ImageWid, t, tHi};
  if (!(SampleXBuiltFor == sampleX)) {
    for (int32_t x = 0; x < std::min(frame::ImageWid, MaxCrawlColumns); x++) {
      for (int32_t j = 0; j < t; j++)
        CrawlSampleX[x * t + j] = frame::pixelToScreenX(x + (j + 0.5) / t);
      for (int32_t j = 0; j < tHi; j++)
        CrawlSampleXHi[x * tHi + j] = frame::pixelToScreenX(x + (j + 0.5) / tHi);
    }
    SampleXBuiltFor = sampleX;
  }
  BuiltFor = currentKey();
  CrawlRowSerial++;
  CrawlRowSubPixels.store(n, std::memory_order_release);
}

void readyCrawlRowArray(int32_t n) {
  if (CrawlRowSubPixels.load() != n || !(BuiltFor == currentKey())) buildCrawlRowArray(n);
}

void rebuildStaleCrawlRowArray(int32_t n) {
  std::lock_guard<std::mutex> hold(CrawlRowLock);
  if (CrawlRowSubPixels.load(std::memory_order_acquire) != n) buildCrawlRowArray(n);
}

}  // namespace crawl
