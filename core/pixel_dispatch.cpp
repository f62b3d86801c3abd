#include "core/pixel_dispatch.h"

PixelFunction selectPixelFunction() { return nullptr; }
int blurSubPass() { return 0; }
