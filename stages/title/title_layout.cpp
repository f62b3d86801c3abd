/*
 * Turns a zero-terminated text of glyph codes into placed title characters. breakTitleIntoRows
 * starts with one row holding the whole text, measures it and splits it until the block suits the
 * screen; place then scales the block, centres it on the origin with y pointing up, and writes the
 * result to the layout globals. Widths and heights stay in glyph units until place applies the
 * scale. Rows must be measured before the block, and the block before breaking or placing, because
 * each step reads the sums of the one before.
 */
#include "stages/title/title_layout.h"

#include <algorithm>

#include "stages/title/title_kerning.h"
#include "stages/title/title_pixel.h"
#include "stages/title/title_stage.h"

namespace title {

namespace {

constexpr double ScreenAspect = 2.35;
constexpr double RowGap = 3;               // glyph units between rows
constexpr double LeftBarAllowance = 23.5;  // room for a left bar stretched out
constexpr double RightBarAllowance = 11.4; // room for a right bar stretched out
constexpr int32_t Space = 32;

using Row = TitleRow;
using Block = TitleBlock;

class Layout {
 public:
  Layout(const TitleGlyphSet& glyphs, const int32_t* text) : glyphs_(glyphs), text_(text) {}

  // The kerns give the advances between neighbours, so only the last glyph adds its own width. Row
  // 0 is tested first, so a single row gets room for bottom bars only, matching the edges that are
  // stretched later. block.count must already be current, as it decides which row is last.
  void measureRow(Block& block, int32_t r) const {
    Row& row = block.rows[r];
    double width = 0;
    for (int32_t k = row.start + 1; k < row.end; k++) width += titleKern(glyphs_, text_, k);
    width += glyphs_.record(text_[row.end - 1]).width;
    const TitleGlyphRecord& first = glyphs_.record(text_[row.start]);
    const TitleGlyphRecord& last = glyphs_.record(text_[row.end - 1]);
    if (r == 0) {
      if (first.bottomLeftEdge >= 0) width += LeftBarAllowance;
      if (last.bottomRightEdge >= 0) width += RightBarAllowance;
    } else if (r == block.count - 1) {
      if (first.topLeftEdge >= 0) width += LeftBarAllowance;
      if (last.topRightEdge >= 0) width += RightBarAllowance;
    }
    row.width = width;
    findTitleRowTopBot(glyphs_, text_, row.start, row.end, row.bottom, row.top);
  }

  static void measureBlock(Block& block) {
    block.maxWidth = 0;
    block.height = 0;
    for (int32_t r = 0; r < block.count; r++) {
      block.maxWidth = std::max(block.maxWidth, block.rows[r].width);
      block.height += block.rows[r].top - block.rows[r].bottom;
    }
    block.height += RowGap * (block.count - 1);
  }

  // The space to break row r at, searched outwards from its middle (the
  // left side first at each distance), or -1.
  int32_t findBreak(const Row& row) const {
    // For "BBB B BBB" (start 0, end 9) the middle is 4, a letter; at distance 1 the left probe
    // finds the space at 3, giving rows 0 to 3 and 4 to 9.
    const int32_t mid = (row.start + row.end) / 2;
    for (int32_t d = 0;; d++) {
      const int32_t left = mid - d, right = mid + d;
      const bool leftOk = left >= row.start + 1, rightOk = right <= row.end - 2;
      if (!leftOk && !rightOk) return -1;
      if (leftOk && text_[left] == Space) return left;
      if (rightOk && text_[right] == Space) return right;
    }
  }

  void breakRows(Block& block) const {
    for (;;) {
      const double aspect = block.maxWidth / block.height;
      // maxWidth is a copy of one row's width, so the exact comparison finds that row, the topmost
      // among equals.
      int32_t widest = 0;
      while (block.rows[widest].width != block.maxWidth) widest++;
      const int32_t space = findBreak(block.rows[widest]);
      if (space < 0) return;

      const Block before = block;
      // Shifting from the end keeps rows from being overwritten. There is a free slot because the
      // loop returns once the block has MaxTitleRows rows.
      for (int32_t r = block.count; r > widest + 1; r--) block.rows[r] = block.rows[r - 1];
      block.count++;
      block.rows[widest + 1].start = space + 1;
      // The new row takes over the old end before the next line cuts it; the space itself belongs
      // to neither row.
      block.rows[widest + 1].end = block.rows[widest].end;
      block.rows[widest].end = space;
      // Only the two halves need measuring: the other rows keep their place as first, middle or
      // last, and so their bar allowances.
      measureRow(block, widest);
      measureRow(block, widest + 1);
      measureBlock(block);

      // With B advances of 53.44, "BB BB" goes from 233.76 / 54 = 4.33 to 103.44 / 111 = 0.93.
      // That is 2.52 times too narrow against 1.84 times too wide before, so the split is undone.
      const double newAspect = block.maxWidth / block.height;
      if (newAspect >= ScreenAspect) {
        if (block.count == MaxTitleRows) return;
        continue;
      }
      // Narrower than the screen now: keep it only if it is at least as near
      // to 2.35 : 1 (as a ratio) as the block before the split.
      if (ScreenAspect / newAspect > aspect / ScreenAspect) block = before;
      return;
    }
  }

  // x of the row's first character in glyph units (before scaling): centred,
  // or pushed to one side of the block when only one of its outer letters
  // has a bar that will be stretched.
  double rowStart(const Block& block, int32_t r) const {
    const Row& row = block.rows[r];
    const TitleGlyphRecord& first = glyphs_.record(text_[row.start]);
    const TitleGlyphRecord& last = glyphs_.record(text_[row.end - 1]);
    bool hasLeft = false, hasRight = false;
    if (r == 0) {
      hasLeft = first.bottomLeftEdge >= 0;
      hasRight = last.bottomRightEdge >= 0;
    } else if (r == block.count - 1) {
      hasLeft = first.topLeftEdge >= 0;
      hasRight = last.topRightEdge >= 0;
    } else {
      return -row.width / 2;
    }
    // The row's width includes the allowance, so its letters end flush right. In a block 300 wide,
    // a row of 100 starts at 150 - 100 + 23.5 = 73.5 and its 76.5 units of letters end at 150.
    if (hasLeft && !hasRight) return block.maxWidth / 2 - row.width + LeftBarAllowance;
    if (hasLeft) return -row.width / 2 + LeftBarAllowance;
    if (hasRight) return -block.maxWidth / 2;
    return -row.width / 2;
  }

  void place(const Block& block) const {
    // The smaller scale wins, so the block is at most 2.35 wide and 1 high.
    const double s = block.maxWidth > 0 ? std::min(ScreenAspect / block.maxWidth, 1 / block.height)
                                        : 1 / block.height;
    TitleGlyphToMovieScreenRatio = s;
    TitleMovieScreenWidth = block.maxWidth * s;
    TitleChars = 0;
    double y = block.height * s / 2;
    for (int32_t r = 0; r < block.count; r++) {
      const Row& row = block.rows[r];
      double x = rowStart(block, r) * s;
      // Characters past MaxTitleChars get no record, though they still count in the row widths and
      // the scale.
      for (int32_t k = row.start; k < row.end && TitleChars < MaxTitleChars; k++) {
        const int32_t code = text_[k];
        const TitleGlyphRecord& g = glyphs_.record(code);
        TitleCharRecord& c = TitleChar[TitleChars++];
        c.glyph = code;
        c.firstInRow = k == row.start;
        c.inFirstRow = r == 0;
        c.lastInRow = k == row.end - 1;
        c.inLastRow = r == block.count - 1;
        c.left = x;
        c.baseY = c.lowY = y - row.top * s;
        c.capY = c.highY = y - (row.top - 54) * s;
        c.right = x + g.width * s;
        if (g.bottom < 0 || g.top > 54) {
          // capY - baseY is 54 glyph units scaled, so a bottom of -10 lowers lowY by 10 * s.
          c.lowY += g.bottom / 54 * (c.capY - c.baseY);
          c.highY += (g.top - 54) / 54 * (c.capY - c.baseY);
        }
        if (k != row.end - 1) x += titleKern(glyphs_, text_, k + 1) * s;
      }
      y -= (row.top - row.bottom + RowGap) * s;
    }
  }

 private:
  const TitleGlyphSet& glyphs_;
  const int32_t* text_;
};

}  // namespace

void findTitleRowTopBot(const TitleGlyphSet& glyphs, const int32_t* text, int32_t first,
                        int32_t end, double& bottom, double& top) {
  // Starting from 0 and 54 gives even a row of dots the full cap height.
  bottom = 0;
  top = 54;
  for (int32_t k = first; k < end; k++) {
    bottom = std::min(bottom, glyphs.record(text[k]).bottom);
    top = std::max(top, glyphs.record(text[k]).top);
  }
}

void layoutTitle(const TitleGlyphSet& glyphs, const int32_t* text) {
  TitleGlyphsInUse = glyphs;
  TitlePiecesCached = false;
  // Clearing these before the early return keeps an empty text or missing font from leaving the
  // previous title's characters in place.
  TitleChars = 0;
  TitleGlyphToMovieScreenRatio = 0;
  TitleMovieScreenWidth = 0;
  if (!glyphs.glyph || text[0] == 0) return;

  Layout(glyphs, text).place(breakTitleIntoRows(glyphs, text));
  // Cutting pieces needs the character records, block width and ratio, so it has to follow place.
  cacheTitlePieces();
}

TitleBlock breakTitleIntoRows(const TitleGlyphSet& glyphs, const int32_t* text) {
  int32_t length = 0;
  while (text[length] != 0) length++;
  Block block;
  // The empty block has height 0, which place would divide by; layoutTitle returns before it gets
  // that far.
  if (length == 0) return block;
  Layout layout(glyphs, text);
  block.count = 1;
  block.rows[0].start = 0;
  block.rows[0].end = length;
  layout.measureRow(block, 0);
  Layout::measureBlock(block);
  layout.breakRows(block);
  return block;
}

}  // namespace title
