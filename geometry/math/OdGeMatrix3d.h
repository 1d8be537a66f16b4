/*
 * Holds a 4x4 transform and declares the ways to build, combine, invert and test one. The
 * accessors read columns 0 to 2 as the images of the unit axes and column 3 as the place where the
 * origin lands. The plane operations come in pairs: a static function that returns a new matrix
 * and a setTo member that overwrites the object it is called on. Because points are columns, a
 * product applies its right factor first, so the order of factors matters wherever matrices are
 * chained.
 */
#pragma once
// 4x4 transformation matrix, row-major; points are column vectors (p' = M p), translation in column 3.

#include "geometry/math/OdGePoint3d.h"

// Planes are only passed by reference here, so declarations are enough; code that calls into a
// plane has to include its header.
class OdGePlanarEnt;
class OdGePlane;

// The object is nothing but 16 doubles, so copies are independent. The entries are public and
// nothing enforces an affine bottom row of 0 0 0 1; code that writes entries directly has to keep
// it.
class OdGeMatrix3d {
 public:
  // The first index is the row: a translation by (5, 0, 0) has its 5 in entry[0][3], not in
  // entry[3][0].
  double entry[4][4];

  OdGeMatrix3d() { setToIdentity(); }

  OdGeMatrix3d& setToIdentity();
  // Neither overload checks its indices; both must lie in 0 to 3.
  double operator()(int row, int column) const { return entry[row][column]; }
  double& operator()(int row, int column) { return entry[row][column]; }

  OdGeMatrix3d& makeTranslation(const OdGeVector3d& v);
  static OdGeMatrix3d makeTranslationMatrix(const OdGeVector3d& v);
  OdGeMatrix3d& setTranslation(const OdGeVector3d& v);
  // Reads column 3 as it stands, without dividing by entry[3][3], so the answer is the image of
  // the origin only while the bottom row is 0 0 0 1.
  OdGeVector3d translation() const { return OdGeVector3d(entry[0][3], entry[1][3], entry[2][3]); }
  // The axis accessors return columns unnormalised, so their lengths carry the scale: under a
  // scaling by 2 the x axis comes back with length 2. OdGeScaleFactors relies on this.
  OdGeVector3d axisX() const { return OdGeVector3d(entry[0][0], entry[1][0], entry[2][0]); }
  OdGeVector3d axisY() const { return OdGeVector3d(entry[0][1], entry[1][1], entry[2][1]); }
  OdGeVector3d axisZ() const { return OdGeVector3d(entry[0][2], entry[1][2], entry[2][2]); }
  OdGeMatrix3d& setFromAxes(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                            const OdGeVector3d& zAxis);
  void getAxes(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis, OdGeVector3d& zAxis) const;

  OdGeMatrix3d& setToUniformScaling(double factor, const OdGePoint3d& centre = geOriginPoint);
  static OdGeMatrix3d makeUniformScaling(double factor, const OdGePoint3d& centre = geOriginPoint);
  OdGeMatrix3d& setToScalingAbout(const OdGeVector3d& factors, const OdGePoint3d& centre = geOriginPoint);
  static OdGeMatrix3d makeAxisScaling(const OdGeVector3d& factors, const OdGePoint3d& centre = geOriginPoint);
  OdGeMatrix3d& makeRotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& centre = geOriginPoint);
  static OdGeMatrix3d makeRotationMatrix(double angle, const OdGeVector3d& axis,
                                         const OdGePoint3d& centre = geOriginPoint);
  OdGeMatrix3d& orthonormalFrameFrom(const OdGeVector3d& normal);
  static OdGeMatrix3d normalFrameToWorld(const OdGeVector3d& normal);
  OdGeMatrix3d& setToWorldToNormalFrame(const OdGeVector3d& normal);
  static OdGeMatrix3d worldToNormalFrame(const OdGeVector3d& normal);
  OdGeMatrix3d& setToPlaneFrame(const OdGePlanarEnt& plane);
  static OdGeMatrix3d planeFrameToWorld(const OdGePlanarEnt& plane);
  OdGeMatrix3d& setToWorldToPlaneFrame(const OdGePlanarEnt& plane);
  static OdGeMatrix3d worldToPlaneFrame(const OdGePlanarEnt& plane);
  static OdGeMatrix3d makeFrameToFrame(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromX,
                                       const OdGeVector3d& fromY, const OdGeVector3d& fromZ,
                                       const OdGePoint3d& toOrigin, const OdGeVector3d& toX, const OdGeVector3d& toY,
                                       const OdGeVector3d& toZ);
  OdGeMatrix3d& setToFrameToFrame(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromX, const OdGeVector3d& fromY,
                                  const OdGeVector3d& fromZ, const OdGePoint3d& toOrigin, const OdGeVector3d& toX,
                                  const OdGeVector3d& toY, const OdGeVector3d& toZ);
  // Takes the concrete plane class because the three constant coordinate planes are recognised by
  // address; a copy of one gives the same mirror by the longer route.
  static OdGeMatrix3d makeReflectionInPlane(const OdGePlane& plane);
  OdGeMatrix3d& setToReflectionInPlane(const OdGePlane& plane);
  static OdGeMatrix3d makeParallelProjection(const OdGePlanarEnt& plane, const OdGeVector3d& direction);
  // The direction must not lie in the plane, since its dot product with the plane's normal is a
  // divisor.
  OdGeMatrix3d& setToParallelProjection(const OdGePlanarEnt& plane, const OdGeVector3d& direction);

  // Products go through a temporary, so either operand may be this matrix.
  OdGeMatrix3d& assignProduct(const OdGeMatrix3d& left, const OdGeMatrix3d& right);
  OdGeMatrix3d operator*(const OdGeMatrix3d& other) const;
  OdGeMatrix3d& multiplyFromLeft(const OdGeMatrix3d& other);
  OdGeMatrix3d& multiplyFromRight(const OdGeMatrix3d& other);

  // Affine inverse; false (result untouched) when |det| of the 3x3 part is below the threshold.
  bool invertInto(OdGeMatrix3d& result, double determinantThreshold) const;
  // Reports 147 on a singular matrix; the result is then the identity.
  OdGeMatrix3d& inverted(OdGeMatrix3d& result) const;
  // A singular matrix yields the identity here, which the caller cannot tell from a real inverse;
  // call invertInto where the bool is needed.
  OdGeMatrix3d inverse() const {
    OdGeMatrix3d r;
    inverted(r);
    return r;
  }
  OdGeMatrix3d& invertInPlace();
  OdGeMatrix3d& transposedInto(OdGeMatrix3d& result) const;
  OdGeMatrix3d& transposeInPlace();

  double determinantOf3x3() const;
  double largestAxisScale() const;
  bool isEqualTo(const OdGeMatrix3d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  // Equality is within a tolerance and so not transitive: a may equal b and b equal c while a
  // differs from c. Do not use it for hashing or as a sorting key.
  bool operator==(const OdGeMatrix3d& other) const { return isEqualTo(other, geDefaultTolerance); }
  bool operator!=(const OdGeMatrix3d& other) const { return !isEqualTo(other, geDefaultTolerance); }
  bool hasPerspective(const OdGeTolerance& tol = geDefaultTolerance) const;
  bool hasDegenerateAxes(const OdGeTolerance& tol = geDefaultTolerance) const;
  bool hasPerpendicularAxes(const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isOrthogonalUniformScale(const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGeMatrix3d& snapSmallEntriesToZero(const OdGeTolerance& tol = geDefaultTolerance);

  static OdGeVector3d transformVector(const OdGeMatrix3d& m, const OdGeVector3d& v);
  static OdGePoint3d transformPoint(const OdGeMatrix3d& m, const OdGePoint3d& p);
};

extern const OdGeMatrix3d geIdentityMatrix;
