/*
 * Copies, compares, cleans and splits 0-terminated strings, either of bytes or of int32_t code
 * points. In the copying functions bound counts the characters without the terminator, so a
 * destination needs room for bound + 1 elements. The clean-up functions edit in place with a write
 * index that never passes the read index. copy3stringsTo1 and copy1stringTo3 pack and unpack three
 * parts separated by '|', and is3strings recognises the packed form.
 */
#include "text/long_string.h"

namespace text {

namespace {

// Shared by the byte and the long-string copies.
template <typename Char>
void copyBounded(Char* destination, const Char* source, int32_t bound) {
  // A null destination is left alone, while a null source gives an empty string. With bound 3,
  // "abcd" becomes "abc" and the 0 goes to index 3.
  if (destination == nullptr) return;
  int32_t n = 0;
  if (source != nullptr) {
    while (n < bound && source[n] != 0) {
      destination[n] = source[n];
      ++n;
    }
  }
  destination[n] = 0;
}

template <typename Char>
bool equalOrBothAbsent(const Char* a, const Char* b) {
  // Two null pointers are equal; null and an empty string are not.
  if (a == nullptr || b == nullptr) return a == b;
  for (int32_t i = 0;; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
}

// Appends source's code points other than '|' while fewer than bound are
// written; returns the new write position.
int32_t appendWithoutBars(int32_t* destination, int32_t n, const int32_t* source,
                          int32_t bound) {
  if (source == nullptr) return n;
  for (const int32_t* p = source; *p != 0 && n < bound; ++p) {
    // Dropping bars inside a part keeps the two separators the only ones in the joined text.
    if (*p != Bar) destination[n++] = *p;
  }
  return n;
}

// Copies source up to the terminator or a '|', at most bound code points;
// returns where the copy stopped in source.
const int32_t* copyPart(int32_t* destination, const int32_t* source, int32_t bound) {
  int32_t n = 0;
  while (*source != 0 && *source != Bar) {
    // Code points beyond bound are skipped but still read, so the caller resumes at the separator
    // and not in the middle of this part.
    if (n < bound) destination[n++] = *source;
    ++source;
  }
  destination[n] = 0;
  return source;
}

}  // namespace

void copyText(char* destination, const char* source, int32_t bound) {
  copyBounded(destination, source, bound);
}

void copyTextLong(int32_t* destination, const int32_t* source, int32_t bound) {
  copyBounded(destination, source, bound);
}

bool strEqual(const char* a, const char* b) { return equalOrBothAbsent(a, b); }

bool int4StrEqual(const int32_t* a, const int32_t* b) { return equalOrBothAbsent(a, b); }

int32_t longStrLength(const int32_t* text) {
  int32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

void stripExtraSpaces(int32_t* text) {
  int32_t write = 0;
  // Starting as if after a space, together with wroteNonSpace, drops leading spaces; "  a  b "
  // ends as "a b".
  int32_t previous = Space;
  bool wroteNonSpace = false;
  for (int32_t read = 0; text[read] != 0; ++read) {
    const int32_t c = text[read];
    if (c != Space) {
      text[write++] = c;
      wroteNonSpace = true;
    } else if (wroteNonSpace && previous != Space) {
      text[write++] = c;
    }
    previous = c;
  }
  // Runs of spaces were already reduced to one, so at most one trailing space is left to remove.
  if (write > 0 && text[write - 1] == Space) --write;
  text[write] = 0;
}

// The buffer needs room for two elements even when the text is empty.
void forceAtLeastOneChar(int32_t* text) {
  if (text[0] == 0) {
    text[0] = PlaceholderChar;
    text[1] = 0;
  }
}

void fixReturnAndNewlineChars(int32_t* text) {
  int32_t write = 0;
  int32_t read = 0;
  while (text[read] != 0) {
    const int32_t c = text[read++];
    if (c == CarriageReturn) {
      // A CR LF or LF CR pair counts as one line break, so the second half is skipped; CR CR stays
      // two breaks.
      if (text[read] == LineFeed) ++read;
    } else if (c == LineFeed) {
      if (text[read] == CarriageReturn) ++read;
    }
    text[write++] = (c == LineFeed) ? CarriageReturn : c;
  }
  text[write] = 0;
}

void copy3stringsTo1(int32_t* destination, const int32_t* first, const int32_t* second,
                     const int32_t* third, int32_t bound) {
  if (bound < 2) {
    destination[0] = 0;
    return;
  }
  int32_t n = appendWithoutBars(destination, 0, first, bound);
  // Both separators must still fit; otherwise the first part gives way.
  if (n >= bound - 1) {
    // With bound 10 and a first part of 9 or more, 8 code points remain, the bars take indexes 8
    // and 9, and the other parts are dropped.
    destination[bound - 2] = Bar;
    destination[bound - 1] = Bar;
    destination[bound] = 0;
    return;
  }
  destination[n++] = Bar;
  n = appendWithoutBars(destination, n, second, bound);
  // The second part filled the space, so its last code point gives way to the bar and the third
  // part stays empty.
  if (n == bound) {
    destination[bound - 1] = Bar;
    destination[bound] = 0;
    return;
  }
  destination[n++] = Bar;
  n = appendWithoutBars(destination, n, third, bound);
  destination[n] = 0;
}

void copy1stringTo3(int32_t* first, int32_t* second, int32_t* third, const int32_t* source,
                    int32_t bound) {
  const int32_t* p = copyPart(first, source, bound);
  // Without a bar, p stays on the terminator and the remaining parts come out empty.
  if (*p == Bar) ++p;
  p = copyPart(second, p, bound);
  if (*p == Bar) ++p;
  // The third part runs to the terminator, any further '|' included.
  int32_t n = 0;
  for (; *p != 0; ++p) {
    if (n < bound) third[n++] = *p;
  }
  third[n] = 0;
}

bool is3strings(const int32_t* text) {
  int32_t bars = 0;
  for (const int32_t* p = text; *p != 0; ++p) {
    if (*p == Bar) ++bars;
  }
  return bars == 2;
}

}  // namespace text
