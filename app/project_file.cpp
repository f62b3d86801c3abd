/*
 * Reads and writes project documents: a root tag holding a flat list of elements, each the text of
 * one field of ProjectValues. Reading sets the defaults first, then feeds the bytes one by one to
 * a token matcher, which decodes an element's text into its destination buffer when the closing
 * tag arrives. The reader that fills a whole ProjectValues then forces the one-character choices
 * into range. Writing escapes each field into a document string, saves it to a temporary file and
 * renames that over the target. Both directions rely on the name tables, the capacity tables and
 * the buffer lists keeping the same order.
 */
#include "app/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "core/alerts.h"
#include "core/paths.h"
#include "text/mac_roman.h"
#include "text/utf8.h"

namespace project {

// An element's position here is its number everywhere else: in ElementCapacities, in valueBuffers,
// in the token list and in the destinations. Inserting or moving a name means changing all of them
// together.
const char* const ElementNames[ElementCount] = {
    "Distributor", "DistributorInfo", "FilmCompany",  "FilmCompanyInc",
    "Intro",       "Title",           "Crawl",        "Screen",
    "StarfieldAuto", "ScreenWidth",   "ScreenHeight", "ScreenHeightUsed",
    "FrameRate",   "FrameRateFps",    "Destination",  "Starfield",
};

// In the order of ElementNames. Each capacity travels with its buffer in an OrvtDestination and
// limits what the text functions may write there.
const int32_t ElementCapacities[ElementCount] = {
    text::DistributorCapacity, text::DistInfoCapacity, text::FilmCoCapacity,
    text::FilmCoIncCapacity,   text::IntroCapacity,    text::TitleCapacity,
    text::CrawlCapacity,       10,                     1,
    10,                        10,                     10,
    10,                        50,                     1000,
    1000,
};

// These follow the first table in the common numbering, so "Music" is element ElementCount + 0.
// Unlike the first group, an empty one is left out of the written document.
const char* const ExtraElementNames[ExtraElementCount] = {
    "Music", "MusicOffset", "MusicFadeIn", "MusicFadeOut", "MusicVolume", "IntroFont", "CrawlFont",
};

const int32_t ExtraElementCapacities[ExtraElementCount] = {1000, 50, 50, 50, 50, 500, 500};

namespace {

// Positions in ElementNames, counted from 0: "Title" is at 5 and "StarfieldAuto" at 8.
// setDefaultValues uses them to find the buffers that start with a text of their own.
constexpr int TitleElement = 5;
constexpr int ScreenElement = 7;
constexpr int StarfieldAutoElement = 8;
constexpr int FrameRateElement = 12;

// The reader's tokens, in matching order: comment start and end, the three
// entities, the root tags, then each element's opening and closing tag, the
// music's last (a parse without them matches only the tokens before).
constexpr int CommentStart = 0;
constexpr int CommentEnd = 1;
constexpr int AmpEntity = 2;
constexpr int LtEntity = 3;
constexpr int GtEntity = 4;
constexpr int RootOpen = 5;
constexpr int RootClose = 6;
constexpr int FirstElementToken = 7;
// Two tokens per element after the seven fixed ones: the 16 names of ElementNames need 7 + 32 =
// 39.
constexpr int tokenCount(int elements) { return FirstElementToken + 2 * elements; }
constexpr int MaxTokenCount = tokenCount(AllElementCount);

// Opening tags sit at even distances from FirstElementToken and closing tags at odd ones. For
// Title, element 5, the opening tag is token 17 and the closing tag token 18.
int closingToken(int element) { return FirstElementToken + 2 * element + 1; }

// Built on the first call and shared by later parses. The order of the pushes must agree with the
// token constants above, because the parser knows a token only by its index.
const std::vector<std::string>& readerTokens() {
  static const std::vector<std::string> tokens = [] {
    std::vector<std::string> t = {"<!--", "-->", "&amp;", "&lt;", "&gt;", "<Orvanta>",
                                  "</Orvanta>"};
    auto add = [&t](const char* name) {
      t.push_back(std::string("<") + name + ">");
      t.push_back(std::string("</") + name + ">");
    };
    for (const char* name : ElementNames) add(name);
    for (const char* name : ExtraElementNames) add(name);
    return t;
  }();
  return tokens;
}

// Room for the longest value a field can hold (the crawl, every character
// four bytes or an entity) plus the longest closing tag, which is appended
// before it is recognised.
constexpr int64_t ContentBufferSize = int64_t{text::CrawlCapacity} * 5 + 19;

// Reading states.
constexpr int OutsideRoot = 0;
constexpr int InsideRoot = 1;
constexpr int InsideElement = 2;

// Matched as a subsequence, not as a substring, so a version attribute, spaces and quotes in
// between do not matter. Upper and lower case do: "utf-8" does not match.
constexpr std::string_view XmlHeaderPattern = "<?xml encoding=UTF-8?";

constexpr int64_t MaxDocumentBytes = 2000000000;

// Bytes of a UTF-8 sequence after its lead byte.
int continuationBytes(unsigned char lead) {
  // The high bits of the lead byte give the length: 110xxxxx has one byte after it, 1110xxxx two,
  // 11110xxx three. ASCII and continuation bytes give 0.
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  return 0;
}

// Where a cut UTF-8 byte string should end so that it does not stop inside
// a character (which would make the whole value invalid).
int64_t endBeforeCutCharacter(const unsigned char* bytes, int64_t length) {
  // Steps back over at most three continuation bytes to find the lead byte. If the text ends in E2
  // 82, the lead E2 wants two more bytes and has one, so the end moves back by two; E2 82 AC is
  // complete and stays.
  int64_t i = length;
  int trailing = 0;
  while (i > 0 && trailing < 3 && (bytes[i - 1] & 0xC0) == 0x80) {
    --i;
    ++trailing;
  }
  if (i == 0) return length;
  const unsigned char lead = bytes[i - 1];
  if (lead >= 0xC0 && continuationBytes(lead) > trailing) return i - 1;
  return length;
}

// Content of the element being read. length is the content's length as the
// matcher sees it; bytes beyond the buffer are not kept, but still count, so
// that entities and the closing tag shorten the right bytes.
struct ContentBuffer {
  // One byte more than the content limit, so that terminated() has room for the zero even when the
  // buffer is full.
  std::vector<unsigned char> bytes = std::vector<unsigned char>(ContentBufferSize + 1);
  int64_t length = 0;

  void append(unsigned char b) {
    if (length < ContentBufferSize) bytes[length] = b;
    ++length;
  }
  void shorten(int64_t count) { length = length > count ? length - count : 0; }
  void setLast(unsigned char b) {
    // When the last counted byte lies beyond the buffer there is nothing stored to change, so the
    // call does nothing.
    if (length > 0 && length <= ContentBufferSize) bytes[length - 1] = b;
  }
  // The kept content as a zero-terminated byte string.
  const char* terminated(bool utf8) {
    // The pointer returned is into bytes, so it has to be used before the next element is read
    // into the same buffer.
    int64_t end = length;
    if (end > ContentBufferSize) {
      end = ContentBufferSize;
      if (utf8) end = endBeforeCutCharacter(bytes.data(), end);
    }
    bytes[end] = 0;
    return reinterpret_cast<const char*>(bytes.data());
  }
};

// Runs before any parsing, so an element the document lacks keeps its default: empty text, except
// for the title and the automatic starfield. The count must reach past StarfieldAutoElement.
void setDefaultValues(const OrvtDestination* destinations, int count) {
  for (int i = 0; i < count; ++i) destinations[i].text[0] = 0;
  text::copyTextUtf8ToLongStr(destinations[TitleElement].text, "Quorvian",
                              destinations[TitleElement].capacity);
  text::copyTextUtf8ToLongStr(destinations[StarfieldAutoElement].text, "1",
                              destinations[StarfieldAutoElement].capacity);
}

// Keeps a one-character choice from first to last, or sets the fallback.
void normaliseChoice(int32_t* value, int32_t first, int32_t last, int32_t fallback) {
  // The test of value[1] demands exactly one character: "3" can pass, while "03" and an empty
  // value get the fallback.
  if (value[0] >= first && value[0] <= last && value[1] == 0) return;
  value[0] = fallback;
  value[1] = 0;
}

// A template so that one list serves both directions: a const ProjectValues yields pointers to
// const for writing, a mutable one yields pointers the parser can fill. The order must be that of
// ElementNames.
template <typename Values, typename Text>
void valueBuffers(Values& values, Text* (&buffers)[ElementCount]) {
  Text* all[ElementCount] = {
      values.distributor,  values.distributorInfo, values.filmCompany,
      values.filmCompanyInc, values.intro,         values.title,
      values.crawl,        values.screen,          values.starfieldAuto,
      values.screenWidth,  values.screenHeight,    values.screenHeightUsed,
      values.frameRate,    values.frameRateFps,    values.destination,
      values.starfield,
  };
  for (int i = 0; i < ElementCount; ++i) buffers[i] = all[i];
}

template <typename Values, typename Text>
void extraBuffers(Values& values, Text* (&buffers)[ExtraElementCount]) {
  Text* all[ExtraElementCount] = {values.music,        values.musicOffset, values.musicFadeIn,
                                  values.musicFadeOut, values.musicVolume, values.introFont,
                                  values.crawlFont};
  for (int i = 0; i < ExtraElementCount; ++i) buffers[i] = all[i];
}

// A failed file operation's message names the file and the system's reason.
std::string naming(const char* message, const std::string& path, int error) {
  return std::string(message) + " " + path + " (" + std::strerror(error) + ")";
}

// Each step runs even if the one before failed, and the result stays false once it is false. The
// flush must come before fsync, which knows nothing of bytes still held in the stdio buffer.
bool writeAll(FILE* file, const std::string& document) {
  bool ok = std::fwrite(document.data(), 1, document.size(), file) == document.size();
  ok = std::fflush(file) == 0 && ok;
  ok = fsync(fileno(file)) == 0 && ok;
  return ok;
}

}  // namespace

// The destinations point into values and own nothing, so values must outlive them.
void projectDestinations(ProjectValues& values, OrvtDestination (&destinations)[ElementCount]) {
  int32_t* buffers[ElementCount];
  valueBuffers(values, buffers);
  for (int i = 0; i < ElementCount; ++i) destinations[i] = {buffers[i], ElementCapacities[i]};
}

void projectDestinations(ProjectValues& values,
                         OrvtDestination (&destinations)[AllElementCount]) {
  // The shorter overload fills the first group; the extras are then placed from index ElementCount
  // on, which is where the parser's numbering expects them.
  OrvtDestination first[ElementCount];
  projectDestinations(values, first);
  int32_t* extra[ExtraElementCount];
  extraBuffers(values, extra);
  for (int i = 0; i < ElementCount; ++i) destinations[i] = first[i];
  for (int i = 0; i < ExtraElementCount; ++i)
    destinations[ElementCount + i] = {extra[i], ExtraElementCapacities[i]};
}

// End of file, a read error and a real 0 byte all come back as 0. parseFile tells an error apart
// afterwards with ferror.
int getByte(FILE* file) {
  const int b = std::fgetc(file);
  return b == EOF ? 0 : b;
}

bool documentHasXmlHeader(std::string_view bytes) {
  size_t matched = 0;
  for (unsigned char b : bytes) {
    if (b == 0) return false;  // reads like the end
    // The first '>' decides, whatever follows it. For the header buildProjectDocument writes, all
    // 21 pattern characters have been met in order by then, so the document counts as UTF-8.
    if (b == '>') return matched == XmlHeaderPattern.size();
    if (matched < XmlHeaderPattern.size() && b == XmlHeaderPattern[matched]) ++matched;
  }
  return false;
}

namespace {

// The matcher over a document given byte by byte; next() gives 0 at the end.
// A document left open says in reason, when given, where it ends.
template <typename NextByte>
Message parseDocument(NextByte next, bool utf8, const OrvtDestination* destinations, int count,
                      bool* foundRoot, std::string* reason) {
  setDefaultValues(destinations, count);
  if (foundRoot != nullptr) *foundRoot = false;

  const std::vector<std::string>& tokens = readerTokens();
  const int tokenTotal = tokenCount(count);
  // One counter per token: how many of its leading bytes the latest input has matched. All tokens
  // are followed at once, so no byte is ever read again.
  size_t counters[MaxTokenCount] = {};
  int state = OutsideRoot;
  bool inComment = false;
  int element = -1;  // the element being read, in InsideElement
  ContentBuffer content;

  for (int b; (b = next()) != 0;) {
    int current = -1;
    for (int t = 0; t < tokenTotal; ++t) {
      const std::string& token = tokens[t];
      if (b == static_cast<unsigned char>(token[counters[t]])) {
        ++counters[t];
      } else {
        // A byte that breaks a match may begin a new one: in "<<Title>" the second '<' puts the
        // counter back to 1 and the tag is still found.
        counters[t] = (b == static_cast<unsigned char>(token[0])) ? 1 : 0;
      }
      if (counters[t] == token.size()) {
        current = t;
        // Starting over at 0 also keeps token[counters[t]] inside the string for the next byte.
        counters[t] = 0;
      }
    }

    // Handled ahead of the state, which a comment leaves as it was. The matchers keep running
    // inside the comment, but a tag completed there has no effect.
    if (inComment) {
      if (current == CommentEnd) inComment = false;
      continue;
    }
    if (current == CommentStart) {
      inComment = true;
      continue;
    }

    if (state == OutsideRoot) {
      if (current == RootOpen) {
        state = InsideRoot;
        if (foundRoot != nullptr) *foundRoot = true;
      }
    } else if (state == InsideRoot) {
      // An even distance means an opening tag: token 17 gives (17 - 7) / 2 = 5, the title. Closing
      // tags met here without their opening tag are passed over.
      if (current >= FirstElementToken && (current - FirstElementToken) % 2 == 0) {
        element = (current - FirstElementToken) / 2;
        content.length = 0;
        state = InsideElement;
      } else if (current == RootClose) {
        state = OutsideRoot;
      }
    } else {
      // Every byte goes in first, markup included, and is trimmed once a token is recognised. The
      // matcher looks at the raw bytes and not at this buffer, so "&amp;lt;" becomes the text
      // "&lt;" and is not decoded a second time.
      content.append(static_cast<unsigned char>(b));
      if (current == AmpEntity) {
        content.shorten(4);  // the '&' stays
      } else if (current == LtEntity) {
        // The entity's four bytes shrink to one, the '&', which is then overwritten with the
        // character meant.
        content.shorten(3);
        content.setLast('<');
      } else if (current == GtEntity) {
        content.shorten(3);
        content.setLast('>');
      }
      // Only the element's own closing tag ends it; other tags inside are kept as text.
      // "Hi</Title>" has 10 bytes, and taking off the tag's 8 leaves "Hi".
      if (current == closingToken(element)) {
        content.shorten(static_cast<int64_t>(tokens[current].size()));
        const OrvtDestination& d = destinations[element];
        // The encoding was settled by the header before the parse began: UTF-8 with it, Mac Roman
        // without it.
        if (utf8) {
          text::copyTextUtf8ToLongStr(d.text, content.terminated(true), d.capacity);
        } else {
          text::convertMacStrToUnicodeLongStr(d.text, content.terminated(false), d.capacity);
        }
        state = InsideRoot;
      }
    }
  }
  // Ending outside the root is success even if no root was ever seen, as with an empty file.
  // Callers who care must look at foundRoot.
  if (state == OutsideRoot) return std::nullopt;
  if (reason != nullptr)
    *reason = state == InsideElement
                  ? std::string("the file ends inside <") +
                        (element < ElementCount ? ElementNames[element]
                                                : ExtraElementNames[element - ElementCount]) +
                        ">, which is never closed"
                  : "the file ends before </Orvanta> closes the project";
  return "Unable to find parsable contents in file.";
}

}  // namespace

namespace {

Message parseBytes(std::string_view bytes, const OrvtDestination* destinations, int count,
                   bool* foundRoot) {
  // A 0 byte within bytes ends the parse early, since parseDocument takes 0 from next() as the
  // end.
  size_t position = 0;
  auto next = [&]() -> int {
    return position < bytes.size() ? static_cast<unsigned char>(bytes[position++]) : 0;
  };
  return parseDocument(next, documentHasXmlHeader(bytes), destinations, count, foundRoot, nullptr);
}

Message parseFile(const std::string& path, const OrvtDestination* destinations, int count,
                  bool* foundRoot, std::string* reason) {
  // Set here as well as in parseDocument, because the early returns below never get that far and
  // the caller should still find defaults.
  setDefaultValues(destinations, count);
  if (foundRoot != nullptr) *foundRoot = false;
  const Message unreadable = "Unable to open file for reading.";
  auto because = [reason](int error) {
    if (reason != nullptr) *reason = std::strerror(error);
  };

  FILE* file = std::fopen(paths::expandTilde(path).c_str(), "rb");
  if (file == nullptr) {
    because(errno);
    return unreadable;
  }
  struct stat info {};
  // Opening a directory for reading can succeed and fail only at the first read, so it is turned
  // away here with a fitting reason.
  if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    because(EISDIR);
    return unreadable;
  }

  // The file is read once, so that a pipe works and the header test and the
  // parse see the same bytes: the bytes up to the first '>' (the header's
  // end) are kept and handed to the parse before the rest of the stream.
  std::string prefix;
  bool ended = true;  // a 0 byte reads like the end of the file
  for (int b; (b = getByte(file)) != 0;) {
    prefix.push_back(static_cast<char>(b));
    if (b == '>') {
      ended = false;
      break;
    }
  }
  // If no '>' turned up, the prefix is all there is to read and the text is taken as Mac Roman.
  const bool utf8 = documentHasXmlHeader(prefix);
  size_t position = 0;
  auto next = [&]() -> int {
    if (position < prefix.size()) return static_cast<unsigned char>(prefix[position++]);
    return ended ? 0 : getByte(file);
  };
  Message result = parseDocument(next, utf8, destinations, count, foundRoot, reason);
  // Both the error flag and errno are taken before fclose, which ends the stream and may change
  // errno.
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) {
    // Elements read before the error are dropped, so a file that broke off halfway does not pass
    // for a shorter project. The system's reason replaces any the parser gave.
    setDefaultValues(destinations, count);
    if (foundRoot != nullptr) *foundRoot = false;
    because(error);
    return unreadable;
  }
  return result;
}

}  // namespace

Message parseOrvtDocument(std::string_view bytes,
                          const OrvtDestination (&destinations)[ElementCount], bool* foundRoot) {
  return parseBytes(bytes, destinations, ElementCount, foundRoot);
}

Message parseOrvtDocument(std::string_view bytes,
                          const OrvtDestination (&destinations)[AllElementCount],
                          bool* foundRoot) {
  return parseBytes(bytes, destinations, AllElementCount, foundRoot);
}

Message parseOrvtFile(const std::string& path,
                      const OrvtDestination (&destinations)[ElementCount], bool* foundRoot,
                      std::string* reason) {
  return parseFile(path, destinations, ElementCount, foundRoot, reason);
}

Message parseOrvtFile(const std::string& path,
                      const OrvtDestination (&destinations)[AllElementCount], bool* foundRoot,
                      std::string* reason) {
  return parseFile(path, destinations, AllElementCount, foundRoot, reason);
}

// On failure the values are returned without the range checks, and after an unclosed document they
// hold the elements completed so far.
Message readProjectValues(const std::string& path, ProjectValues& values, bool* foundRoot,
                          std::string* reason) {
  OrvtDestination destinations[AllElementCount];
  projectDestinations(values, destinations);
  if (Message failure = parseOrvtFile(path, destinations, foundRoot, reason)) return failure;
  // The fallbacks differ from the defaults: a document without a Screen element leaves it empty
  // and so gets '7'. A missing StarfieldAuto keeps its default "1", but an unusable one becomes
  // '0'.
  normaliseChoice(values.screen, '0', '7', '7');
  normaliseChoice(values.frameRate, '0', '3', '3');
  normaliseChoice(values.starfieldAuto, '0', '1', '0');
  return std::nullopt;
}

// Escapes the three characters the parser decodes, so that text cannot be mistaken for a tag, a
// comment or an entity. It measures first and fills second: "a<b&c" needs 1 + 4 + 1 + 5 + 1 = 12
// characters.
std::string xmlSafe(const int32_t* value) {
  std::vector<int32_t> source(text::TransitCapacity + 1);
  text::copyTextLong(source.data(), value, text::TransitCapacity);

  int64_t escapedLength = 0;
  for (const int32_t* p = source.data(); *p != 0; ++p) {
    escapedLength += (*p == '<' || *p == '>') ? 4 : (*p == '&') ? 5 : 1;
  }
  std::vector<int32_t> escaped;
  try {
    // The extra place is for the terminating zero, which is pushed only after the size check
    // below.
    escaped.reserve(static_cast<size_t>(escapedLength) + 1);
  } catch (const std::bad_alloc&) {
    alerts::failApp("Out of memory in xmlSafe.");
    return {};
  }
  auto append = [&escaped](std::string_view s) {
    for (char c : s) escaped.push_back(c);
  };
  for (const int32_t* p = source.data(); *p != 0; ++p) {
    if (*p == '<') {
      append("&lt;");
    } else if (*p == '>') {
      append("&gt;");
    } else if (*p == '&') {
      append("&amp;");
    } else {
      escaped.push_back(*p);
    }
  }
  // Both passes must agree on every character; changing an entity in one loop without its length
  // in the other ends up here.
  if (static_cast<int64_t>(escaped.size()) != escapedLength) {
    alerts::failApp("Logic error detected in xmlSafe.");
    return {};
  }
  escaped.push_back(0);
  return text::convertLongStrToUtf8(escaped.data());
}

std::string buildProjectDocument(const ProjectValues& values) {
  const int32_t* buffers[ElementCount];
  valueBuffers(values, buffers);
  // The header has to satisfy documentHasXmlHeader, or the UTF-8 text from xmlSafe would be read
  // back as Mac Roman.
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<Orvanta>\r";
  for (int i = 0; i < ElementCount; ++i) {
    document += std::string("  <") + ElementNames[i] + ">";
    document += xmlSafe(buffers[i]);
    document += std::string("</") + ElementNames[i] + ">\r";
  }
  const int32_t* extra[ExtraElementCount];
  extraBuffers(values, extra);
  for (int i = 0; i < ExtraElementCount; ++i) {
    // Leaving out an empty extra loses nothing, because reading starts by clearing every buffer.
    if (extra[i][0] == 0) continue;
    document += std::string("  <") + ExtraElementNames[i] + ">";
    document += xmlSafe(extra[i]);
    document += std::string("</") + ExtraElementNames[i] + ">\r";
  }
  document += "</Orvanta>\r";
  return document;
}

// The old file stays untouched until the final rename puts the complete new one in its place. Each
// failure after the temporary file exists removes it again.
Message writeProjectFile(const std::string& path, const std::string& document) {
  if (static_cast<int64_t>(document.size()) >= MaxDocumentBytes) {
    return "Size overrun when attempting to write user file.";
  }
  std::string target = paths::expandTilde(path);

  // Replace what a final symbolic link points at, not the link, and keep the
  // old file's permissions.
  struct stat old {};
  bool hadFile = false;
  if (lstat(target.c_str(), &old) == 0 && S_ISLNK(old.st_mode)) {
    if (char* resolved = realpath(target.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) hadFile = true;

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // In the same folder as the target, because rename cannot move a file to another file system.
    temporary = target + ".saving-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    // O_EXCL refuses a name already in use, and only that refusal leads to the next attempt; any
    // other error ends the loop. The umask narrows 0666 for a new file.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return naming("Unable to create the user file.", target, errno);
  if (hadFile) fchmod(fd, old.st_mode & 07777);

  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int openError = errno;
    // The descriptor is still ours when fdopen fails; after it succeeds, fclose closes it too.
    close(fd);
    unlink(temporary.c_str());
    return naming("Unable to open the user file for writing.", target, openError);
  }
  // Cleared so that a failure which sets no errno can be recognised below and reported as EIO.
  errno = 0;
  bool written = writeAll(file, document);
  int error = errno;
  // Closing can fail too, and then the file must not replace the old one. Its errno counts only if
  // the writing had gone well, so that the first error is the one reported.
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    return naming("Unable to write the user file.", target, error != 0 ? error : EIO);
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int renameError = errno;
    unlink(temporary.c_str());
    return naming("Unable to replace the user file.", target, renameError);
  }
  // Records the text encoding as an extended attribute, without the string's terminating zero. The
  // result is ignored: the document is already in place, and a file system without such attributes
  // does not make the save fail.
  static constexpr char EncodingValue[] = "UTF-8;134217984";
  lsetxattr(target.c_str(), "user.com.apple.TextEncoding", EncodingValue,
            sizeof(EncodingValue) - 1, 0);
  return std::nullopt;
}

}  // namespace project
