#pragma once
// The layout of the angular dimensions: the dimension arc and its ends, the arrowheads and the way
// they point, the short arc pieces beyond arrowheads that sit outside, the fit of text and
// arrowheads inside the arc, and where the text goes (on the arc, beside it, beyond an end, on the
// bisector or where the user put it). Angles are counter-clockwise about Z, in the plane.

#include <vector>

#include "dimrecompute/OdRecomputorEngine.h"

// A piece of the dimension circle, counter-clockwise from start to end (end may pass 2 pi).
struct OdDimArcPiece {
  double start = 0.0;
  double end = 0.0;
};

class OdAngularRecomputorEngine : public OdRecomputorEngine {
 public:
  void transformPoints(const OdGeMatrix3d& toPlane) override;
  void setInputs(double arrow1, double arrow2, double space, bool flip1, bool flip2) override;
  void moveWithDimensionLine(double arrowSpaceValue) override;
  void moveWithLeader(double landing, double extension) override;
  void moveFreely(double extension) override;
  virtual OdGeVector3d arcMidDirection() const { return midDirection; }
  virtual void orientArc();
  virtual double measuredValue() { return 0.0; }
  virtual void computeArcGeometry() {}
  virtual void computeDirections() {}
  virtual void placeText(double extensionOvershoot);
  virtual void applyVerticalPlacement();

  void updateArrowSides();
  void computeEndAngles();
  void computeArrowDirections();
  void trimArcForArrows();
  void computeOutsideArcs(double arrowSize, bool suppressOutside);
  void computeTextSpan();
  void fitArcToText();
  void repositionArcPoint();
  void checkArrowsAgainstText();
  // The text frame (with gaps) as placed, turned by textAngleOffset about textCenter: lower left,
  // upper left, upper right, lower right.
  void frameCorners(OdGePoint3d corners[4]);
  void measureAngularFit(bool testText, bool testArrows, bool withGap);
  void resolveAngularFit(int fitMode, bool forceInside);
  void placeTextDefault(int textMovement, double extensionOvershoot);
  void placeTextOutsideEnd();
  void placeTextOutsideArrow();
  void placeTextBeyondArcEnd(double offset, double angle);
  void placeTextOnBisector(int textMovement);
  void splitArcAtText(bool withFrame);
  void collectComplementCrossings(std::vector<OdGePoint3d>& points);
  bool extendArcToText(int textMovement);

  OdGePoint3d givenCenter;
  OdGePoint3d arcCenter;
  OdGePoint3d dimensionArcPoint;
  OdGePoint3d arcMiddle;
  OdGeVector3d midDirection{0.0, 1.0, 0.0};
  double startAngle = 0.0;
  double endAngle = 0.0;
  double textCutAngle1 = 0.0;
  double textCutAngle2 = 0.0;
  double drawStartAngle = 0.0;
  double drawEndAngle = 0.0;
  double sweepAngle = 0.0;
  double arcRadius = 0.0;
  double measuredRadius = 0.0;
  double textSpanStart = 0.0;
  double textSpanEnd = 0.0;
  double arrowAngle1 = 0.0;
  double arrowAngle2 = 0.0;
  double gapAngle = 0.0;
  OdDimArcPiece outsideArc1;
  OdDimArcPiece outsideArc2;
  bool hasOutsideArc1 = false;
  bool hasOutsideArc2 = false;
  double textArcStart = 0.0;
  double textArcEnd = 0.0;

 protected:
  void makeTextReadable();
  void extendExtensionLineUnderText();
  bool textClearsExtensionLines(const OdGePoint3d& p1, const OdGePoint3d& p2);
  // The frame's edges against the circle between two angles (counter-clockwise).
  void frameCrossings(std::vector<OdGePoint3d>& out, double from, double to);
  void placeTextOver(double extensionOvershoot, bool reverseWhenOutside1, bool reverseWhenOutside2);
  void placeTextAlongArc();
  // DIMJUST 1 and 2: the text beside the second or the first extension line; w is half its width.
  void placeTextBeside(double w);
  // The directions toward the two extension points; a missing one is the other turned past the arc
  // point by the factor times the angle to it.
  void directionsFromPoints(double firstFactor, double secondFactor);
  bool chordCrossesText();
};

class Od3PointAngularRecomputorEngine : public OdAngularRecomputorEngine {
 public:
  double measuredValue() override;
  void computeArcGeometry() override;
  void computeDirections() override;
  void placeText(double extensionOvershoot) override;
};

// The arc-length symbol as a piece of a circle in the plane.
struct OdDimSymbolArc {
  OdGePoint3d centre;
  double radius = 0.0;
  double start = 0.0;
  double end = 0.0;
};

class OdArcLenRecomputorEngine : public OdAngularRecomputorEngine {
 public:
  void measurePrimaryText(OdDbMText* text, bool force) override;
  void measureSecondaryText(OdDbMText* label, OdDbMText* rate, bool force) override;
  void computeTextFrame(bool withSymbol) override;
  OdGeVector3d arcMidDirection() const override;
  double measuredValue() override;
  void computeArcGeometry() override;
  void computeDirections() override;
  void placeText(double extensionOvershoot) override;

  void buildArcSymbol();
  void alignArcSymbolToText(OdDbMText* text);

  OdInt16 arcSymbolPlacement = 2;
  OdDimSymbolArc arcSymbol;
};

class Od2LineAngularRecomputorEngine : public Od3PointAngularRecomputorEngine {
 public:
  void computeDirections() override;
  void placeText(double extensionOvershoot) override;

  bool lineExtension1 = true;
  bool lineExtension2 = true;
  bool sidesSwapped = false;
};
