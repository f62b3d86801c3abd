// Where the tower picture stands in the logo: a box at the lower right of the
// screen, in front of the beams and the monument. Its lamp head is where the
// steady searchlight (lamp 3) starts. Screen units.
#pragma once
#include <cstdint>

namespace distributor {

constexpr double TowerLeft = 0.513333;
constexpr double TowerRight = 0.61;
constexpr double TowerBottom = -0.397324;
constexpr double TowerTop = -0.178991;
constexpr double TowerHeight = 0.218333;  // TowerTop - TowerBottom as designed

// The tower picture's pixel under screen point (x, y), row 0 at the top;
// false outside the tower box or the picture.
bool towerPixelAt(double x, double y, int32_t& column, int32_t& row);

}  // namespace distributor
