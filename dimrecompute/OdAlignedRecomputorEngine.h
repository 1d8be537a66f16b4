/*
 * Declares the layout engine for straight dimension lines on top of the general engine: it
 * overrides the point transform and the three text-move steps, and adds two virtual steps of its
 * own. Its steps mostly return nothing and hand results on through the engine's fields, so a step
 * sees whatever the steps before it left there. The outcome is read from the same public fields:
 * points, directions and flags that tell which optional lines exist. Calling the steps in another
 * order, or reusing an engine with old state, can therefore change a layout.
 */
#pragma once
// The layout of the linear dimensions (aligned and rotated): where the text goes, whether text and
// arrowheads fit between the extension lines, which way the arrowheads point, and which pieces of
// the dimension line are drawn, for text at its default place and for text the user placed.

#include <vector>

#include "dimrecompute/OdRecomputorEngine.h"

class OdAlignedRecomputorEngine : public OdRecomputorEngine {
 public:
  OdAlignedRecomputorEngine();

  void transformPoints(const OdGeMatrix3d& toPlane) override;
  void moveWithDimensionLine(double arrowSpaceValue) override;
  void moveWithLeader(double arrowSpaceValue, double extension) override;
  void moveFreely(double extension) override;
  // These two are introduced here rather than overridden, so a derived engine can replace them;
  // the non-virtual methods below cannot be replaced through a base pointer.
  virtual void placeTextInside(double extension);
  virtual void applyVerticalTextPosition();

  bool setupLinearGeometry(double obliqueAngle, bool hasRotation, double rotation);
  void fitTextAndArrows(int fitModeValue, bool forceInside);
  void measureFit(bool testText, bool testArrows, bool textInLine);
  void placeTextAutomatically(int rule, double extension);
  void placeTextOutside();
  void placeTextOutsideHorizontal();
  void placeTextOutsideAligned(double arrowLength);
  void placeTextAboveDimLine(int rule, double extension);
  void keepTextReadable();
  void computeTextUpDirection();
  double textOffsetDistance();
  double horizontalTextClearance();
  void extendExtLineUnderText();
  int intersectTextFrame(OdGePoint3d& first, OdGePoint3d& second, bool alongDimLine);
  double textRunAlongDimLine();
  double textRunAlongXAxis();
  void breakDimLineAtText();
  void computeArrowDirections();
  void computeDimLinePieces();
  void computeOuterLines(bool suppressOutside, double extension);
  void projectTextOntoDimLine();
  bool buildJog(OdGePoint3d& jogPosition, double heightFactor, std::vector<OdGePoint3d>& points, OdDbMText* secondText,
                bool sd1, bool sd2);
  void placeSecondTextLine(OdDbMText* second, std::vector<OdGePoint3d>& corners);
  void setLeaderToText(const OdGePoint3d& textSide, const OdGeVector3d& direction);

  // User-placed text.
  void classifyForDimLine();
  void moveDimLineToText(const OdGePoint3d& text);
  bool classifyForLeader(double extension);
  void classifyFreeText(double extension);
  void setLandingFromDimLine(const OdGePoint3d& end, double run);
  void setLeaderWithLanding(const OdGePoint3d& end, const OdGePoint3d& bend);

  // The starting 0.0 is a placeholder, not a measured run; the flag beside it starts false to tell
  // the two apart.
  double cachedTextRun = 0.0;
  bool cachedTextRunValid = false;
  OdGeVector3d leaderLandingDirection{1.0, 0.0, 0.0};
  bool dimLineAlongHorizontal = false;
  OdGePoint3d definitionPoint;
  OdGePoint3d dimLineMidpoint;
  OdGePoint3d innerLineStart, innerLineEnd;
  OdGePoint3d textGapStart, textGapEnd;
  OdGeVector3d dimLineDirection{1.0, 0.0, 0.0};
  OdGeVector3d extLineDirection{0.0, 1.0, 0.0};
  OdGePoint3d outerLine1Start, outerLine1End;
  // The flag, not the coordinates, says whether the pair of points above describes a line.
  bool hasOuterLine1 = false;
  OdGePoint3d outerLine2Start, outerLine2End;
  bool hasOuterLine2 = false;
  bool oneSideSuppressed = false;
  bool fitsWithText = true;
  bool hasJogRemainder = false;
  OdGePoint3d jogRemainderEnd, jogRemainderStart;
  bool textClearOfDimLine = false;
  OdInt32 fitMode = 0;
  bool textToFirstSide = false;

 private:
  double lineLength() const;
  bool isTextRotated() const;
  double frameX(const OdGePoint3d& p) const;
  double frameY(const OdGePoint3d& p) const;
  void arrowFitTest();
  void moveLineThrough(const OdGePoint3d& through);
  // Hands back a reference, so copy the point before changing whatever it may refer to.
  const OdGePoint3d& nearerEnd(const OdGePoint3d& p, bool& isEnd) const;
};
