/*
 * Inverts and multiplies placements held as 16 doubles in a row, and brings the host's 4x4
 * matrices into that form.
 */
#include "plugin/core/Transform.h"

#include <algorithm>

// ---- Arithmetic ----

bool invertTransform(const double* m, double out[16]) {
  if (!m) {
    std::copy(kIdentityTransform.begin(), kIdentityTransform.end(), out);
    return true;
  }
  const double s = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
  if (1e-18 > s) return false;
  // With a uniform scale of 2, s is 4 and k is 0.25, so a diagonal 2 becomes 0.5: the transpose
  // times k undoes rotation and scale together.
  const double k = 1.0 / s;
  // m may be out, so take everything read before writing.
  double r[16];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[4 * i + j] = k * m[4 * j + i];
  r[3] = r[7] = r[11] = 0.0;
  r[15] = 1.0;
  // The negated translation carried through the inverted 3x3 block: scale 2 with an x shift of 6
  // gives -3.
  for (int j = 0; j < 3; ++j)
    r[12 + j] = 0.0 - m[4 * j] * m[12] * k - m[4 * j + 1] * m[13] * k - m[4 * j + 2] * m[14] * k;
  for (int i = 0; i < 16; ++i) out[i] = r[i];
  return true;
}

double* multiplyTransforms(const double a[16], double out[16], const double b[16]) {
  for (int i = 0; i < 4; ++i) {
    // Row i of a is held here before out's row i is written, so out may be a; b is read again for
    // every row.
    const double a0 = a[4 * i], a1 = a[4 * i + 1], a2 = a[4 * i + 2], a3 = a[4 * i + 3];
    for (int j = 0; j < 4; ++j)
      out[4 * i + j] = a0 * b[j] + a1 * b[4 + j] + a2 * b[8 + j] + a3 * b[12 + j];
  }
  return out;
}

// ---- The host's matrices ----

Transform transformOf(const ProMatrix matrix) {
  Transform transform;
  for (int i = 0; i < 16; ++i) transform[i] = matrix[i / 4][i % 4];
  return transform;
}

Transform componentTransform(ProAsmcomppath path) {
  // The host's status is not asked: a matrix it leaves alone stays the identity.
  ProMatrix matrix = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ProAsmcomppathTrfGet(&path, 1, matrix);
  return transformOf(matrix);
}
