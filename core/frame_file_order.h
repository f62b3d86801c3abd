// Frame files written on several threads but put into place in the order
// their frames were handed over, so that when one fails no frame after it is
// left on disk, whole or partial, and every frame before it is there.
#pragma once
#include <deque>
#include <utility>

#include "core/bmp_writer.h"
#include "core/message.h"

namespace bmp {

// Takes the written frames off the front of `inOrder`, each a record with
// `file`, `written`, `dropped` and `result` (its write's failure), while the
// first one is written: renames its file into place, or removes it when a
// frame before it failed (dropped). A failure drops every frame still behind
// it and is kept in `failure` unless one is already waiting there. Each
// frame taken off is passed to `taken`. Under the writer's lock.
template <typename Frame, typename Taken>
void renameInFrameOrder(std::deque<Frame*>& inOrder, Message& failure, Taken taken) {
  while (!inOrder.empty() && inOrder.front()->written) {
    Frame* frame = inOrder.front();
    inOrder.pop_front();
    Message result = std::exchange(frame->result, std::nullopt);
    if (frame->dropped) {
      if (!result) discardFrameFile(frame->file);
      result = std::nullopt;  // the failure before it is the one that counts
    } else if (!result) {
      result = renameFrameFile(frame->file);
    }
    if (result) {
      for (Frame* behind : inOrder) behind->dropped = true;
      if (!failure) failure = std::move(result);
    }
    taken(frame);
  }
}

}  // namespace bmp
