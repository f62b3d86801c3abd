// The film-company logo as the render driver sees it: the sub-pass counter
// of stage 5's first frame, the fade, the blur line counters, the letters as
// laid out for the workers, and the prepare, marking and pixel operations.
//
// Sub-passes of stage 5's first frame (FilmCoRenderMode): 0 the name, frill
// and bow in green; 1, 2 blurred; 3 the suffix added; 4, 5 blurred less;
// 6 the suffix pale green; 7, 8 blurred again (8 doubles the glow); 9 the bow
// as a double line; 10 black letters with green outline rings (saved as the
// green image); 11 blue brushed metal; 12 orange; 13 yellow; 14 composition
// of the four images with sparkles, which every later frame repeats.
//
// Written by the main thread while no worker runs; BlurRow and BlurCol are
// taken by the workers under RenderLock.
#pragma once
#include <cstdint>
#include <vector>

#include "core/message.h"
#include "core/pixel_scratch.h"
#include "stages/filmco/film_co_glow.h"
#include "stages/filmco/film_co_outline.h"
#include "stages/filmco/film_co_sparkles.h"

namespace filmco {

inline double FilmCoFade = 0;
inline int32_t FilmCoRenderMode = 0;  // sub-pass of stage 5, 0..14
inline int32_t BlurRow = 0;           // under RenderLock while workers run
inline int32_t BlurCol = 0;

// One laid-out character for the workers; spaces are kept (they advance
// the node id) but draw nothing.
struct FilmCoDrawnLetter {
  bool draws = false;
  FilmCoLetter letter;
  double low = 0;              // name letters: lowest point of the cell's arc
  FilmCoLetterPieces pieces;   // name letters: for the outline rings
};
inline std::vector<FilmCoDrawnLetter> FilmCoNameLetters, FilmCoSuffixLetters;
// How far from a name letter its outline rings reach, in screen units.
constexpr double RingReach = 0.0133;
inline double FilmCoFrillX = 0;
inline bool FilmCoHasFrill = false;

// Radii and bell curves for the strength (1, 0.7 or 0.15), then the layout
// of both texts and the letters the workers draw.
void prepareToDrawFilmCoImage(double strength);
// Marks the logo's band plus the glow's reach in the raster layers.
void forceRasterFilmCo(bool low, bool high);

// The pixel functions: the full render's passes (FilmCoRenderMode, the
// render stage) and the live preview.
void drawFilmCoPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x, int32_t y,
                     PixelScratch& scratch);
void drawFilmCoPreviewPixel(unsigned char* r, unsigned char* g, unsigned char* b, int32_t x,
                            int32_t y, PixelScratch& scratch);

// Called after each of sub-passes 0 to 13 has been drawn, before the next
// begins (tests watch the build-up through it). Main thread.
inline void (*FilmCoSubPassDone)(int32_t pass) = nullptr;

}  // namespace filmco
