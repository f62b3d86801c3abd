/*
 * Keeps changes in a fixed ring in which one index separates the undoable entries behind it from
 * the redoable ones ahead. pushUndo writes at the index, pullUndo moves it back and pullRedo
 * forward; pulled entries stay in their slots, so the other direction can read them again.
 */
#include "app/undo_history.h"

#include <algorithm>

namespace undo {

namespace {

// The result ends in 0 even for a null or cut text, so it can be compared and handed out as a long
// string.
std::vector<int32_t> keep(const int32_t* text) {
  std::vector<int32_t> copy;
  if (text)
    for (; *text != 0 && int32_t(copy.size()) < UndoTextCapacity; ++text) copy.push_back(*text);
  copy.push_back(0);
  return copy;
}

}  // namespace

void UndoHistory::pushUndo(int16_t kind, int16_t valueBefore, int16_t valueAfter,
                           const int32_t* before, const int32_t* after) {
  std::vector<int32_t> beforeText = keep(before);
  std::vector<int32_t> afterText = keep(after);
  // Typing "a" and then "ab" leaves one entry from "" to "ab". Returning to "" gets its own entry,
  // since merging would leave one that changes nothing.
  if (UndoCount > 0 && valueBefore == 0 && valueAfter == 0) {
    Entry& previous = Undo[newest()];
    if (previous.kind == kind && previous.valueBefore == 0 && previous.valueAfter == 0 &&
        !previous.saveMarker && previous.after == beforeText &&
        previous.before != afterText) {
      previous.after = std::move(afterText);
      // A merged edit is a new change too: redoing an older one would lose it.
      RedoCount = 0;
      return;
    }
  }
  Entry& entry = Undo[UndoIndex];
  entry.kind = kind;
  entry.valueBefore = valueBefore;
  entry.valueAfter = valueAfter;
  entry.saveMarker = false;
  entry.before = std::move(beforeText);
  entry.after = std::move(afterText);
  UndoIndex = UndoIndex + 1 == UndoSlots ? 0 : UndoIndex + 1;
  RedoCount = 0;
  // With 50 entries held, the slot just written was the oldest one's, so the count stays at 50.
  UndoCount = std::min<int16_t>(UndoCount + 1, UndoSlots);
}

PulledChange UndoHistory::pullUndo() {
  if (UndoCount == 0) return {};
  UndoCount--;
  RedoCount++;
  UndoIndex = newest();
  const Entry& entry = Undo[UndoIndex];
  return {entry.kind, entry.valueBefore, entry.before};
}

PulledChange UndoHistory::pullRedo() {
  if (RedoCount == 0) return {};
  const Entry& entry = Undo[UndoIndex];
  PulledChange change{entry.kind, entry.valueAfter, entry.after};
  UndoCount++;
  RedoCount--;
  UndoIndex = UndoIndex + 1 == UndoSlots ? 0 : UndoIndex + 1;
  return change;
}

void UndoHistory::pushSaveMarkerOntoUndoArray() {
  if (UndoCount > 0) Undo[newest()].saveMarker = true;
}

bool UndoHistory::lastUndoActionHasSaveAfter() const {
  return UndoCount > 0 && Undo[newest()].saveMarker;
}

void UndoHistory::resetUndoArray() {
  for (Entry& entry : Undo) entry = Entry();
  UndoIndex = UndoCount = RedoCount = 0;
}

}  // namespace undo
