// The player's time display: minutes:seconds:frames of a frame number, the
// frames counted within their second ("01:02:05" is frame 5 after the 62nd
// second). At a fractional rate (29.97) a second starts at the first frame
// whose time has reached it.
#pragma once
#include <cstdint>
#include <string>

std::string formatTimecode(int64_t frame, double framesPerSecond);
