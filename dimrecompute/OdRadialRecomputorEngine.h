#pragma once
// The layout of radial and diametric dimensions: whether text and arrowheads sit inside or outside
// the circle, where the text goes (at its default place, at the end of a stored leader length, or
// where the user put it), which way each arrowhead points, and the line pieces of the block: the
// radial segments, the tails beyond arrowheads, the landing and the extension arc.
//
// dimLinePoint1 is the centre (radial) or the far chord point (diametric), dimLinePoint2 the chord
// point. The chord arrowhead sits at dimLineStart along arrowDirection1 and follows flipArrow1;
// the far one at dimLineEnd along arrowDirection2 and follows flipArrow2.

#include "dimrecompute/OdRecomputorEngine.h"
#include "platform/Turn.h"

// The extension arc that carries the dimensioned arc from start to end (about centre, radius r)
// on to a chord point beyond its ends, by the extension and after the offset; false when the
// chord point lies on the arc or the arc has no sweep.
bool extensionArcToChord(const OdGePoint3d& centre, double r, const OdGePoint3d& chord, double start, double end,
                         double extension, double offset, double& arcStart, double& arcEnd);

class OdRadialRecomputorEngine : public OdRecomputorEngine {
 public:
  OdRadialRecomputorEngine();

  void applyTextMovement(int rule, double arrowRoom, double unused) override;
  void moveWithDimensionLine(double unused) override;
  void moveFreely(double unused) override;

  void computeCircleCenter();
  void computeTextDirection();
  bool isRadialNearHorizontal() const;
  void computeArrowDirections();
  bool arrowsOutside() const { return !arrowsInside; }
  void decideFarArrow(bool textOutsideForcesLine);
  bool needsTextOffset() const;
  double horizontalTextOffset();
  void applyTextOffset();
  int intersectTextBox(OdGePoint3d& first, OdGePoint3d& second, bool useDimLine);
  double textSpanAlongRadius();
  bool checkTextClearsArrows();
  void computeRadialSegments();
  void computeTails();
  void computeFlipTail();
  bool computeExtensionArc(double startAngle, double endAngle, double extension, double offset);

  // Text at its default place.
  void decideFit(int textMovementValue, int fitModeValue, bool forceInside, bool textOutsideForcesLine);
  void placeTextDefault();
  void buildDefaultLines();

  // Text the user placed, or a stored leader length.
  void textPositionFromLeader();
  void classifyTextPosition(int textMovementValue);
  void placeUserText(int textMovementValue);
  void placeFreeText();

  OdGePoint3d circleCenter;
  double circleRadius = 0.0;
  OdGePoint3d placedTextPosition;
  bool isRadial = true;
  OdGePoint3d chordTailStart, chordTailEnd;
  bool hasChordTail = false;
  bool drawRadialLine = false;
  double leaderLength = 0.0;
  OdGePoint3d farTailStart, farTailEnd;
  bool hasFarTail = false;
  OdGePoint3d flipTailStart, flipTailEnd;
  bool hasFlipTail = false;
  OdGeVector3d radialDirection{1.0, 0.0, 0.0};
  bool textOffsetApplied = false;
  bool drawFarArrow = false;
  bool textNearFarPoint = false;
  OdInt16 fitMode = 3;
  bool forceTextInside = false;
  OdInt16 textMovement = 0;
  double extensionArcStartAngle = 0.0;
  double extensionArcEndAngle = 0.0;
  bool textOnRadialLine = false;

 private:
  bool textBoxEmpty() const { return !isValidBox(primaryTextBox); }
  // A chord tail beyond the chord arrowhead, of the given length along the radial direction.
  void setChordTail(double length);
  // +1 when v makes at most a right angle with the horizontal axis, else -1.
  double sideOf(const OdGeVector3d& v) const;
  // The foot of the perpendicular from p on the line through the two definition points.
  bool footOnRadialLine(const OdGePoint3d& p, OdGePoint3d& foot) const;
};

// The layout of a large radial (jogged) dimension: the line from the override centre through the
// jog to the chord point, the text beside it and the extension arc.
class OdRadialLargeRecomputorEngine : public OdRecomputorEngine {
 public:
  void transformPoints(const OdGeMatrix3d& toPlane) override;

  void computeJogGeometry();
  void computeLargeTextDirection();
  void applyLargeTextOffset(int textMovementValue);
  void placeLargeTextDefault(int textMovementValue);
  void splitLeaderAtText();
  bool computeLargeExtensionArc(double startAngle, double endAngle, double extension, double offset);

  OdGePoint3d centerPoint, chordPoint, overrideCenter, jogPoint;
  OdGePoint3d arrowTailPoint;
  OdGePoint3d jogStart, jogEnd;
  double jogAngle = std::numbers::pi / 2;
  bool leaderSplit = false;
  OdGePoint3d splitFarPoint, splitNearPoint;
  OdGeVector3d leaderDirection{1.0, 0.0, 0.0};
  double extensionArcStartAngle = 0.0;
  double extensionArcEndAngle = 0.0;
  OdInt16 splitKind = 0;
};
