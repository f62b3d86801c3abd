/*
 * Exercises the reading and writing of .orvt projects on real files in a throwaway folder, and on
 * byte strings for the steps that need no file. Values go from a ProjectValues through
 * buildProjectDocument and writeProjectFile to disk, come back through readProjectValues, and the
 * two ends are compared. The music and font tests do the same one level up, with
 * session::readProject and session::projectDocument. Tests that use readFrom look at failure and
 * reason afterwards, so the call has to come first. HOME, the file-size limit and the signal
 * handler belong to the whole process, so the tests that change them restore them before checking
 * results.
 */
#include "app/project_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/render_session.h"
#include "text/long_string_testing.h"

namespace project {
namespace {

using text::testing::fromLongStr;

// Copies the code points and puts a 0 after the last one, which is where a long string ends. There
// is no bounds check: the destination must have room for value.size() + 1 entries. Entries after
// the 0 keep what they held, so a shorter value may safely follow a longer one.
void setValue(int32_t* destination, std::u32string_view value) {
  for (size_t i = 0; i < value.size(); ++i) destination[i] = static_cast<int32_t>(value[i]);
  destination[value.size()] = 0;
}

// Gives each test its own empty folder, made in SetUp and removed with its contents in TearDown.
// The helpers take names relative to that folder, so tests cannot meet each other's files even
// when they run in parallel.
class ProjectFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/project_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string pathOf(const std::string& name) const { return folder + "/" + name; }

  // Replaces any earlier file of that name. The stream is a temporary that is destroyed at the end
  // of its statement, so the bytes are flushed and the file closed before the path is returned;
  // callers can open it at once. Binary mode and std::string let 0 bytes through.
  std::string writeBytes(const std::string& bytes, const std::string& name = "p.orvt") {
    const std::string path = pathOf(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // directory_iterator promises no order, so comparing the result with a list is reliable only for
  // folders of at most one entry, as the tests here do.
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // A project read from the given bytes; the message, if any, in failure.
  ProjectValues readFrom(const std::string& bytes) {
    auto values = std::make_unique<ProjectValues>();
    // Emptied first so that the reason from an earlier call in the same loop cannot pass for this
    // call's.
    reason.clear();
    // Uses the default name, so each call overwrites the previous p.orvt. The read goes through
    // readProjectValues, so tests see the values after Screen, FrameRate and StarfieldAuto have
    // been normalised.
    failure = readProjectValues(writeBytes(bytes), *values, nullptr, &reason);
    return *values;
  }

  std::string folder;
  Message failure;
  std::string reason;
};

// Sixteen values chosen to strain the round trip: quotes, accents, a four-byte character, all
// three escaped characters and mixed line ends. Screen "2", StarfieldAuto "0" and FrameRate "3"
// are already in normal form; anything else, such as "9", would come back changed and break the
// comparison. The extra values stay empty.
ProjectValues sampleValues() {
  ProjectValues v;
  setValue(v.distributor, U"Rur Pictures");
  setValue(v.distributorInfo, U"A \"Quorvian\" company's line");
  setValue(v.filmCompany, U"Lucent Fïlms");
  setValue(v.filmCompanyInc, U"Ltd.");
  setValue(v.intro, U"At the edge of the map,\rthe lamps went out\rone by one....");
  setValue(v.title, U"Fish & Chips <2>");
  // The literal "&lt;" checks that decoding happens once: it is written as "&amp;lt;" and has to
  // come back as "&lt;", not as "<". The "-->" checks that the end of a comment in typed text does
  // no harm.
  setValue(v.crawl, U"Line one\rline two\nline three with € and 🎬\r\n-->&lt;");
  setValue(v.screen, U"2");
  setValue(v.starfieldAuto, U"0");
  setValue(v.screenWidth, U"640");
  setValue(v.screenHeight, U"272");
  setValue(v.screenHeightUsed, U"272");
  setValue(v.frameRate, U"3");
  setValue(v.frameRateFps, U"29.97");
  setValue(v.destination, U"/home/me/Frames & Stills");
  setValue(v.starfield, U"/home/me/stars<1>.png");
  return v;
}

// Collects the sixteen values in writing order, so an element's index there is its index here. The
// destinations point into values, which is why it is taken by non-const reference. The seven extra
// values are not included, so a comparison of two results says nothing about them.
std::vector<std::u32string> allValues(ProjectValues& values) {
  OrvtDestination destinations[ElementCount];
  projectDestinations(values, destinations);
  std::vector<std::u32string> all;
  for (const auto& d : destinations) all.push_back(fromLongStr(d.text));
  return all;
}

// The "&amp;" case shows that the text is taken literally: its '&' is escaped again, giving
// "&amp;amp;", so that reading it back restores what was typed. Quotes, CR and tab pass through,
// since the values stand between tags and not in attributes.
TEST(XmlSafe, EscapesOnlyTheThreeCharacters) {
  struct Case {
    std::u32string value;
    std::string escaped;
  } const cases[] = {
      {U"Fish & Chips <2>", "Fish &amp; Chips &lt;2&gt;"},
      {U"\"quoted\" 'too'\r\t", "\"quoted\" 'too'\r\t"},
      {U"&amp;", "&amp;amp;"},
      {U"é€", "\xC3\xA9\xE2\x82\xAC"},
      {U"", ""},
  };
  for (const auto& c : cases) {
    auto value = text::testing::longStr(c.value);
    EXPECT_EQ(xmlSafe(value.data()), c.escaped);
  }
}

TEST(XmlSafe, WritesAtMostTheTransitCapacity) {
  auto value = text::testing::longStr(std::u32string(6000, U'a'));
  // Each 'a' is one byte in UTF-8, so the byte count equals the number of code points written:
  // 6000 go in and 5000 come out.
  EXPECT_EQ(xmlSafe(value.data()).size(), 5000u);
}

TEST(BuildProjectDocument, FixedLayoutWithCarriageReturnsOnly) {
  ProjectValues values = sampleValues();
  // The sample's intro and crawl contain CRs, which would split into extra lines below. They are
  // replaced by texts without one, so that every CR in the document is a line end of the layout.
  setValue(values.intro, U"One line");
  setValue(values.crawl, U"A crawl with a typed\nline feed");
  const std::string document = buildProjectDocument(values);
  std::vector<std::string> lines;
  std::stringstream in(document);
  for (std::string line; std::getline(in, line, '\r');) lines.push_back(line);
  // 19 is the declaration, the root's two tags and sixteen elements. Element n is therefore at
  // lines[n + 2]: Title, element 5, is lines[7].
  ASSERT_EQ(lines.size(), 19u);
  // Checked separately because std::getline gives the same 19 lines whether or not the last one is
  // terminated.
  EXPECT_EQ(document.back(), '\r');
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_EQ(lines[1], "<Orvanta>");
  EXPECT_EQ(lines[2], "  <Distributor>Rur Pictures</Distributor>");
  EXPECT_EQ(lines[7], "  <Title>Fish &amp; Chips &lt;2&gt;</Title>");
  EXPECT_EQ(lines[9], "  <Screen>2</Screen>");
  EXPECT_EQ(lines[17], "  <Starfield>/home/me/stars&lt;1&gt;.png</Starfield>");
  EXPECT_EQ(lines[18], "</Orvanta>");
  // The only LF is the one typed into the crawl.
  EXPECT_EQ(std::count(document.begin(), document.end(), '\n'), 1);
  EXPECT_EQ(lines[8], "  <Crawl>A crawl with a typed\nline feed</Crawl>");
}

TEST_F(ProjectFile, WrittenProjectReadsBackUnchanged) {
  ProjectValues written = sampleValues();
  const std::string path = pathOf("round.orvt");
  ASSERT_EQ(writeProjectFile(path, buildProjectDocument(written)), std::nullopt);
  auto read = std::make_unique<ProjectValues>();
  ASSERT_EQ(readProjectValues(path, *read), std::nullopt);
  EXPECT_EQ(allValues(*read), allValues(written));
}

TEST_F(ProjectFile, LongNonAsciiCrawlSurvives) {
  // 2530 four-byte characters with '&' and '<' among them: far beyond the
  // 5019 bytes an element once had room for.
  std::u32string crawl;
  // Every tenth character is an '&', which takes five bytes once escaped. With the '<' below,
  // which takes four like the character it replaces, the 2530 code points become 2277 * 4 + 253 *
  // 5 = 10373 bytes. They stay under the 5000 code points that xmlSafe writes, so nothing may be
  // lost.
  for (int i = 0; i < text::CrawlCapacity; ++i) crawl += (i % 10 == 9) ? U'&' : U'🎬';
  crawl[100] = U'<';
  ProjectValues written;
  setValue(written.crawl, crawl);
  const std::string path = pathOf("long.orvt");
  ASSERT_EQ(writeProjectFile(path, buildProjectDocument(written)), std::nullopt);
  auto read = std::make_unique<ProjectValues>();
  ASSERT_EQ(readProjectValues(path, *read), std::nullopt);
  EXPECT_TRUE(fromLongStr(read->crawl) == crawl);
}

// Capacities count code points and not bytes: 4000 euro signs are 12000 bytes, and exactly
// CrawlCapacity whole characters must remain, with no sequence cut in half. The second document
// puts a Title after the overlong crawl, which shows that the reader skips the surplus up to the
// closing tag and then carries on.
TEST_F(ProjectFile, OverlongValueIsCutAtItsCapacityNotEmptied) {
  std::string content;
  for (int i = 0; i < 4000; ++i) content += "\xE2\x82\xAC";  // 4000 euro signs
  const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r";
  ProjectValues values =
      readFrom(header + "<Orvanta><Crawl>" + content + "</Crawl></Orvanta>");
  EXPECT_EQ(failure, std::nullopt);
  // Compared as a whole to keep a failure's report short.
  EXPECT_TRUE(fromLongStr(values.crawl) == std::u32string(text::CrawlCapacity, U'€'));

  std::string emoji;
  for (int i = 0; i < 4000; ++i) emoji += "\xF0\x9F\x8E\xAC";
  values = readFrom(header + "<Orvanta><Crawl>" + emoji + "</Crawl><Title>T</Title></Orvanta>");
  EXPECT_TRUE(fromLongStr(values.crawl) == std::u32string(text::CrawlCapacity, U'🎬'));
  EXPECT_EQ(fromLongStr(values.title), U"T");
}

// One document and the value expected for one of its elements. The element is an index in writing
// order, as allValues returns them; the name only labels a failure.
struct ReadCase {
  const char* name;
  std::string bytes;
  int element;
  std::u32string expected;
};

TEST_F(ProjectFile, ReaderCases) {
  const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r";
  // Zero-based positions in the writing order; suffix is FilmCompanyInc. They have to follow
  // ElementNames if its order ever changes.
  const int title = 5, intro = 4, screen = 7, starfieldAuto = 8, frameRate = 12, suffix = 3;
  // Defaults come first, then the document, then normalising. An absent StarfieldAuto is thus "1",
  // while junk in it ends as "0". "12" is cut to "1" in StarfieldAuto, which holds one character,
  // but stays whole in Screen and so becomes "7". Inside a value tags are plain text until the
  // element's own closing tag, and a comment leaves "<!-" behind: "ab<!--x-->cd" reads as
  // "ab<!-cd". Broken UTF-8 gives an empty Title, unlike an absent one, which keeps its default.
  const ReadCase cases[] = {
      {"entities", header + "<Orvanta><Title>Fish &amp; Chips &lt;2&gt;</Title></Orvanta>",
       title, U"Fish & Chips <2>"},
      {"other entities stay literal",
       header + "<Orvanta><Title>&quot;A&#65;&apos;</Title></Orvanta>", title,
       U"&quot;A&#65;&apos;"},
      {"single-quoted declaration is UTF-8",
       "<?xml version='1.0' encoding='UTF-8'?>\r<Orvanta><Title>Caf\xC3\xA9</Title></Orvanta>",
       title, U"Café"},
      {"no declaration reads Mac OS Roman", "<Orvanta><Title>Caf\x8E \xDB</Title></Orvanta>",
       title, U"Café €"},
      {"title default", "<Orvanta></Orvanta>", title, U"Quorvian"},
      {"starfield switch default", "<Orvanta><Title>X</Title></Orvanta>", starfieldAuto, U"1"},
      {"empty screen becomes custom", "<Orvanta><Title>X</Title></Orvanta>", screen, U"7"},
      {"empty rate becomes custom", "<Orvanta><Title>X</Title></Orvanta>", frameRate, U"3"},
      {"two-digit screen becomes custom", "<Orvanta><Screen>12</Screen></Orvanta>", screen,
       U"7"},
      {"preset screen kept", "<Orvanta><Screen>4</Screen></Orvanta>", screen, U"4"},
      {"rate out of range", "<Orvanta><FrameRate>5</FrameRate></Orvanta>", frameRate, U"3"},
      {"switch cut to capacity 1", "<Orvanta><StarfieldAuto>12</StarfieldAuto></Orvanta>",
       starfieldAuto, U"1"},
      {"switch junk means off", "<Orvanta><StarfieldAuto>x</StarfieldAuto></Orvanta>",
       starfieldAuto, U"0"},
      {"comment between elements", header + "<Orvanta><!-- <Title>No</Title> --><Title>Yes"
                                            "</Title></Orvanta>",
       title, U"Yes"},
      {"comment inside a value", header + "<Orvanta><Title>ab<!--x-->cd</Title></Orvanta>",
       title, U"ab<!-cd"},
      {"repeated element, last wins",
       header + "<Orvanta><Title>One</Title>\r<Title>Two</Title></Orvanta>", title, U"Two"},
      {"other tags inside a value stay",
       header + "<Orvanta><Title>a<Intro>b</Orvanta>c</Title></Orvanta>", title,
       U"a<Intro>b</Orvanta>c"},
      {"attributes hide the element",
       header + "<Orvanta><Title lang=\"en\">X</Title></Orvanta>", title, U"Quorvian"},
      {"unknown elements and whitespace ignored",
       header + "<Orvanta>\r  <Other>1</Other>\n\t<Intro>I</Intro></Orvanta>", intro, U"I"},
      {"line breaks kept", header + "<Orvanta><Intro>a\rb\r\nc</Intro></Orvanta>", intro,
       U"a\rb\r\nc"},
      {"invalid UTF-8 empties the value",
       header + "<Orvanta><Title>ok\xC3</Title></Orvanta>", title, U""},
      {"value cut to capacity",
       header + "<Orvanta><FilmCompanyInc>0123456789abcdefghij</FilmCompanyInc></Orvanta>",
       suffix, U"0123456789abcde"},
      {"no root gives defaults", header + "<Title>Loose</Title>", title, U"Quorvian"},
      {"text after a 0 byte is not read",
       header + "<Orvanta><Intro>I</Intro></Orvanta>" + std::string(1, '\0') + "<Orvanta>",
       intro, U"I"},
      {"empty file", "", title, U"Quorvian"},
  };
  for (const auto& c : cases) {
    ProjectValues values = readFrom(c.bytes);
    EXPECT_EQ(failure, std::nullopt) << c.name;
    EXPECT_EQ(allValues(values)[c.element], c.expected) << c.name;
  }
}

// In the second case </Orvanta> comes while Title is still open, so it counts as Title's text and
// the message names Title, not the root. The MusicFadeOut case shows that the extra elements are
// tracked in the same way. The values returned by readFrom are dropped, as they are unspecified
// after a message.
TEST_F(ProjectFile, UnclosedRootOrElementIsReportedWithWhereTheFileEnds) {
  const struct {
    const char* bytes;
    const char* reason;
  } cases[] = {
      {"<Orvanta><Title>T</Title>", "the file ends before </Orvanta> closes the project"},
      {"<Orvanta><Title>T</Orvanta>", "the file ends inside <Title>, which is never closed"},
      {"<Orvanta><Crawl>A long crawl cut sho", "the file ends inside <Crawl>, which is never closed"},
      {"<Orvanta><MusicFadeOut>2.", "the file ends inside <MusicFadeOut>, which is never closed"},
  };
  for (const auto& c : cases) {
    readFrom(c.bytes);
    EXPECT_EQ(failure, "Unable to find parsable contents in file.") << c.bytes;
    EXPECT_EQ(reason, c.reason) << c.bytes;
  }
}

TEST_F(ProjectFile, MissingFileIsReported) {
  auto values = std::make_unique<ProjectValues>();
  EXPECT_EQ(readProjectValues(pathOf("absent.orvt"), *values), "Unable to open file for reading.");
}

// The wanted characters need only appear in order, so the version and either kind of quote are
// passed over. The 0-byte case gives its length, 23, because a string built from the bare literal
// would stop at the 0 and lose the '>' after it; with the '>' present, it is the 0 that makes the
// test fail.
TEST_F(ProjectFile, HeaderTest) {
  struct Case {
    std::string bytes;
    bool utf8;
  } const cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<Orvanta>", true},
      {"<?xml version='1.0' encoding='UTF-8'?>", true},
      {"<?xml version=\"1.0\" encoding=\"MacRoman\"?>", false},
      {"<Orvanta>", false},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?", false},  // ends before '>'
      {std::string("<?xml encoding=UTF-8?\0>", 23), false},     // a 0 byte ends it
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(documentHasXmlHeader(c.bytes), c.utf8) << c.bytes;
  }
}

// The header test and the parse see the same bytes, read once: a pipe,
// which cannot be opened twice, gives its project.
TEST_F(ProjectFile, AProjectIsReadFromAPipe) {
  const std::string fifo = pathOf("pipe.orvt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe blocks until its other end is opened too, so the writer needs a thread of its
  // own. The checks that can leave the test early come before it starts: destroying a std::thread
  // that has not been joined ends the process.
  std::thread writer([&] {
    std::ofstream(fifo, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<Orvanta><Title>Pip\xC3\xA9</Title></Orvanta>";
  });
  auto values = std::make_unique<ProjectValues>();
  bool foundRoot = false;
  const Message m = readProjectValues(fifo, *values, &foundRoot);
  writer.join();
  EXPECT_EQ(m, std::nullopt);
  EXPECT_TRUE(foundRoot);
  // Read as Mac OS Roman, the two bytes C3 A9 would give two characters, so a single é proves that
  // the declaration was seen in the same pass as the title.
  EXPECT_EQ(fromLongStr(values->title), U"Pip\u00E9");  // read as UTF-8
}

// On Linux a folder can be opened for reading and fails only when it is read, so its reason comes
// from a later step than the other two. "plain" is an ordinary file used as if it were a folder.
TEST_F(ProjectFile, FoldersAndUnreadablePathsAreRefusedWithTheReason) {
  std::filesystem::create_directories(pathOf("folder.orvt"));
  writeBytes("plain", "plain");
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {pathOf("folder.orvt"), "Is a directory"},
      {pathOf("plain/p.orvt"), "Not a directory"},
      {pathOf("absent.orvt"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    auto values = std::make_unique<ProjectValues>();
    // Hides the fixture's member of the same name, so each case starts with an empty reason.
    std::string reason;
    EXPECT_EQ(readProjectValues(c.path, *values, nullptr, &reason),
              "Unable to open file for reading.") << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }
}

// Without the root element the values are the defaults, without a message;
// the caller learns that no content was found.
TEST_F(ProjectFile, ADocumentWithoutItsRootKeepsTheDefaults) {
  const std::string document = "<Orvanta><Title>T</Title></Orvanta>";
  std::string utf16 = "\xFF\xFE";
  // Puts a 0 byte after each character, as little-endian UTF-16 does for ASCII. The 0 is added as
  // a char, since appending the literal "\0" would add nothing.
  for (char c : document) utf16 += std::string(1, c) + '\0';
  const struct {
    const char* what;
    std::string bytes;
    bool foundRoot;
  } cases[] = {
      {"a 0 byte before the root", std::string("\0", 1) + document, false},
      {"UTF-16", utf16, false},
      {"empty", "", false},
      {"the root", document, true},
  };
  for (const auto& c : cases) {
    OrvtDestination destinations[ElementCount];
    auto values = std::make_unique<ProjectValues>();
    projectDestinations(*values, destinations);
    // Starts as the opposite of the expected answer, so the check passes only if the parse really
    // sets it.
    bool foundRoot = !c.foundRoot;
    EXPECT_EQ(parseOrvtDocument(c.bytes, destinations, &foundRoot), std::nullopt) << c.what;
    EXPECT_EQ(foundRoot, c.foundRoot) << c.what;
    EXPECT_EQ(fromLongStr(values->title), c.foundRoot ? U"T" : U"Quorvian") << c.what;
  }
}

// The first sequence encodes the surrogate U+D800 and the second U+110000, one past the last code
// point. Each is well formed in its bytes, so it becomes a single U+0001 and the text around it
// survives, whereas a truncated sequence empties the value. The literals are split because "b" and
// "c" are hex digits and would be taken into the escape before them.
TEST_F(ProjectFile, CodePointsUtf8CannotCarryBecomeThePlaceholder) {
  const ProjectValues v = readFrom(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Orvanta>"
      "<Title>a\xED\xA0\x80" "b\xF4\x90\x80\x80" "c</Title></Orvanta>");
  EXPECT_EQ(failure, std::nullopt);
  EXPECT_EQ(fromLongStr(v.title), U"a\x01" "b\x01" "c");
}

// The byte FF must come back as 255. Passed through a signed char it would be -1, the usual value
// of EOF, and would look like the end of the file. Reading on after the end keeps giving 0.
TEST_F(ProjectFile, GetByteGivesZeroAtTheEnd) {
  FILE* file = std::fopen(writeBytes("A\xFF").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(getByte(file), 'A');
  EXPECT_EQ(getByte(file), 0xFF);
  EXPECT_EQ(getByte(file), 0);
  EXPECT_EQ(getByte(file), 0);
  std::fclose(file);
}

TEST_F(ProjectFile, SaveReplacesTheOldFileAndMarksItsEncoding) {
  const std::string path = writeBytes("old contents", "p.orvt");
  // 0640 is neither the 0600 of a file made by mkstemp nor the 0644 usual for new files, so it
  // shows whether the old file's mode was carried over to its replacement.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(writeProjectFile(path, "new"), std::nullopt);
  EXPECT_EQ(readBytes(path), "new");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"p.orvt"});
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 0777, 0640u);  // the replacement keeps the permissions
  char value[64] = {};
  const ssize_t size = getxattr(path.c_str(), "user.com.apple.TextEncoding", value, sizeof value);
  // Comes last because the skip leaves the test, and the checks above hold on every file system.
  // Any other failure of getxattr falls through and is compared as an empty string, which fails.
  // The attribute has no terminating 0, hence the explicit length below.
  if (size < 0 && errno == ENOTSUP) GTEST_SKIP() << "no user attributes on this file system";
  EXPECT_EQ(std::string(value, size > 0 ? size : 0), "UTF-8;134217984");
}

TEST_F(ProjectFile, FailedWriteLeavesTheOldFileIntact) {
  const std::string path = writeBytes("old contents", "p.orvt");
  // A file-size limit makes the write fail part way, as a full disk would.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, since a process without privileges cannot raise its hard limit
  // again. The 100000 bytes written below go well past 1000.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Message result = writeProjectFile(path, std::string(100000, 'x'));
  // Lifted before any result is checked, because the limit covers every file this process writes,
  // a test report included. The handler is restored after it, so that no write can meet the limit
  // with the default action in force.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(result, "Unable to write the user file. " + path + " (File too large)");
  EXPECT_EQ(readBytes(path), "old contents");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"p.orvt"});  // no temporary left
}

// The writer does not create the folders on the way to the file, and a refused save leaves nothing
// behind.
TEST_F(ProjectFile, UncreatableFileIsReported) {
  EXPECT_EQ(writeProjectFile(pathOf("no/such/folder/p.orvt"), "x"),
            "Unable to create the user file. " + pathOf("no/such/folder/p.orvt") +
                " (No such file or directory)");
  EXPECT_TRUE(folderEntries().empty());
}

// Renaming a new file onto the link's own path would put a regular file in its place and leave the
// target old, so the replacement has to happen at the path the link points to.
TEST_F(ProjectFile, SavingThroughALinkKeepsTheLink) {
  const std::string target = writeBytes("old", "real.orvt");
  const std::string link = pathOf("link.orvt");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(writeProjectFile(link, "new"), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readBytes(target), "new");
}

TEST_F(ProjectFile, SavingToATildePathWritesInTheHomeFolder) {
  const char* oldHome = std::getenv("HOME");
  // Copied because setenv may change or free the storage that getenv's pointer refers to.
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", folder.c_str(), 1);
  const Message result = writeProjectFile("~/home.orvt", "saved");
  // A HOME that was not set is removed again rather than left empty, which programs can tell
  // apart.
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
  EXPECT_EQ(result, std::nullopt);
  EXPECT_EQ(readBytes(pathOf("home.orvt")), "saved");
}

// The music's settings, which follow the starfield in the file.

// A project without music as it has always been saved, byte for byte.
constexpr char ProjectWithoutMusic[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<Orvanta>\r"
    "  <Distributor>Rur Pictures</Distributor>\r"
    "  <DistributorInfo>A Rur Release</DistributorInfo>\r"
    "  <FilmCompany>Lucent</FilmCompany>\r"
    "  <FilmCompanyInc>Ltd.</FilmCompanyInc>\r"
    "  <Intro>Long ago &amp; far</Intro>\r"
    "  <Title>Fish</Title>\r"
    "  <Crawl>One\rTwo</Crawl>\r"
    "  <Screen>7</Screen>\r"
    "  <StarfieldAuto>1</StarfieldAuto>\r"
    "  <ScreenWidth>320</ScreenWidth>\r"
    "  <ScreenHeight>136</ScreenHeight>\r"
    "  <ScreenHeightUsed>136</ScreenHeightUsed>\r"
    "  <FrameRate>3</FrameRate>\r"
    "  <FrameRateFps>12.5</FrameRateFps>\r"
    "  <Destination>/tmp/frames</Destination>\r"
    "  <Starfield></Starfield>\r"
    "</Orvanta>\r";

// Follows a project through the session layer: elements absent from the file give a default
// MusicSettings, and a default MusicSettings writes no elements, so the bytes come back the same.
// The second half saves with writeProject, to check the file itself as well as the document.
TEST_F(ProjectFile, AProjectWithoutMusicSavesAsItAlwaysHas) {
  session::ProjectSettings read;
  ASSERT_EQ(session::readProject(writeBytes(ProjectWithoutMusic), read), std::nullopt);
  EXPECT_EQ(read.music, video::MusicSettings{});
  EXPECT_EQ(session::projectDocument(read), ProjectWithoutMusic);
  // Settings equal to the defaults are not written either.
  read.music = {.path = "", .offset = 0, .fadeIn = 0, .fadeOut = 2, .volume = 1};
  ASSERT_EQ(session::writeProject(pathOf("saved.orvt"), read), std::nullopt);
  EXPECT_EQ(readBytes(pathOf("saved.orvt")), ProjectWithoutMusic);
}

// Each case sets some fields and leaves the rest at their defaults, and only those set appear.
// What decides is the difference from the default and not from zero: a fade-out of 0 is written
// because the default is 2, and a volume of 0 because the default is 1.
TEST_F(ProjectFile, TheMusicSettingsRoundTripAfterTheStarfield) {
  const struct Case {
    const char* what;
    video::MusicSettings music;
    std::string lines;  // what follows the starfield's line
  } cases[] = {
      {"the file", {.path = "/home/me/Tunes & <Songs>/march.flac"},
       "  <Music>/home/me/Tunes &amp; &lt;Songs&gt;/march.flac</Music>\r"},
      {"the start point", {.offset = 12.25}, "  <MusicOffset>12.25</MusicOffset>\r"},
      {"the fade-in", {.fadeIn = 0.1}, "  <MusicFadeIn>0.1</MusicFadeIn>\r"},
      {"the fade-out", {.fadeOut = 3.5}, "  <MusicFadeOut>3.5</MusicFadeOut>\r"},
      {"no fade-out", {.fadeOut = 0}, "  <MusicFadeOut>0</MusicFadeOut>\r"},
      {"the volume", {.volume = 0.8}, "  <MusicVolume>0.8</MusicVolume>\r"},
      {"silence", {.volume = 0}, "  <MusicVolume>0</MusicVolume>\r"},
      {"all of them",
       {.path = "m\xC3\xBCsic.ogg", .offset = 1.5, .fadeIn = 2, .fadeOut = 4, .volume = 0.25},
       "  <Music>m\xC3\xBCsic.ogg</Music>\r  <MusicOffset>1.5</MusicOffset>\r"
       "  <MusicFadeIn>2</MusicFadeIn>\r  <MusicFadeOut>4</MusicFadeOut>\r"
       "  <MusicVolume>0.25</MusicVolume>\r"},
  };
  const std::string withoutMusic = ProjectWithoutMusic;
  // The position of the closing root tag. The expected document is the plain one with the case's
  // lines inserted there, directly after the Starfield line.
  const size_t end = withoutMusic.rfind("</Orvanta>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session::ProjectSettings written;
    ASSERT_EQ(session::readProject(writeBytes(ProjectWithoutMusic), written), std::nullopt);
    written.music = c.music;
    const std::string document = session::projectDocument(written);
    EXPECT_EQ(document, withoutMusic.substr(0, end) + c.lines + withoutMusic.substr(end));
    session::ProjectSettings read;
    ASSERT_EQ(session::readProject(writeBytes(document), read), std::nullopt);
    EXPECT_EQ(read.music, c.music);
    EXPECT_EQ(read.title, "Fish");
    EXPECT_EQ(read.frameRateFps, "12.5");
    // A reader that knows only the sixteen elements reads them as before.
    auto values = std::make_unique<ProjectValues>();
    // The array's size selects the overload: sixteen destinations leave the parser nowhere to put
    // the extra elements, which it must pass over without disturbing the others.
    OrvtDestination sixteen[ElementCount];
    projectDestinations(*values, sixteen);
    ASSERT_EQ(parseOrvtDocument(document, sixteen), std::nullopt);
    EXPECT_TRUE(fromLongStr(values->starfield).empty());
    EXPECT_TRUE(fromLongStr(values->destination) == U"/tmp/frames");
  }
}

// The faces chosen for the intro and the crawl follow the music, each only
// when chosen; a project that chooses none is written as before.
TEST_F(ProjectFile, ChosenFacesRoundTripAfterTheMusicOnlyWhenChosen) {
  const struct Case {
    const char* what;
    std::string intro, crawl, musicPath;
    std::string lines;  // what follows the starfield's line
  } cases[] = {
      {"both faces", "DejaVu Serif|Book", "Noto Sans|Bold Italic", "",
       "  <IntroFont>DejaVu Serif|Book</IntroFont>\r"
       "  <CrawlFont>Noto Sans|Bold Italic</CrawlFont>\r"},
      {"the crawl's, escaped", "", "Fish & Chips <Sans>|Regular", "",
       "  <CrawlFont>Fish &amp; Chips &lt;Sans&gt;|Regular</CrawlFont>\r"},
      {"a Greek name", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC|Regular", "", "",
       "  <IntroFont>\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC|Regular</IntroFont>\r"},
      {"after the music", "DejaVu Sans|Book", "", "m.flac",
       "  <Music>m.flac</Music>\r  <IntroFont>DejaVu Sans|Book</IntroFont>\r"},
  };
  const std::string plain = ProjectWithoutMusic;
  const size_t end = plain.rfind("</Orvanta>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session::ProjectSettings written;
    ASSERT_EQ(session::readProject(writeBytes(ProjectWithoutMusic), written), std::nullopt);
    EXPECT_EQ(written.introFont, "");
    written.introFont = c.intro;
    written.crawlFont = c.crawl;
    written.music.path = c.musicPath;
    const std::string document = session::projectDocument(written);
    EXPECT_EQ(document, plain.substr(0, end) + c.lines + plain.substr(end));
    session::ProjectSettings read;
    ASSERT_EQ(session::readProject(writeBytes(document), read), std::nullopt);
    EXPECT_EQ(read.introFont, c.intro);
    EXPECT_EQ(read.crawlFont, c.crawl);
    EXPECT_EQ(read.title, "Fish");
  }
}

// Two kinds of refusal: text that is not a finite number, which includes "inf", "nan" and a number
// with a unit after it, and numbers out of range, whose message starts with "The project's
// music:". In both the title has still been filled in. The elements are inserted without indent or
// CR, which the reader accepts.
TEST_F(ProjectFile, BadMusicValuesAreNamedAndTheRestIsRead) {
  const struct Case {
    const char* element;
    const char* message;
  } cases[] = {
      {"<MusicOffset>soon</MusicOffset>", "The project's MusicOffset is not a number: \"soon\"."},
      {"<MusicFadeIn>2 s</MusicFadeIn>", "The project's MusicFadeIn is not a number: \"2 s\"."},
      {"<MusicFadeOut>inf</MusicFadeOut>", "The project's MusicFadeOut is not a number: \"inf\"."},
      {"<MusicVolume>nan</MusicVolume>", "The project's MusicVolume is not a number: \"nan\"."},
      {"<MusicOffset>-1</MusicOffset>",
       "The project's music: The music's start point must be 0 seconds or more."},
      {"<MusicFadeIn>-0.5</MusicFadeIn>",
       "The project's music: The music's fade-in must be 0 seconds or more."},
      {"<MusicFadeOut>-2</MusicFadeOut>",
       "The project's music: The music's fade-out must be 0 seconds or more."},
      {"<MusicVolume>1.5</MusicVolume>",
       "The project's music: The music's volume must be from 0 (silent) to 1 (the file's own "
       "level)."},
  };
  std::string document = ProjectWithoutMusic;
  const size_t end = document.rfind("</Orvanta>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    session::ProjectSettings read;
    EXPECT_EQ(session::readProject(writeBytes(document.substr(0, end) + c.element +
                                              document.substr(end)),
                                   read),
              c.message);
    EXPECT_EQ(read.title, "Fish");
  }
  // Spaces around a number, as a hand-edited file may have, are no fault.
  session::ProjectSettings read;
  EXPECT_EQ(session::readProject(
                writeBytes(document.substr(0, end) + "<MusicOffset> 4.5 </MusicOffset>" +
                           document.substr(end)),
                read),
            std::nullopt);
  // 4.5 has an exact binary form, so comparing for equality is sound here.
  EXPECT_EQ(read.music.offset, 4.5);
}

}  // namespace
}  // namespace project

