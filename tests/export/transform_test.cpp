/*
 * Checks matrix inversion and multiplication on 16-element matrices that act on row vectors, with
 * the translation in elements 12 to 14. Tables of worked matrices go through the two functions and
 * the results are compared within a tolerance. Refusals and the sign of zero get exact checks
 * instead, as a tolerance would hide a difference there.
 */
#include "plugin/core/Transform.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tests/export/export_fixture.h"

namespace {

using Matrix = std::array<double, 16>;

Matrix diagonal(double a, double b, double c) {
  Matrix m = kIdentityTransform;
  m[0] = a;
  m[5] = b;
  m[10] = c;
  return m;
}

// EXPECT_NEAR does not stop the test, so one run reports every element that is off.
void expectNear(const Matrix& want, const double* got) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(want[i], got[i], 1e-12) << "element " << i;
}

struct InverseCase {
  const char* what;
  Matrix m;
  Matrix inverse;
};

TEST(InvertTransform, GivesTheInverseOfAffineMatrices) {
  // In the rotation case (10, 20, 30) turned by the inverse rotation is (20, -10, 30), and its
  // negation gives -20, 10, -30. In the non-uniform case the squared length of the first row, 4,
  // is the divisor: 2/4 = 0.5 and 1/4 = 0.25.
  const InverseCase cases[] = {
      {"identity", kIdentityTransform, kIdentityTransform},
      {"uniform scale", diagonal(2, 2, 2), diagonal(0.5, 0.5, 0.5)},
      {"translation", translationMatrix(10, 20, 30), translationMatrix(-10, -20, -30)},
      {"rotation about z then translation",
       {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1},
       {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -20, 10, -30, 1}},
      // The scale comes from the first row alone.
      {"non-uniform scale", diagonal(2, 1, 1), diagonal(0.5, 0.25, 0.25)},
      // The last column is never read.
      {"projective column ignored",
       {1, 0, 0, 7, 0, 1, 0, 8, 0, 0, 1, 9, 1, 2, 3, 5},
       translationMatrix(-1, -2, -3)},
  };
  for (const InverseCase& c : cases) {
    SCOPED_TRACE(c.what);
    double out[16];
    ASSERT_TRUE(invertTransform(c.m.data(), out));
    expectNear(c.inverse, out);
  }
}

TEST(InvertTransform, NullIsTheIdentity) {
  double out[16];
  // Filled with 42 so that a call returning true without writing would show.
  for (double& v : out) v = 42;
  ASSERT_TRUE(invertTransform(nullptr, out));
  expectNear(kIdentityTransform, out);
}

TEST(InvertTransform, RefusesAFirstRowTooShortAndLeavesOutAlone) {
  // Only the first three elements of the row count: the 5 in the fourth column does not save a row
  // of zeros, and a length of 1e-10 is still too short.
  const Matrix refused[] = {
      {0, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1},
      {1e-10, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
  };
  for (const Matrix& m : refused) {
    double out[16];
    for (int i = 0; i < 16; ++i) out[i] = i + 100;
    EXPECT_FALSE(invertTransform(m.data(), out));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(i + 100, out[i]);
  }
}

TEST(InvertTransform, UndoesARotationWithScaleAndTranslation) {
  const double c = std::cos(0.7) * 3, s = std::sin(0.7) * 3;
  const Matrix m = {c, 0, -s, 0, 0, 3, 0, 0, s, 0, c, 0, -4, 5.5, 12, 1};
  double inverse[16], product[16];
  ASSERT_TRUE(invertTransform(m.data(), inverse));
  expectNear(kIdentityTransform, multiplyTransforms(m.data(), product, inverse));
  expectNear(kIdentityTransform, multiplyTransforms(inverse, product, m.data()));
}

TEST(InvertTransform, TranslationOfZeroIsPositiveZero) {
  // A negated zero would be written as -0 in the scene text.
  const double c = std::cos(1.0), s = std::sin(1.0);
  const Matrix rotation = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double out[16];
  ASSERT_TRUE(invertTransform(rotation.data(), out));
  // EXPECT_NEAR takes -0 and 0 as equal, so the sign bit is tested directly.
  for (int i = 12; i < 15; ++i) EXPECT_FALSE(std::signbit(out[i])) << "element " << i;
}

struct ProductCase {
  const char* what;
  Matrix a, b, product;
};

TEST(MultiplyTransforms, AppliesTheLeftMatrixFirst) {
  Matrix scaledMoved = diagonal(2, 2, 2);
  scaledMoved[12] = 2;
  scaledMoved[13] = 4;
  scaledMoved[14] = 6;
  const Matrix rotZ = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The origin moved by (1, 2, 3) and then doubled lands on (2, 4, 6); doubled first, it lands on
  // (1, 2, 3). The full case shows that the fourth row and column take part: its first element is
  // 1*17 + 2*21 + 3*25 + 4*29 = 250.
  const ProductCase cases[] = {
      {"translation then scale", translationMatrix(1, 2, 3), diagonal(2, 2, 2), scaledMoved},
      {"scale then translation",
       diagonal(2, 2, 2),
       translationMatrix(1, 2, 3),
       {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}},
      {"translation then rotation",
       translationMatrix(1, 0, 0),
       rotZ,
       {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}},
      {"identity", kIdentityTransform, scaledMoved, scaledMoved},
      {"full rows and columns",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32},
       {250, 260, 270, 280, 618, 644, 670, 696, 986, 1028, 1070, 1112, 1354, 1412, 1470, 1528}},
  };
  for (const ProductCase& c : cases) {
    SCOPED_TRACE(c.what);
    double out[16];
    EXPECT_EQ(out, multiplyTransforms(c.a.data(), out, c.b.data()));
    expectNear(c.product, out);

    // The output may be the left operand itself, so the product must not read elements it has
    // already overwritten.
    Matrix inPlace = c.a;
    multiplyTransforms(inPlace.data(), inPlace.data(), c.b.data());
    expectNear(c.product, inPlace.data());
  }
}

}  // namespace
