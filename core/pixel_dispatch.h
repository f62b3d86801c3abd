// Chooses the pixel function the workers call, from what is being drawn
// (WhichPreview), the render stage and the film-company sub-pass. Stages
// without a pixel function get none: the row buffer keeps what it holds.
#pragma once
#include "core/pixel_scratch.h"

PixelFunction selectPixelFunction();

// True in the film-company sub-passes that blur rows (1) or columns (2)
// instead of drawing raster spans; 0 otherwise.
int blurSubPass();

// When set, used instead of every stage's pixel function (tests and benchmarks).
inline PixelFunction PixelFunctionOverride = nullptr;
