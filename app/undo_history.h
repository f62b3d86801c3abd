// The undo history of the control window: a ring of the last 50 changes
// (typing, preset choices, the automatic-starfield switch). Uninterrupted
// typing in one control merges into one entry; a save marks the newest entry
// so that undoing past it can be questioned. The controller records and
// restores; this class only keeps the ring. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace undo {

// What an entry belongs to; the values are stable (0 is never stored).
enum UndoKind : int16_t {
  NoUndo = 0,
  DistributorUndo = 1,
  DistInfoUndo = 2,
  FilmCoUndo = 3,
  FilmCoIncUndo = 4,
  IntroUndo = 5,
  TitleUndo = 6,
  CrawlUndo = 7,
  ScreenSizeUndo = 8,  // values: rows; before text: "width|height|heightUsed"
  WidthUndo = 9,
  HeightUndo = 10,
  HeightUsedUndo = 11,
  FrameRateChoiceUndo = 12,  // values: rows; before text: the rate field's
  FrameRateUndo = 13,
  DestinationUndo = 14,
  StarfieldAutoUndo = 15,  // values: switch states 0 or 1
  StarfieldUndo = 16,
};

constexpr int UndoSlots = 50;
// Texts are kept to this many code points.
constexpr int32_t UndoTextCapacity = 5000;

// What pullUndo and pullRedo hand back: the kind (NoUndo when there was
// nothing), the value and the text to put back (a long string).
struct PulledChange {
  int16_t kind = NoUndo;
  int16_t value = 0;
  std::vector<int32_t> text = {0};

  const int32_t* longStr() const { return text.data(); }
};

class UndoHistory {
 public:
  // Records a change; absent texts count as empty. A typed change (both
  // values 0) continues the newest entry when that entry has the same kind,
  // no values, no save marker, ends where this change starts and this change
  // does not bring the text back to where that entry started. Any recorded
  // change, merged or not, drops what could be redone.
  void pushUndo(int16_t kind, int16_t valueBefore, int16_t valueAfter, const int32_t* before,
                const int32_t* after);
  // Steps back: the newest undoable entry's kind, value before, before text.
  PulledChange pullUndo();
  // Steps forward: the next redoable entry's kind, value after, after text.
  PulledChange pullRedo();

  // The project was saved after the newest undoable entry.
  void pushSaveMarkerOntoUndoArray();
  bool lastUndoActionHasSaveAfter() const;
  void resetUndoArray();

  int16_t undoCount() const { return UndoCount; }
  int16_t redoCount() const { return RedoCount; }
  int16_t undoIndex() const { return UndoIndex; }

 private:
  struct Entry {
    int16_t kind = NoUndo;
    int16_t valueBefore = 0;
    int16_t valueAfter = 0;
    bool saveMarker = false;
    std::vector<int32_t> before = {0};  // long strings, terminator included
    std::vector<int32_t> after = {0};
  };

  int16_t newest() const { return UndoIndex == 0 ? UndoSlots - 1 : UndoIndex - 1; }

  std::array<Entry, UndoSlots> Undo;
  int16_t UndoIndex = 0;  // where the next new entry goes
  int16_t UndoCount = 0;  // entries before UndoIndex (wrapping) that can be undone
  int16_t RedoCount = 0;  // entries from UndoIndex on that can be redone
};

}  // namespace undo
