// The text conversions on any bytes: UTF-8 and Mac OS Roman decoding, the
// UTF-8 encoder, straight quotes to typographic ones and upper-casing. The
// decoder gives only code points UTF-8 can carry, and encoding then
// decoding gives them back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/character_tables.h"
#include "text/letter_case.h"
#include "text/mac_roman.h"
#include "text/typographic_quotes.h"
#include "text/utf8.h"

namespace {

bool isScalar(int32_t c) { return c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The input as a C string: up to its first 0 byte.
std::string cString(const uint8_t* data, size_t size) {
  std::string s(reinterpret_cast<const char*>(data), size);
  return s.substr(0, s.find('\0'));
}

void checkUtf8RoundTrip(const std::string& source, int32_t bound) {
  std::vector<int32_t> text(size_t(bound) + 1, 7);
  text::copyTextUtf8ToLongStr(text.data(), source.c_str(), bound);
  size_t length = 0;
  while (length <= size_t(bound) && text[length] != 0) {
    if (!isScalar(text[length])) std::abort();
    ++length;
  }
  if (length > size_t(bound)) std::abort();

  // Room for four bytes per code point and the terminator, in place.
  std::vector<int32_t> encoded(text.begin(), text.begin() + std::ptrdiff_t(length) + 1);
  encoded.resize(length + 2, 0);
  const std::string utf8 = text::convertLongStrToUtf8(encoded.data());
  std::vector<int32_t> again(length + 1, 7);
  text::copyTextUtf8ToLongStr(again.data(), utf8.c_str(), int32_t(length));
  for (size_t i = 0; i <= length; ++i)
    if (again[i] != text[i]) std::abort();

  text::straightQuotesToDirectional(text.data());
  text::forceUpperCase(text.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool tablesReady = (text::convertSpecialCaseTables(), true);
  (void)tablesReady;
  if (size == 0) return 0;
  const int32_t bound = data[0];  // 0..255 code points kept
  const std::string source = cString(data + 1, size - 1);
  checkUtf8RoundTrip(source, bound);

  std::vector<int32_t> roman(size_t(bound) + 1, 7);
  text::convertMacStrToUnicodeLongStr(roman.data(), source.c_str(), bound);
  for (size_t i = 0; roman[i] != 0; ++i)
    if (!isScalar(roman[i])) std::abort();
  roman.resize(roman.size() + 1, 0);
  text::straightQuotesToDirectional(roman.data());
  text::forceUpperCase(roman.data());
  text::convertLongStrToUtf8(roman.data());
  return 0;
}
