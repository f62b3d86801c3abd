#include "app/undo_history.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "text/long_string_testing.h"

namespace undo {
namespace {

using text::testing::fromLongStr;
using text::testing::longStr;

// One user action, replayed the way the controller records it: typing
// records the control's mirror as the before text and then updates it;
// undo and redo put the pulled text back into the mirror.
struct Step {
  enum Op { Type, Choose, Save, Undo, Redo } op;
  int16_t kind = NoUndo;
  std::u32string text;  // Type: the control's new text; Choose: the before text
  int16_t from = 0, to = 0;
};

Step type(int16_t kind, std::u32string text) { return {Step::Type, kind, std::move(text)}; }
Step choose(int16_t kind, int16_t from, int16_t to, std::u32string before = U"") {
  return {Step::Choose, kind, std::move(before), from, to};
}
const Step save{Step::Save, NoUndo, U""}, undoStep{Step::Undo, NoUndo, U""},
    redoStep{Step::Redo, NoUndo, U""};

// What one pull handed back, and whether the save question came before it.
struct Pulled {
  int16_t kind;
  int16_t value;
  std::u32string text;
  bool asked = false;
  bool operator==(const Pulled&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pulled& p) {
  std::string text(p.text.begin(), p.text.end());
  return out << "{kind " << p.kind << ", value " << p.value << ", \"" << text << "\""
             << (p.asked ? ", asked" : "") << "}";
}

struct Replay {
  UndoHistory history;
  std::map<int16_t, std::u32string> mirrors;

  Pulled put(const PulledChange& change, bool asked) {
    Pulled p{change.kind, change.value, fromLongStr(change.longStr()), asked};
    if (change.kind != NoUndo) mirrors[change.kind] = p.text;
    return p;
  }

  void run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      switch (s.op) {
        case Step::Type:
          history.pushUndo(s.kind, 0, 0, longStr(mirrors[s.kind]).data(), longStr(s.text).data());
          mirrors[s.kind] = s.text;
          break;
        case Step::Choose:
          history.pushUndo(s.kind, s.from, s.to, longStr(s.text).data(), nullptr);
          break;
        case Step::Save:
          history.pushSaveMarkerOntoUndoArray();
          break;
        case Step::Undo:
          put(history.pullUndo(), false);
          break;
        case Step::Redo:
          put(history.pullRedo(), false);
          break;
      }
    }
  }

  // Undoes everything, noting where the save question would be asked.
  std::vector<Pulled> undoAll() {
    std::vector<Pulled> trail;
    while (history.undoCount() > 0) {
      const bool asked = history.lastUndoActionHasSaveAfter();
      trail.push_back(put(history.pullUndo(), asked));
    }
    EXPECT_EQ(history.pullUndo().kind, NoUndo);
    return trail;
  }
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  int16_t redoable;
  std::vector<Pulled> undoTrail;  // newest first
};

class UndoCases : public ::testing::TestWithParam<Case> {};

TEST_P(UndoCases, RecordsAndUndoes) {
  const Case& c = GetParam();
  Replay replay;
  replay.run(c.steps);
  EXPECT_EQ(replay.history.redoCount(), c.redoable);
  EXPECT_EQ(replay.undoAll(), c.undoTrail);
}

const Case Cases[] = {
    {"TypingRunIsOneEntry",
     {type(TitleUndo, U"a"), type(TitleUndo, U"ab"), type(TitleUndo, U"abc")},
     0,
     {{TitleUndo, 0, U""}}},
    {"TypingBackToTheStartSplits",
     {type(TitleUndo, U"a"), type(TitleUndo, U"")},
     0,
     {{TitleUndo, 0, U"a"}, {TitleUndo, 0, U""}}},
    {"AnotherControlSplits",
     {type(TitleUndo, U"a"), type(DistributorUndo, U"x"), type(TitleUndo, U"ab")},
     0,
     {{TitleUndo, 0, U"a"}, {DistributorUndo, 0, U""}, {TitleUndo, 0, U""}}},
    {"SaveSplitsAndAsksOnlyPastIt",
     {type(TitleUndo, U"a"), save, type(TitleUndo, U"ab")},
     0,
     {{TitleUndo, 0, U"a"}, {TitleUndo, 0, U"", true}}},
    {"SaveWithNothingRecordedMarksNothing",
     {save, type(TitleUndo, U"a")},
     0,
     {{TitleUndo, 0, U""}}},
    {"ChoicesNeverMerge",
     {choose(ScreenSizeUndo, 7, 2, U"1000|500|400"), choose(ScreenSizeUndo, 2, 3, U"640|272|272")},
     0,
     {{ScreenSizeUndo, 2, U"640|272|272"}, {ScreenSizeUndo, 7, U"1000|500|400"}}},
    {"UndoThenRedoIsBack",
     {type(TitleUndo, U"a"), type(CrawlUndo, U"x"), undoStep, undoStep, redoStep},
     1,
     {{TitleUndo, 0, U""}}},
    {"NewEditDropsRedo",
     {type(TitleUndo, U"a"), type(CrawlUndo, U"x"), undoStep, type(IntroUndo, U"i")},
     0,
     {{IntroUndo, 0, U""}, {TitleUndo, 0, U""}}},
    // The title entry ends where the new edit starts, so it merges; the
    // crawl edit still waiting to be redone must go, or redoing it would
    // bring back a state without the merged keystroke.
    {"MergedEditDropsRedo",
     {type(TitleUndo, U"a"), type(CrawlUndo, U"x"), undoStep, type(TitleUndo, U"ab")},
     0,
     {{TitleUndo, 0, U""}}},
    {"MarkerStaysThroughUndoAndRedo",
     {type(TitleUndo, U"a"), save, undoStep, redoStep},
     0,
     {{TitleUndo, 0, U"", true}}},
    {"UndoWithNothingRecorded", {undoStep, redoStep}, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(UndoHistory, UndoCases, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UndoHistory, RedoGivesTheValueAndTextAfter) {
  Replay replay;
  replay.run({choose(ScreenSizeUndo, 7, 2, U"1000|500|400"), type(WidthUndo, U"640"),
              undoStep, undoStep});
  EXPECT_EQ(replay.put(replay.history.pullRedo(), false),
            (Pulled{ScreenSizeUndo, 2, U""}));
  EXPECT_EQ(replay.put(replay.history.pullRedo(), false), (Pulled{WidthUndo, 0, U"640"}));
  EXPECT_EQ(replay.history.pullRedo().kind, NoUndo);
}

// Every change in its own control so that none merges.
std::vector<Step> distinctChanges(int count) {
  std::vector<Step> steps;
  for (int i = 1; i <= count; i++)
    steps.push_back(type(int16_t(i % 2 ? TitleUndo : CrawlUndo), std::u32string(size_t(i), U'x')));
  return steps;
}

TEST(UndoHistory, TheFiftyFirstChangeDropsTheOldest) {
  Replay replay;
  replay.run(distinctChanges(51));
  EXPECT_EQ(replay.history.undoCount(), 50);
  EXPECT_EQ(replay.history.undoIndex(), 1);
  const std::vector<Pulled> trail = replay.undoAll();
  ASSERT_EQ(trail.size(), 50u);
  // The oldest left is the second change: the crawl went from "" to "xx".
  EXPECT_EQ(trail.back(), (Pulled{CrawlUndo, 0, U""}));
  EXPECT_EQ(trail.front(), (Pulled{TitleUndo, 0, std::u32string(49, U'x')}));
}

TEST(UndoHistory, UndoAndRedoWrapAroundTheRing) {
  Replay replay;
  replay.run(distinctChanges(53));  // the newest entries sit at 49, 0, 1, 2
  ASSERT_EQ(replay.history.undoIndex(), 3);
  replay.run({undoStep, undoStep, undoStep, undoStep});
  EXPECT_EQ(replay.history.undoIndex(), 49);
  EXPECT_EQ(replay.history.redoCount(), 4);
  replay.run({redoStep, redoStep, redoStep});
  EXPECT_EQ(replay.history.undoIndex(), 2);
  EXPECT_EQ(replay.mirrors[TitleUndo], std::u32string(51, U'x'));
  EXPECT_EQ(replay.history.undoCount(), 49);
  EXPECT_EQ(replay.undoAll().size(), 49u);
}

TEST(UndoHistory, TextsAreKeptToTheirCapacity) {
  UndoHistory history;
  const auto longText = longStr(std::u32string(UndoTextCapacity + 20, U'y'));
  history.pushUndo(CrawlUndo, 0, 0, longText.data(), nullptr);
  EXPECT_EQ(fromLongStr(history.pullUndo().longStr()).size(), size_t(UndoTextCapacity));
  EXPECT_EQ(fromLongStr(history.pullRedo().longStr()), U"");
}

TEST(UndoHistory, ResetEmptiesEverything) {
  Replay replay;
  replay.run({type(TitleUndo, U"a"), save, type(CrawlUndo, U"b"), undoStep});
  replay.history.resetUndoArray();
  EXPECT_EQ(replay.history.undoCount(), 0);
  EXPECT_EQ(replay.history.redoCount(), 0);
  EXPECT_FALSE(replay.history.lastUndoActionHasSaveAfter());
  EXPECT_EQ(replay.history.pullRedo().kind, NoUndo);
  // A fresh typing run cannot merge into anything left over.
  replay.run({type(TitleUndo, U"ab")});
  EXPECT_EQ(replay.undoAll(), (std::vector<Pulled>{{TitleUndo, 0, U"a"}}));
}

}  // namespace
}  // namespace undo
