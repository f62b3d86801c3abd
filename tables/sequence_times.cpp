// The built-in timeline: stage durations in seconds, stored exactly as
// designed (five decimals, so 2.79167 and not 67/24: the frame counts depend
// on it), each followed by its own index for the table check.
#include "core/timeline.h"

namespace timeline {

double SequenceTimes[StageCount][2] = {
    {2.79167, 0},  {0.79167, 1},  {5.5, 2},      {0.79167, 3},  {0.25, 4},     {0.45833, 5},
    {1.41667, 6},  {2.16667, 7},  {1.25, 8},     {0.83333, 9},  {1.625, 10},   {3.70833, 11},
    {0.83333, 12}, {3.04167, 13}, {0.83333, 14}, {2.625, 15},   {10.875, 16},  {0.58333, 17},
    {0.70833, 18}, {50, 19},      {23, 20},      {2.29167, 21}, {1, 22},       {0, 23},
};
int32_t SequenceTimes_elementCount = sizeof(SequenceTimes) / sizeof(double);

}  // namespace timeline
