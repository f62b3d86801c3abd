#include "text/normalization.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "text/composition_table.h"
#include "text/long_string.h"
#include "text/utf8.h"

namespace text {

namespace {

// Hangul syllables are built from leading consonants, vowels and optional
// trailing consonants by arithmetic.
constexpr int32_t SBase = 0xAC00, LBase = 0x1100, VBase = 0x1161, TBase = 0x11A7;
constexpr int32_t LCount = 19, VCount = 21, TCount = 28;
constexpr int32_t NCount = VCount * TCount, SCount = LCount * NCount;

bool isHangulSyllable(int32_t c) { return c >= SBase && c < SBase + SCount; }

const CanonicalDecomposition* decompositionOf(int32_t c) {
  const CanonicalDecomposition* end = CanonicalDecompositions + CanonicalDecompositionCount;
  const CanonicalDecomposition* d = std::lower_bound(
      CanonicalDecompositions, end, c,
      [](const CanonicalDecomposition& entry, int32_t code) { return entry.code < code; });
  return d != end && d->code == c ? d : nullptr;
}

void appendDecomposed(int32_t c, std::vector<int32_t>& out) {
  if (isHangulSyllable(c)) {
    const int32_t s = c - SBase;
    out.push_back(LBase + s / NCount);
    out.push_back(VBase + s % NCount / TCount);
    if (s % TCount != 0) out.push_back(TBase + s % TCount);
    return;
  }
  const CanonicalDecomposition* d = decompositionOf(c);
  if (d == nullptr) {
    out.push_back(c);
    return;
  }
  // The tables hold one level; the first part may decompose again.
  appendDecomposed(d->first, out);
  if (d->second != 0) appendDecomposed(d->second, out);
}

// The primary composite of the pair, or 0.
int32_t composite(int32_t first, int32_t second) {
  if (first >= LBase && first < LBase + LCount && second >= VBase && second < VBase + VCount)
    return SBase + ((first - LBase) * VCount + (second - VBase)) * TCount;
  if (isHangulSyllable(first) && (first - SBase) % TCount == 0 && second > TBase &&
      second < TBase + TCount)
    return first + (second - TBase);
  const CanonicalComposition* end = CanonicalCompositions + CanonicalCompositionCount;
  const CanonicalComposition* p = std::lower_bound(
      CanonicalCompositions, end, std::pair(first, second),
      [](const CanonicalComposition& entry, std::pair<int32_t, int32_t> pair) {
        return std::pair(entry.first, entry.second) < pair;
      });
  return p != end && p->first == first && p->second == second ? p->composite : 0;
}

}  // namespace

int32_t combiningClass(int32_t c) {
  const CombiningClassRange* end = CombiningClassRanges + CombiningClassRangeCount;
  const CombiningClassRange* r = std::lower_bound(
      CombiningClassRanges, end, c,
      [](const CombiningClassRange& range, int32_t code) { return range.last < code; });
  return r != end && r->first <= c ? r->combiningClass : 0;
}

std::vector<int32_t> composeCanonically(const std::vector<int32_t>& text) {
  // Below U+0300 every character is a composed starter that nothing joins,
  // so the common text skips the work (every refresh composes its texts).
  if (std::all_of(text.begin(), text.end(), [](int32_t c) { return c < 0x300; })) return text;
  std::vector<int32_t> d;
  d.reserve(text.size());
  for (int32_t c : text) appendDecomposed(c, d);

  // Each run of marks is sorted by class, stably, so that marks of one class
  // keep their order.
  for (size_t i = 0; i < d.size();) {
    if (combiningClass(d[i]) == 0) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < d.size() && combiningClass(d[end]) != 0) ++end;
    std::stable_sort(d.begin() + std::ptrdiff_t(i), d.begin() + std::ptrdiff_t(end),
                     [](int32_t a, int32_t b) { return combiningClass(a) < combiningClass(b); });
    i = end;
  }

  // A mark composes with the last starter unless a character between them
  // has a class of 0 or of at least its own (it is blocked). Marks before
  // the first starter have nothing to compose with.
  if (d.empty()) return d;
  size_t starter = 0, written = 1;
  int32_t lastClass = combiningClass(d[0]) == 0 ? 0 : 256;
  for (size_t i = 1; i < d.size(); ++i) {
    const int32_t c = d[i];
    const int32_t cClass = combiningClass(c);
    // lastClass is that of the last character kept; 0 means it is the
    // starter itself.
    if (lastClass == 0 || lastClass < cClass) {
      if (const int32_t composed = composite(d[starter], c)) {
        d[starter] = composed;
        continue;
      }
    }
    if (cClass == 0) starter = written;
    lastClass = cClass;
    d[written++] = c;
  }
  d.resize(written);
  return d;
}

void copyComposedUtf8ToLongStr(int32_t* destination, const std::string& source, int32_t bound) {
  if (destination == nullptr) return;
  // Every code point takes at least one byte.
  std::vector<int32_t> decoded(source.size() + 1, 0);
  copyTextUtf8ToLongStr(decoded.data(), source.c_str(), int32_t(source.size()));
  decoded.resize(size_t(longStrLength(decoded.data())));
  const std::vector<int32_t> composed = composeCanonically(decoded);
  const size_t n = std::min(composed.size(), size_t(std::max(bound, 0)));
  std::copy(composed.begin(), composed.begin() + std::ptrdiff_t(n), destination);
  destination[n] = 0;
}

}  // namespace text
