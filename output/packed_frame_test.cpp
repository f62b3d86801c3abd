#include "output/packed_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Three planes of one row, from a pattern: 'k' black, 'g' grey, 'c' colour,
// 'r' red alone (not grey: two channels are equal but not the third).
struct Row {
  std::vector<unsigned char> red, green, blue;
  explicit Row(const std::string& pattern) {
    for (size_t x = 0; x < pattern.size(); x++) {
      const auto v = (unsigned char)(x * 37 + 11);
      switch (pattern[x]) {
        case 'k': add(0, 0, 0); break;
        case 'g': add(v | 1, v | 1, v | 1); break;
        case 'r': add(200, 0, 0); break;
        default: add(v, (unsigned char)(v + 1), (unsigned char)(255 - v)); break;
      }
    }
  }
  void add(unsigned char r, unsigned char g, unsigned char b) {
    red.push_back(r);
    green.push_back(g);
    blue.push_back(b);
  }
  int32_t width() const { return int32_t(red.size()); }
  std::vector<unsigned char> rgb() const {
    std::vector<unsigned char> out;
    for (size_t x = 0; x < red.size(); x++) out.insert(out.end(), {red[x], green[x], blue[x]});
    return out;
  }
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

TEST(PackedRows, ComeBackExactly) {
  const struct {
    std::string name, pattern;
    size_t packedAtMost;  // what the row may take packed
  } cases[] = {
      {"width 1 black", "k", 1},
      {"width 1 grey", "g", 2},
      {"width 1 colour", "c", 4},
      {"all black", std::string(3840, 'k'), 1},  // one header for 60 blocks of 64
      {"black longer than 64 blocks", std::string(64 * 64 + 65, 'k') + "c", 3 + 4},
      {"black runs of 63, 64 and 65", std::string(63, 'k') + "c" + std::string(64, 'k') + "g" +
                                          std::string(65, 'k'),
       1 + 4 + 1 + 2 + 2},
      {"all grey", std::string(1000, 'g'), 1000 + 16},
      {"all colour", std::string(1000, 'c'), 3000 + 16},
      {"mixed", repeat("kkkkkkkkkkkgggggccccrkkkk", 40) + "kgc", 1000},
      {"alternates every pixel", repeat("kc", 500), 500 * 5},
      {"grey against colour", repeat("gc", 500), 500 * 6},
      {"black runs not a multiple of eight", repeat(std::string(13, 'k') + "r", 30), 30 * 5},
  };
  for (const auto& c : cases) {
    const Row row(c.pattern);
    std::vector<unsigned char> packed(png::packedRowBound(row.width()) + 1, 0xAB);
    const size_t length =
        png::packRow(packed.data(), row.red.data(), row.green.data(), row.blue.data(), row.width());
    EXPECT_LE(length, c.packedAtMost) << c.name;
    EXPECT_LE(length, png::packedRowBound(row.width())) << c.name;
    EXPECT_EQ(packed[png::packedRowBound(row.width())], 0xAB) << c.name;  // nothing past the bound
    std::vector<unsigned char> rgb(3 * size_t(row.width()), 0x55);
    png::unpackRow(rgb.data(), packed.data(), length, row.width());
    EXPECT_EQ(rgb, row.rgb()) << c.name;
  }
}

// Rows stored out of order by several passes come back as the last one
// stored; storage that runs out says so rather than keep a broken row.
TEST(PackedFrames, KeepTheLastRowStoredAndSayWhenFull) {
  const Row a(repeat("ccccg", 64)), b(repeat("kkc", 100) + "kkkkkkkkkkkkkkkkkkkk");
  ASSERT_EQ(a.width(), b.width());
  const int32_t w = a.width(), h = 4;
  png::PackedFrame frame;
  ASSERT_TRUE(frame.reserve(w, h));
  EXPECT_FALSE(frame.whole());
  for (int32_t y : {3, 1, 0, 2}) frame.storeRow(y, a.red.data(), a.green.data(), a.blue.data());
  EXPECT_TRUE(frame.whole());
  frame.storeRow(2, b.red.data(), b.green.data(), b.blue.data());
  std::vector<unsigned char> rgb(3 * size_t(w));
  for (int32_t y = 0; y < h; y++) {
    frame.unpack(y, rgb.data());
    EXPECT_EQ(rgb, (y == 2 ? b : a).rgb()) << y;
  }

  // Equal pixels, whatever order and storage the rows took.
  png::PackedFrame other;
  ASSERT_TRUE(other.reserve(w, h));
  for (int32_t y = h - 1; y >= 0; y--) {
    const Row& r = y == 2 ? b : a;
    other.storeRow(y, r.red.data(), r.green.data(), r.blue.data());
  }
  EXPECT_TRUE(frame.samePixels(other));
  other.storeRow(0, b.red.data(), b.green.data(), b.blue.data());
  EXPECT_FALSE(frame.samePixels(other));

  // Colour rows stored again and again fill the storage (twice a frame's
  // worst case): the frame is then neither whole nor trusted.
  for (int pass = 0; pass < 3 && !frame.overflowed(); pass++)
    for (int32_t y = 0; y < h; y++) frame.storeRow(y, a.red.data(), a.green.data(), a.blue.data());
  EXPECT_TRUE(frame.overflowed());
  EXPECT_FALSE(frame.whole());
  frame.clear();
  for (int32_t y = 0; y < h; y++) frame.storeRow(y, a.red.data(), a.green.data(), a.blue.data());
  EXPECT_TRUE(frame.whole());
  frame.release();
  EXPECT_FALSE(frame.whole());
  EXPECT_EQ(frame.used(), 0u);
}

// Workers store the rows they drew at the same time, each taking its room
// by the atomic bump: every row comes back as its own.
TEST(PackedFrames, RowsStoredByManyThreadsAtOnceComeBackExactly) {
  const int32_t w = 200, h = 96;
  std::vector<Row> rows;
  for (int32_t y = 0; y < h; y++)
    rows.emplace_back(y % 3 == 0 ? std::string(size_t(w), 'k')
                                 : repeat(y % 3 == 1 ? "kgcc" : "ggggk", w)
                                       .substr(size_t(y % 4), size_t(w)));
  png::PackedFrame frame;
  ASSERT_TRUE(frame.reserve(w, h));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&, t] {
      for (int32_t y = t; y < h; y += 4)
        frame.storeRow(y, rows[size_t(y)].red.data(), rows[size_t(y)].green.data(),
                       rows[size_t(y)].blue.data());
    });
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(frame.whole());
  std::vector<unsigned char> rgb(3 * size_t(w));
  for (int32_t y = 0; y < h; y++) {
    frame.unpack(y, rgb.data());
    EXPECT_EQ(rgb, rows[size_t(y)].rgb()) << y;
  }
}

}  // namespace
