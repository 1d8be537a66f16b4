#pragma once
// The values of the dimension style variables that place a dimension's text and arrows, as the
// recomputors compare them (the variables are plain integers in the style and the overrides).

// DIMJUST: where the text sits along the dimension line.
enum OdDimJust : int {
  kDimJustCentered = 0,  // between the extension lines
  kDimJustBesideFirst = 1,  // next to the first extension line
  kDimJustBesideSecond = 2,  // next to the second extension line
  kDimJustOverFirst = 3,  // above the first extension line, along it
  kDimJustOverSecond = 4,  // above the second extension line, along it
};

inline bool isOverExtensionLine(int just) { return just == kDimJustOverFirst || just == kDimJustOverSecond; }

// DIMTAD: where the text sits across the dimension line.
enum OdDimTad : int {
  kDimTadCentered = 0,  // on the line, which it breaks
  kDimTadAbove = 1,
  kDimTadOutside = 2,  // on the side away from the defining points
  kDimTadJis = 3,  // by the Japanese standard
  kDimTadBelow = 4,
};

// DIMTMOVE: what follows text moved from its default place.
enum OdDimTmove : int {
  kDimTmoveWithLine = 0,  // the dimension line moves with the text
  kDimTmoveWithLeader = 1,  // a leader joins the text to the line
  kDimTmoveFree = 2,  // the text moves alone
};

// DIMATFIT: what goes outside the extension lines first when text and arrows do not fit.
enum OdDimAtfit : int {
  kDimAtfitBoth = 0,  // text and arrows together
  kDimAtfitArrowsFirst = 1,
  kDimAtfitTextFirst = 2,
  kDimAtfitBestFit = 3,  // whichever fits best
};

// DIMLUNIT: how a length is written (the units the measurement formatter takes).
enum OdDimLunit : int {
  kDimLunitScientific = 1,
  kDimLunitDecimal = 2,
  kDimLunitEngineering = 3,  // feet and decimal inches
  kDimLunitArchitectural = 4,  // feet and fractional inches
  kDimLunitFractional = 5,
  kDimLunitDesktop = 6,  // decimal, with the desktop's separators
  kDimLunitFractionalFlat = 7,  // fractional, never stacked
};

// DIMALTU: how an alternate length is written; its numbers differ from DIMLUNIT's.
enum OdDimAltu : int {
  kDimAltuDecimal = 2,
  kDimAltuArchitecturalStacked = 4,
  kDimAltuFractionalStacked = 5,
  kDimAltuArchitectural = 6,
  kDimAltuFractional = 7,
  kDimAltuDesktop = 8,
};

// DIMAUNIT: how an angle is written.
enum OdDimAunit : int {
  kDimAunitDegrees = 0,
  kDimAunitDegreesMinutesSeconds = 1,
  kDimAunitGradians = 2,
  kDimAunitRadians = 3,
  kDimAunitSurveyor = 4,  // written as decimal degrees
};

// DIMFRAC: how a fraction is stacked.
enum OdDimFrac : int {
  kDimFracHorizontal = 0,  // stacked over a horizontal bar
  kDimFracDiagonal = 1,  // stacked over a slanted bar
  kDimFracNotStacked = 2,  // written on one line
};

// DIMARCSYM: where an arc length's symbol goes.
enum OdDimArcSym : int {
  kDimArcSymBefore = 0,  // before the text
  kDimArcSymAbove = 1,  // above the text
  kDimArcSymNone = 2,
};

// The kind of dimension a recomputor makes, as the dimension's type code stores it.
enum OdDimTypeCode : int {
  kDimTypeRotated = 0,
  kDimTypeAligned = 1,
  kDimTypeAngular = 2,  // between two lines
  kDimTypeDiameter = 3,
  kDimTypeRadius = 4,
  kDimTypeAngular3Point = 5,
  kDimTypeOrdinate = 6,
  kDimTypeArcLength = 8,
  kDimTypeLargeRadius = 9,  // jogged
};
