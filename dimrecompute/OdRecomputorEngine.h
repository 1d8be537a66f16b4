#pragma once
// The state every dimension layout shares: text justification and gap, arrowhead sizes, the input
// points, the text boxes and frame, the fit inputs and their decision by DIMATFIT, the text
// position and direction, the lines the layout produces, and the plane's axes. Every coordinate is
// in the dimension's plane. A builder keeps one on its stack for one rebuild.

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/base/OdTypes.h"

class OdDbMText;

class OdRecomputorEngine {
 public:
  OdRecomputorEngine();
  virtual ~OdRecomputorEngine() = default;

  // Virtual operations, in their fixed order.
  // dimLinePoint1 and dimLinePoint2 into the plane, z 0.
  virtual void transformPoints(const OdGeMatrix3d& toPlane);
  virtual void setInputs(double arrow1, double arrow2, double space, bool flip1, bool flip2);
  // The text's own unrotated box; without force an earlier valid box stays.
  virtual void measurePrimaryText(OdDbMText* text, bool force);
  virtual void measureSecondaryText(OdDbMText* label, OdDbMText* rate, bool force);
  virtual void computeTextFrame(bool flag);
  // The length the text frame covers along the dimension line.
  virtual double textFrameSpan();
  virtual double textHeight(bool withGaps);
  virtual double textWidth(bool withGaps);
  // DIMTMOVE 0, 1 and 2 go to the three movement operations.
  virtual void applyTextMovement(int rule, double a, double b);
  virtual void moveWithDimensionLine(double a);
  virtual void moveWithLeader(double a, double b);
  virtual void moveFreely(double b);

  void setTextInputs(OdInt16 justification, OdInt16 verticalPosition, double gap);
  void setInspectionInputs(bool label, bool rate, bool frameEnds);
  // The fit decision by DIMATFIT.
  void resolveTextPlacement(int fitMode);
  double totalTextWidth() const;
  double maxTextHeight() const;

  static bool isValidBox(const OdGeExtents3d& box);
  static OdGeExtents3d emptyBox();
  // The text's extents with its x direction along the X axis; false when it has none.
  static bool unrotatedExtents(OdDbMText* text, OdGeExtents3d& box);

  OdInt16 textJustification = 0;
  OdInt16 verticalTextPosition = 0;
  double textGap = 0.0;
  bool textFramed = false;
  double arrowSize1 = 0.0;
  double arrowSize2 = 0.0;
  double arrowSpace = 0.0;
  bool flipArrow1 = false;
  bool flipArrow2 = false;
  bool arrowInward1 = true;
  bool arrowInward2 = true;
  bool hasSecondTextBox = false;
  bool hasThirdTextBox = false;
  bool frameHasEnds = false;
  OdGePoint3d dimLinePoint1;
  OdGePoint3d dimLinePoint2;
  OdGePoint3d dimLineDirEnd;
  OdGePoint3d dimLineDirStart;
  OdGeVector3d direction1{1.0, 0.0, 0.0};
  OdGeVector3d direction2{1.0, 0.0, 0.0};
  OdGeVector3d arrowDirection1{1.0, 0.0, 0.0};
  OdGeVector3d arrowDirection2{1.0, 0.0, 0.0};
  OdGePoint3d dimLineStart;
  OdGePoint3d dimLineEnd;
  bool arrowsInside = true;
  bool textInside = true;
  bool allFitInside = false;
  bool textFits = false;
  bool textWiderThanArrows = true;
  bool arrowsFit = false;
  OdGePoint3d storedTextPosition;
  OdGePoint3d textCenter;
  OdGeVector3d textDirection{1.0, 0.0, 0.0};
  double textAngleOffset = 0.0;
  bool hasTextRotation = false;
  OdGeVector3d textUpDirection{0.0, 1.0, 0.0};
  OdGePoint3d labelPosition;
  OdGePoint3d ratePosition;
  bool splitLineAtText = true;
  OdGeExtents3d primaryTextBox;
  OdGeExtents3d textFrame;
  OdGeExtents3d secondTextBox;
  OdGeExtents3d thirdTextBox;
  bool textPositionGiven = false;
  OdGePoint3d landingEnd;
  OdGePoint3d landingStart;
  bool hasLanding = false;
  OdInt16 segmentCount = 2;
  OdGePoint3d leaderStart;
  OdGePoint3d leaderBend;
  OdGePoint3d leaderEnd;
  bool hasLeader = false;
  OdGeVector3d horizontalAxis{1.0, 0.0, 0.0};
  OdGeVector3d verticalAxis{0.0, 1.0, 0.0};
  bool textInsideHorizontal = false;
  bool textOutsideHorizontal = false;
  double textVerticalFactor = 0.0;
  bool textHorizontal = false;
  bool fixedTextSize = false;
  double secondTextHeight = 0.0;
  double fixedTextHeight = 0.0;
  double fixedTextWidth = 0.0;
};

// The angle a chord of length c subtends on a circle of radius r; pi for a radius of about 0.
double chordAngle(double c, double r);
