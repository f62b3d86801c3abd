#include "stages/intro/intro_layout.h"

#include <algorithm>
#include <cmath>

namespace intro {

namespace {

// Moves every box before the break up by half a line pitch.
void shiftLinesAbove(int32_t breakAt) {
  for (int32_t k = 0; k < breakAt; ++k) {
    IntroChar[k].top += IntroBreakShift;
    IntroChar[k].bottom += IntroBreakShift;
  }
}

// The first position from i down to one after lineStart that follows a
// space; i itself when there is none (the word is then split).
int32_t breakPosition(const int32_t* text, int32_t lineStart, int32_t i) {
  for (int32_t p = i; p > lineStart; --p)
    if (text[p - 1] == text::Space) return p;
  return i;
}

// Centres the block by its widest line; trailing spaces and line breaks do
// not count.
void centreHorizontally(const int32_t* text) {
  double widest = IntroLeftLimit;
  for (int32_t k = 0; k < IntroChars; ++k)
    if (text[k] != text::Space && text[k] != text::CarriageReturn) widest = std::max(widest, IntroChar[k].right);
  const double shift = (IntroRightLimit - widest) / 2;
  for (int32_t k = 0; k < IntroChars; ++k) {
    IntroChar[k].left += shift;
    IntroChar[k].right += shift;
  }
}

}  // namespace

void layOutIntroText(cbf::Cbf font, int32_t* text) {
  IntroChars = 0;
  const double unitsPerColumn = IntroLineHeight / cbf::cbfHeight(font);
  int32_t lineStart = 0;
  int32_t i = 0;
  while (i < MaxIntroChars && text[i] != 0) {
    const bool lineBreak = text[i] == text::CarriageReturn;
    const double width = lineBreak ? 0 : cbf::cbfWidth(font, text[i]) * unitsPerColumn;
    IntroBox& box = IntroChar[i];
    if (i == lineStart) {
      if (i == 0) {
        box.top = IntroFirstTop;
        box.bottom = IntroFirstBottom;
      } else {
        box.top = IntroChar[i - 1].bottom - IntroLineGap;
        box.bottom = box.top - IntroLineHeight;
      }
      box.left = IntroLeftLimit;
    } else {
      box.top = IntroChar[i - 1].top;
      box.bottom = IntroChar[i - 1].bottom;
      box.left = IntroChar[i - 1].right + IntroCharGap;
    }
    box.right = box.left + width;

    // A typed line break keeps an empty box and starts a new line, unless it
    // ends the text (a stray Return would only push the text up).
    if (lineBreak) {
      ++i;
      if (i < MaxIntroChars && text[i] != 0) {
        shiftLinesAbove(i);
        lineStart = i;
      }
      continue;
    }

    // A glyph that overflows a line of its own can never fit: it stays there,
    // alone, and the next character starts the next line. Breaking before it
    // would only set it first on a new line again, without end.
    if (box.right > IntroRightLimit && text[i] != text::Space && i != lineStart) {
      const int32_t breakAt = breakPosition(text, lineStart, i);
      shiftLinesAbove(breakAt);
      lineStart = breakAt;
      i = breakAt;
      continue;
    }
    ++i;
  }
  IntroChars = i;
  centreHorizontally(text);
  findIntroLines();
}

void findIntroLines() {
  IntroLines = 0;
  IntroLinesOrdered = true;
  IntroBlockLeft = INFINITY;
  IntroBlockRight = -INFINITY;
  for (int32_t k = 0; k < IntroChars; ++k) {
    const IntroBox& box = IntroChar[k];
    IntroBlockLeft = std::min(IntroBlockLeft, box.left);
    IntroBlockRight = std::max(IntroBlockRight, box.right);
    if (IntroLines == 0 || box.top != IntroLine[IntroLines - 1].top) {
      IntroLine[IntroLines++] = {k, k + 1, box.top, box.bottom};
      continue;
    }
    IntroLineRun& line = IntroLine[IntroLines - 1];
    if (box.bottom != line.bottom || box.right < IntroChar[k - 1].right) IntroLinesOrdered = false;
    line.end = k + 1;
  }
}

}  // namespace intro
