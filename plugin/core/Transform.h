#pragma once
// A placement: 4x4 doubles, row-major, row-vector convention, translation in elements 12 to 14.

#include <array>

using Transform = std::array<double, 16>;

constexpr Transform kIdentityTransform = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
