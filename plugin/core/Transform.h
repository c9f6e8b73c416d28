#pragma once
// The system's placement, Transform: 4x4 doubles, row-major, row-vector convention (a point p is
// carried to p x M), translation in elements 12, 13 and 14. The host's matrices are laid out the
// same way.

#include <array>

#include "platform/toolkit/toolkit.h"

using Transform = std::array<double, 16>;

constexpr Transform kIdentityTransform = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// ---- Arithmetic ----

// The inverse of a rotation with a uniform scale and a translation. A null m gives the identity.
// Returns false, leaving out untouched, when m's first row is too short to give the scale.
// Elements 3, 7, 11 and 15 of m are not read: the matrix is taken as affine.
bool invertTransform(const double* m, double out[16]);

// out = a x b (a applied first, then b); returns out. out may be a, never b.
double* multiplyTransforms(const double a[16], double out[16], const double b[16]);

// ---- The host's matrices ----

// The host's matrix, element by element.
Transform transformOf(const ProMatrix matrix);

// The placement of the component at the end of path in the coordinates of the path's owner; the
// identity when the host cannot give it.
Transform componentTransform(ProAsmcomppath path);
