// The bitmap-font loader on any bytes; a font it accepts is decoded whole,
// every column of every row of every glyph, so that a read outside the file
// shows up under AddressSanitizer.
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "text/cbf_font.h"
#include "text/character_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool tablesReady = (text::convertSpecialCaseTables(), true);
  (void)tablesReady;
  // Exactly the input's bytes, so the sanitizer sees the file's end.
  std::vector<unsigned char> bytes(data, data + size);
  if (!cbf::prepareBitmapFont(bytes)) return 0;
  const cbf::Cbf font = bytes.data();

  std::unordered_set<int32_t> decodedRecords;  // slots share records after the repair
  CbfDecoderState state;
  unsigned sum = 0;
  for (int32_t k = 0; k < cbf::cbfSlotCount(font); ++k) {
    int32_t record;
    std::memcpy(&record, font + 8 + 4 * int64_t(k), sizeof record);
    if (!decodedRecords.insert(record).second) continue;
    int32_t c = k;
    const int32_t width = cbf::cbfWidth(font, c);
    for (int32_t r = 0; r < cbf::cbfHeight(font); ++r) {
      for (int32_t u = 0; u < width; ++u) sum += cbf::cbfDecode(font, state, c, r, u);
      if (width > 1) sum += cbf::cbfDecode(font, state, c, r, 0);  // going left restarts
    }
  }
  volatile unsigned keep = sum;
  (void)keep;
  return 0;
}
