#include "core/frame_output.h"

#include "core/frame_writer.h"

namespace output {

FrameOutput& frameOutput() { return TheFrameOutput ? *TheFrameOutput : bmp::frameWriter(); }

}  // namespace output
