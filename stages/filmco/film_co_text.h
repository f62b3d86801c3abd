// The film-company logo's two texts as the user typed them, made ready for
// the layout: the company name (in capitals) and the suffix line under it.
// Both live in text/stage_texts.h (texts::FilmCoText, texts::FilmCoIncText);
// the main thread prepares them while no worker draws the logo.
#pragma once
#include <cstdint>

namespace filmco {

// Normalises a name in place: typographic quotes, single inner spaces and no
// outer ones, at least one character (the placeholder for an empty text),
// capitals.
void prepFilmCoText(int32_t* text);

// The same for the suffix, which keeps its case.
void prepFilmCoIncText(int32_t* text);

}  // namespace filmco
