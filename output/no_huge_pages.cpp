#include "output/no_huge_pages.h"

#include <sys/prctl.h>

#include <mutex>

namespace video {

namespace {

std::mutex Lock;
int Holders = 0;
bool TurnedOff = false;  // by the first holder, so the last turns them on again

}  // namespace

NoHugePages::NoHugePages() {
  std::lock_guard<std::mutex> hold(Lock);
  if (Holders++ == 0)
    TurnedOff = prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 0 &&
                prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) == 0;
}

NoHugePages::~NoHugePages() {
  std::lock_guard<std::mutex> hold(Lock);
  if (--Holders == 0 && TurnedOff) {
    prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    TurnedOff = false;
  }
}

bool NoHugePages::off() { return prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1; }

}  // namespace video
