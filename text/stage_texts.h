// The stage copies of the seven texts: what the stages lay out and draw,
// copied from the controls on every refresh. Written by the main thread only
// while no worker runs; read by the workers without locks.
#pragma once
#include <cstdint>

#include "text/long_string.h"

namespace texts {

inline int32_t DistributorText[text::DistributorCapacity + 1] = {};
inline int32_t DistInfoText[text::DistInfoCapacity + 1] = {};
inline int32_t FilmCoText[text::FilmCoCapacity + 1] = {};
inline int32_t FilmCoIncText[text::FilmCoIncCapacity + 1] = {};
inline int32_t IntroText[text::IntroCapacity + 1] = {};
inline int32_t TitleText[text::TitleCapacity + 1] = {};
inline int32_t CrawlText[text::CrawlCapacity + 1] = {};

}  // namespace texts
