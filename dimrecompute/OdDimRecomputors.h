/*
 * Gives dimension kinds their own versions of the virtual steps of OdDimRecomputor: read the
 * dimension, measure it, build its entities, write the text position back. Measuring and building
 * receive the style but no dimension, so they work from the fields that loadFromDimension has to
 * fill first. Related kinds share code by inheritance: rotated extends aligned, two-line angular
 * extends three-point angular, and diametric extends radial. dimensionKindOf narrows the generic
 * dimension to the class a recomputor reads.
 */
#pragma once
// The recomputor of each dimension kind.

#include "dimrecompute/OdDimRecomputor.h"
#include "dimension/OdDbDimension.h"
#include "runtime/errors/OdError.h"

// The dimension as the kind a recomputor reads; OdError_NotThatKindOfClass for another class.
template <class T>
T* dimensionKindOf(OdDbDimension* dimension) {
  // A returned pointer is never null, so a caller can use it at once. A failed cast throws an
  // error built from the class found and the class wanted; the null test keeps a null dimension
  // from being dereferenced while that error is built.
  T* kind = odDbKindCast<T>(dimension);
  if (!kind) throw OdError_NotThatKindOfClass(dimension ? dimension->classDescriptor() : nullptr, T::desc());
  return kind;
}

// Aligned: the dimension line parallel to the line through the two extension line origins.
class OdAlignedDimRecomputor : public OdDimRecomputor {
 public:
  void loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void buildBlock(OdDimEntityArray& entities, OdDimStyle* style) override;
  void computeGeometry(OdDimStyle* style) override;
  void computeMeasurement(OdDimStyle* style) override;
  // The text without the paragraph break of "\X": the builder splits it itself.
  void prepareText(OdString& text, OdDimStyle* style) override;
  // The numbers returned by these overrides match OdDimTypeCode, here kDimTypeAligned. They are
  // written as plain literals, so a change in that enum must be repeated in the classes.
  OdUInt8 dimTypeCode() const override { return 1; }
  // The dimension line's end on the first extension line.
  virtual void dimLineEndOnFirstExtLine(OdGePoint3d& a, OdGePoint3d& b, OdGePoint3d& c, OdGePoint3d& d,
                                        const OdGePoint3d& q, const OdGePoint3d& p1, const OdGePoint3d& p2);

  OdGePoint3d firstExtensionPoint;
  OdGePoint3d secondExtensionPoint;
  double obliqueAngle = 0.0;
  bool jogSymbolShown = false;
  OdGePoint3d jogPosition;
  double jogHeightFactor = 5.0;

 protected:
  // Rotated dimensions run the same buildBlock as aligned ones, and this pair lets shared code
  // tell them apart. Override both together: a class that answers true here but keeps the angle of
  // 0.0 would report a rotation it does not have.
  virtual bool hasRotation() const { return false; }
  virtual double dimLineRotation() const { return 0.0; }
};

// Reuses the aligned points, buildBlock and prepareText, and replaces loading, storing, geometry
// and measurement. A change to the aligned buildBlock therefore changes rotated dimensions too.
class OdRotatedDimRecomputor : public OdAlignedDimRecomputor {
 public:
  void loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void computeGeometry(OdDimStyle* style) override;
  void computeMeasurement(OdDimStyle* style) override;
  OdUInt8 dimTypeCode() const override { return 0; }
  void dimLineEndOnFirstExtLine(OdGePoint3d& a, OdGePoint3d& b, OdGePoint3d& c, OdGePoint3d& d, const OdGePoint3d& q,
                                const OdGePoint3d& p1, const OdGePoint3d& p2) override;

  double rotationAngle = 0.0;

 protected:
  bool hasRotation() const override { return true; }
  double dimLineRotation() const override { return rotationAngle; }
};

class OdOrdinateDimRecomputor : public OdDimRecomputor {
 public:
  void loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void buildBlock(OdDimEntityArray& entities, OdDimStyle* style) override;
  void computeMeasurement(OdDimStyle* style) override;
  OdUInt8 dimTypeCode() const override { return 6; }

  OdGePoint3d featurePoint;
  OdGePoint3d leaderEndPoint;
  bool usesXAxis = false;
};

class Od3PointAngularDimRecomputor : public OdDimRecomputor {
 public:
  void loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void buildBlock(OdDimEntityArray& entities, OdDimStyle* style) override;
  void computeMeasurement(OdDimStyle* style) override;
  void prepareText(OdString& text, OdDimStyle* style) override;
  OdUInt8 dimTypeCode() const override { return 5; }
  // The base's formatToleranceText calls this virtual for the nominal value, both limits and the
  // deviations, so one override here governs how all of them are written.
  void formatMeasurementText(OdString& out, double value, int units, int precision, double roundoff,
                             int zeroSuppression, OdChar decimalSeparator, int fractionFormat, bool escapeSlash,
                             bool unstacked, double stackFactor) override;

  OdGePoint3d firstExtensionPoint;
  OdGePoint3d secondExtensionPoint;
  OdGePoint3d centerPoint;
  bool extensionArcOn = false;
};

// Inherits the formatting and preparing of angular text but keeps different points in the
// inherited fields. centerPoint holds a line start here and not the vertex, so base code that
// reads it as the centre cannot serve this class; loading, storing, measuring and building each
// have their own override.
class Od2LineAngularDimRecomputor : public Od3PointAngularDimRecomputor {
 public:
  void loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void buildBlock(OdDimEntityArray& entities, OdDimStyle* style) override;
  void computeMeasurement(OdDimStyle* style) override;
  OdUInt8 dimTypeCode() const override { return 2; }

  // Where the two lines meet, the two directions spanning the angle that holds the arc point, the
  // radius and how often the directions were exchanged.
  bool findAngleVertex(OdGePoint3d& vertex, OdGeVector3d& a, OdGeVector3d& b, double& radius, int& count) const;

  // The line points live in the inherited fields: first line start and end in the extension
  // points, second line start in the centre, second line end in the dimension line point.
  OdGePoint3d dimensionArcPoint;
};

class OdArcDimRecomputor : public OdDimRecomputor {
 public:
  void loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void buildBlock(OdDimEntityArray& entities, OdDimStyle* style) override;
  void computeMeasurement(OdDimStyle* style) override;
  OdUInt8 dimTypeCode() const override { return 8; }

  OdGePoint3d dimensionArcPoint;
  OdGePoint3d firstExtensionPoint;
  OdGePoint3d secondExtensionPoint;
  OdGePoint3d arcCenterPoint;
  bool partialArcFlag = false;
  double arcStartParameter = 0.0;
  double arcEndParameter = 0.0;
  bool leaderFlag = false;
  OdInt16 arcSymbolPlacement = 0;
};

class OdRadialDimRecomputor : public OdDimRecomputor {
 public:
  void loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void buildBlock(OdDimEntityArray& entities, OdDimStyle* style) override;
  void computeMeasurement(OdDimStyle* style) override;
  OdUInt8 dimTypeCode() const override { return 4; }
  // Replaces the base's way of joining value, tolerances and suffix, for radial text and by
  // inheritance for diametric text. buildDimensionText sends both the primary and the alternate
  // number through it.
  void formatToleranceText(OdString& out, bool limits, bool tolerance, double value, int units, double tm, double tp,
                           int toleranceZin, double toleranceFactor, int tolerancePrecision, double roundoff,
                           OdChar decimalSeparator, int fractionFormat, double textHeight, int zin, int precision,
                           const OdString& suffix) override;

  OdGePoint3d chordPoint;
  double leaderLength = 0.0;
  bool showsExtensionArc = false;
  double extensionArcStartAngle = 0.0;
  double extensionArcEndAngle = 0.0;
  bool leaderLengthDirty = false;
};

// Changes just the loading, the storing and the type code. Measuring, block building and tolerance
// text are the radial ones, so a difference between radius and diameter has to come from the
// loaded fields or from the virtual dimTypeCode.
class OdDiametricDimRecomputor : public OdRadialDimRecomputor {
 public:
  void loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  OdUInt8 dimTypeCode() const override { return 3; }
};

// Does not extend OdRadialDimRecomputor although both hold a chord point and an extension arc, so
// a change to the radial code does not reach this class. It declares no storeTextPosition, which
// leaves the base's version in force.
class OdRadialDimLargeRecomputor : public OdDimRecomputor {
 public:
  void loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) override;
  void buildBlock(OdDimEntityArray& entities, OdDimStyle* style) override;
  void computeMeasurement(OdDimStyle* style) override;
  OdUInt8 dimTypeCode() const override { return 9; }
  void formatToleranceText(OdString& out, bool limits, bool tolerance, double value, int units, double tm, double tp,
                           int toleranceZin, double toleranceFactor, int tolerancePrecision, double roundoff,
                           OdChar decimalSeparator, int fractionFormat, double textHeight, int zin, int precision,
                           const OdString& suffix) override;

  OdGePoint3d centerPoint;
  OdGePoint3d chordPoint;
  OdGePoint3d overrideCenter;
  OdGePoint3d jogPoint;
  double jogAngle = 0.0;
  bool showsExtensionArc = false;
  double extensionArcStartAngle = 0.0;
  double extensionArcEndAngle = 0.0;
};
