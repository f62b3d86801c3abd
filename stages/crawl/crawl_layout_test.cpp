/*
 * Checks the crawl layout by laying out short texts in a made-up font and reading the results back
 * from the global box, range and sample-column arrays. The early tests look at the boxes alone:
 * rows, centring, justification, breaks and dropped characters. The later ones set
 * CrawlBottomEdge, build the row ranges and compare them with a plain search over the boxes, then
 * check when ranges and sample columns are renewed. Because this state is global and outlives a
 * test, each test lays out its own text before it looks at boxes or ranges.
 */
#include "stages/crawl/crawl_layout.h"

#include <gtest/gtest.h>

#include "core/frame_size_testing.h"

#include <set>
#include <vector>

#include "core/frame_image.h"
#include "stages/crawl/crawl_state.h"
#include "stages/crawl/crawl_test_font.h"
#include "text/stage_texts.h"

namespace {

using crawl::CrawlChar;
using crawl::CrawlChars;
using crawl::CrawlRowHeight;

// Distance between the tops of neighbouring single-height rows: 0.18516129033 + 0.00983870967.
constexpr double Pitch = 0.195;
// Crawl width of a glyph six columns wide once the font height is scaled to one row; the tests
// expect it of the letter a and of the placeholder.
constexpr double SmallAdvance = 6 * CrawlRowHeight / crawltest::FontHeight;

class CrawlLayoutTest : public ::testing::Test {
 protected:
  ScopedFrameSize frameSize{320, 180, 136};
  void SetUp() override {
    crawl::CrawlBottomEdge = 0;
  }
  // The converted text lives only for this call, whereas the font is a fixture member because
  // CrawlFont still refers to it afterwards.
  void layout(const std::u32string& s) {
    const std::vector<int32_t> text = crawltest::longStr(s);
    crawl::layoutCrawlText(text.data(), font.data());
  }
  // Distinct row tops, from the top down.
  static std::vector<double> rowTops() {
    // Comparing with the previous top is enough, since boxes are in text order and those of a row
    // share one exact top. A blank row has no boxes and so yields no entry.
    std::vector<double> tops;
    for (int32_t i = 0; i < CrawlChars; i++)
      if (tops.empty() || CrawlChar[i].top != tops.back()) tops.push_back(CrawlChar[i].top);
    return tops;
  }
  // Matches the top exactly, so pass 0 or a value from rowTops, not a computed height. The
  // pointers lead into CrawlChar, and the next layout overwrites what they show.
  static std::vector<const crawl::CrawlBox*> row(double top) {
    std::vector<const crawl::CrawlBox*> boxes;
    for (int32_t i = 0; i < CrawlChars; i++)
      if (CrawlChar[i].top == top) boxes.push_back(&CrawlChar[i]);
    return boxes;
  }
  std::vector<unsigned char> font = crawltest::makeFont();
};

TEST_F(CrawlLayoutTest, EmptyTextHasNoBoxesAndEmptyRanges) {
  layout(U"");
  EXPECT_EQ(CrawlChars, 0);
  // Half of CrawlRowGap below 0, as there is no last box to measure from.
  EXPECT_DOUBLE_EQ(crawl::calcCrawlBottom(), -0.004919354835);
  crawl::buildCrawlRowArray(4);
  for (int32_t y = frame::ImageHeiLetterBox; y < frame::ImageHeiLetterBox + frame::ImageHeiUsed; y++)
    for (int k = 0; k < crawl::crawlSampleCount(4, y - frame::ImageHeiLetterBox); k++) {
      // The two arrays are indexed differently: CrawlRowHi by the row within the picture area,
      // CrawlRow by the row of the whole image.
      const crawl::BoxRange r = y - frame::ImageHeiLetterBox < crawl::CrawlHiRows
                                    ? crawl::CrawlRowHi[y - frame::ImageHeiLetterBox][k]
                                    : crawl::CrawlRow[y][k];
      EXPECT_EQ(r.first, 0);
      EXPECT_EQ(r.end, 0);
    }
}

TEST_F(CrawlLayoutTest, OneRowParagraphIsCentredAndDoubledWhenAllCapitals) {
  struct Case {
    std::u32string text;
    double height;
  };
  // Ten letters and a space in each; small Greek and Cyrillic letters count
  // as small letters too.
  const Case cases[] = {{U"CHAPTER TWO\rnext", 2 * CrawlRowHeight},
                        {U"Chapter two\rnext", CrawlRowHeight},
                        {U"ΜΕΡΟΣ ΤΡΙΤΟ\rnext", 2 * CrawlRowHeight},
                        {U"Μέρος τρίτο\rnext", CrawlRowHeight},
                        {U"ГЛАВА ПЯТАЯ\rnext", 2 * CrawlRowHeight},
                        {U"Глава пятая\rnext", CrawlRowHeight}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    layout(c.text);
    const std::vector<const crawl::CrawlBox*> first = row(0);
    ASSERT_EQ(first.size(), 10u);  // the space is dropped
    // Centred means that the outer edges mirror each other around crawl x 0.
    EXPECT_NEAR(first.front()->left, -first.back()->right, 1e-12);
    for (const crawl::CrawlBox* box : first) EXPECT_NEAR(box->top - box->bottom, c.height, 1e-12);
    // The next paragraph starts a row gap below, at the left margin.
    const std::vector<const crawl::CrawlBox*> second = row(rowTops()[1]);
    // After a doubled heading the next top is -0.37032258066 - 0.00983870967 = -0.38016129033;
    // after a plain one it is -0.195.
    EXPECT_NEAR(second.front()->top, -c.height - crawl::CrawlRowGap, 1e-12);
    // The four boxes of "next" select the first branch, which expects that one-row paragraph to be
    // centred as well.
    EXPECT_NEAR(second.front()->left, second.size() == 4 ? -(second.back()->right) : -1, 1e-12);
  }
}

TEST_F(CrawlLayoutTest, WrappedParagraphIsJustifiedExceptItsLastRow) {
  layout(U"aaaa aaaa aaaa aaaa aaaa aaaa aaaa aa");
  const std::vector<double> tops = rowTops();
  ASSERT_EQ(tops.size(), 3u);
  for (int r = 0; r < 2; r++) {
    const std::vector<const crawl::CrawlBox*> boxes = row(tops[r]);
    EXPECT_DOUBLE_EQ(boxes.front()->left, -1);
    EXPECT_NEAR(boxes.back()->right, 1, 1e-12);
    // The slack of a justified row is shared out evenly, so gaps inside a word grow too and exceed
    // CrawlCharGap.
    EXPECT_NEAR(boxes[1]->left - boxes[0]->right, boxes[2]->left - boxes[1]->right, 1e-12);
    EXPECT_GT(boxes[1]->left - boxes[0]->right, crawl::CrawlCharGap);
  }
  const std::vector<const crawl::CrawlBox*> last = row(tops[2]);
  EXPECT_DOUBLE_EQ(last.front()->left, -1);
  EXPECT_NEAR(last[1]->left - last[0]->right, crawl::CrawlCharGap, 1e-12);
  EXPECT_NEAR(tops[1], -Pitch, 1e-12);
  EXPECT_NEAR(tops[2], -2 * Pitch, 1e-12);
}

TEST_F(CrawlLayoutTest, WordLongerThanARowBreaksBeforeTheMargin) {
  layout(std::u32string(20, U'a'));
  const std::vector<double> tops = rowTops();
  ASSERT_EQ(tops.size(), 2u);
  // N glyphs take N advances but only N - 1 gaps, and the row is 2 wide; adding one gap to both
  // sides gives this quotient, truncated to whole glyphs.
  const size_t fit = size_t((2 + crawl::CrawlCharGap) / (SmallAdvance + crawl::CrawlCharGap));
  EXPECT_EQ(row(tops[0]).size(), fit);
  EXPECT_EQ(row(tops[1]).size(), 20 - fit);
  EXPECT_NEAR(row(tops[0]).back()->right, 1, 1e-12);  // a wrapped row is justified
}

TEST_F(CrawlLayoutTest, TwoReturnsLeaveOneEmptyRow) {
  layout(U"ab\r\rcd");
  const std::vector<double> tops = rowTops();
  ASSERT_EQ(tops.size(), 2u);
  // The rows start at 0, -0.195 (blank) and -0.39; only the first and third have boxes.
  EXPECT_NEAR(tops[1] - tops[0], -2 * Pitch, 1e-12);
  EXPECT_NEAR(crawl::calcCrawlBottom(), -2 * Pitch - CrawlRowHeight - 0.004919354835, 1e-12);
}

TEST_F(CrawlLayoutTest, SpacesReturnsAndZeroWidthCharactersGetNoBox) {
  // The literal is split because a hex escape takes in every hex digit that follows, and c is one.
  layout(U"a b\x7f" U"c\r  d \r");
  std::set<int32_t> codes;
  for (int32_t i = 0; i < CrawlChars; i++) {
    codes.insert(CrawlChar[i].code);
    EXPECT_GT(CrawlChar[i].right - CrawlChar[i].left, 0);
  }
  EXPECT_EQ(codes, (std::set<int32_t>{'a', 'b', 'c', 'd'}));
}

TEST_F(CrawlLayoutTest, GlyphWiderThanARowGetsARowOfItsOwn) {
  layout(U"ab#cd");
  const std::vector<double> tops = rowTops();
  ASSERT_EQ(tops.size(), 3u);
  ASSERT_EQ(row(tops[1]).size(), 1u);
  EXPECT_EQ(row(tops[1])[0]->code, '#');
  EXPECT_DOUBLE_EQ(row(tops[1])[0]->left, -1);
  EXPECT_EQ(row(tops[2]).size(), 2u);
  EXPECT_DOUBLE_EQ(row(tops[2])[0]->left, -1);
}

TEST_F(CrawlLayoutTest, CodeBeyondTheFontKeepsItsCodeAndThePlaceholderWidth) {
  layout(U"a\u4e00");
  ASSERT_EQ(CrawlChars, 2);
  EXPECT_EQ(CrawlChar[1].code, 0x4e00);
  EXPECT_NEAR(CrawlChar[1].right - CrawlChar[1].left, SmallAdvance, 1e-12);
}

TEST_F(CrawlLayoutTest, PrepareConvertsTheCrawlTextAndNeedsTheFont) {
  const cbf::Cbf saved = cbf::CbfCrawl;
  // The font pointer is global, so it is put back at the end; the EXPECT checks do not stop the
  // test on failure, so that line is still reached.
  cbf::CbfCrawl = nullptr;
  EXPECT_EQ(crawl::prepareToDrawCrawlImage(frame::Planes, 0),
            "prepareToDrawCrawlImage called with nil CbfCrawl.");
  cbf::CbfCrawl = font.data();
  const std::u32string s = U"ab\ncd";
  std::copy(s.begin(), s.end(), texts::CrawlText);
  texts::CrawlText[s.size()] = 0;
  EXPECT_EQ(crawl::prepareToDrawCrawlImage(frame::Planes, 336), std::nullopt);
  EXPECT_EQ(texts::CrawlText[2], '\r');
  EXPECT_EQ(crawl::CrawlRowBytes, 336);
  EXPECT_EQ(rowTops().size(), 2u);
  cbf::CbfCrawl = saved;
}

// The ranges must hold exactly the boxes whose height band holds the sample
// row's crawl height, for every sample row the pixel function uses.
TEST_F(CrawlLayoutTest, RowRangesMatchADirectSearch) {
  layout(U"THE FIRST\rAnd some text that wraps over more than one row of the crawl, "
         U"and on.\r\rAnother paragraph, short.\rEND");
  for (double edge : {crawl::calcCrawlBottom(), -0.3, -1.0}) {
    for (int32_t n : {1, 4}) {
      SCOPED_TRACE(::testing::Message() << "edge " << edge << " n " << n);
      crawl::CrawlBottomEdge = edge;
      crawl::buildCrawlRowArray(n);
      EXPECT_EQ(crawl::CrawlRowSubPixels.load(), n);
      int32_t nonEmpty = 0;
      for (int32_t p = 0; p < frame::ImageHeiUsed; p++) {
        const int32_t y = p + frame::ImageHeiLetterBox;
        const int32_t m = crawl::crawlSampleCount(n, p);
        for (int32_t k = 0; k < m; k++) {
          const double ys = frame::pixelToScreenY(y + (k + 0.5) / m);
          // Projects the sample row's screen height back onto the crawl plane. At ys = -0.5 the
          // quotient is 1, the bracket 0, and yc equals edge.
          const double yc = (-1.15 / (ys - 0.65) - 1) / 0.8 + edge;
          int32_t first = 0, end = 0;
          bool found = false;
          if (yc <= 0 && yc >= CrawlChar[CrawlChars - 1].bottom)
            for (int32_t i = 0; i < CrawlChars; i++)
              if (CrawlChar[i].bottom <= yc && yc < CrawlChar[i].top) {
                // first stays at the first hit while end moves past each later one. One text row's
                // boxes are contiguous, so this gives the whole range, and no hit leaves {0, 0}.
                if (!found) first = i;
                found = true;
                end = i + 1;
              }
          const crawl::BoxRange got =
              p < crawl::CrawlHiRows ? crawl::CrawlRowHi[p][k] : crawl::CrawlRow[y][k];
          ASSERT_EQ(got.first, first) << "row " << y << " sample " << k;
          ASSERT_EQ(got.end, end) << "row " << y << " sample " << k;
          nonEmpty += end > first;
        }
      }
      // Without this the comparison could pass with every range empty.
      EXPECT_GT(nonEmpty, 0);
    }
  }
}

TEST_F(CrawlLayoutTest, RangesAreRebuiltWhenTheCrawlMoves) {
  layout(U"some text");
  crawl::CrawlBottomEdge = crawl::calcCrawlBottom();
  crawl::readyCrawlRowArray(4);
  EXPECT_EQ(crawl::CrawlRowSubPixels.load(), 4);
  // A copy, since the rebuild overwrites the array. Picture row 120 lies beyond the top 50 rows,
  // hence CrawlRow.
  const crawl::BoxRange before = crawl::CrawlRow[frame::ImageHeiLetterBox + 120][0];
  // A preview may move the crawl without resetting; the launch still sees it.
  crawl::CrawlBottomEdge = 0;
  // The sample count is still 4, so only the moved edge can tell that the ranges are stale.
  crawl::readyCrawlRowArray(4);
  EXPECT_NE(crawl::CrawlRow[frame::ImageHeiLetterBox + 120][0].end, before.end);
  crawl::forceCrawlRowArrayCreation();
  EXPECT_EQ(crawl::CrawlRowSubPixels.load(), 0);
  crawl::ensureCrawlRowArray(1);
  EXPECT_EQ(crawl::CrawlRowSubPixels.load(), 1);
}

// The sample columns are kept between rebuilds; they must still follow the
// frame width and the sample count whenever either changes.
TEST_F(CrawlLayoutTest, SampleColumnsFollowTheWidthAndTheSampleCount) {
  layout(U"some text");
  crawl::CrawlBottomEdge = crawl::calcCrawlBottom();
  // Each step changes just one of width and sample count, and the last returns to the first pair.
  for (const auto& [width, n] : {std::pair{320, 4}, {320, 1}, {480, 1}, {480, 4}, {320, 4}}) {
    SCOPED_TRACE(::testing::Message() << "width " << width << " n " << n);
    ScopedFrameSize size{width, 180, 136};
    crawl::forceCrawlRowArrayCreation();
    crawl::readyCrawlRowArray(n);
    const int32_t t = crawl::crawlSampleCount(n, crawl::CrawlHiRows);
    const int32_t tHi = crawl::crawlSampleCount(n, 0);
    // The last column shows whether a wider frame got its added columns. With t = 4, column 1 and
    // j = 2 use entry 6, taken at image x 1.625.
    for (int32_t x : {0, 1, width / 2, width - 1}) {
      for (int32_t j = 0; j < t; j++)
        ASSERT_EQ(crawl::CrawlSampleX[x * t + j], frame::pixelToScreenX(x + (j + 0.5) / t)) << x;
      for (int32_t j = 0; j < tHi; j++)
        ASSERT_EQ(crawl::CrawlSampleXHi[x * tHi + j], frame::pixelToScreenX(x + (j + 0.5) / tHi)) << x;
    }
  }
}

}  // namespace
