#pragma once
// The values of the dimension style variables that place a dimension's text and arrows, as the
// recomputors compare them (the variables are plain integers in the style and the overrides).

// DIMJUST: where the text sits along the dimension line.
enum OdDimJust : int {
  kDimJustCentered = 0,      // between the extension lines
  kDimJustBesideFirst = 1,   // next to the first extension line
  kDimJustBesideSecond = 2,  // next to the second extension line
  kDimJustOverFirst = 3,     // above the first extension line, along it
  kDimJustOverSecond = 4,    // above the second extension line, along it
};

inline bool isOverExtensionLine(int just) { return just == kDimJustOverFirst || just == kDimJustOverSecond; }

// DIMTAD: where the text sits across the dimension line.
enum OdDimTad : int {
  kDimTadCentered = 0,  // on the line, which it breaks
  kDimTadAbove = 1,
  kDimTadOutside = 2,  // on the side away from the defining points
  kDimTadJis = 3,      // by the Japanese standard
  kDimTadBelow = 4,
};

// DIMTMOVE: what follows text moved from its default place.
enum OdDimTmove : int {
  kDimTmoveWithLine = 0,    // the dimension line moves with the text
  kDimTmoveWithLeader = 1,  // a leader joins the text to the line
  kDimTmoveFree = 2,        // the text moves alone
};

// DIMATFIT: what goes outside the extension lines first when text and arrows do not fit.
enum OdDimAtfit : int {
  kDimAtfitBoth = 0,  // text and arrows together
  kDimAtfitArrowsFirst = 1,
  kDimAtfitTextFirst = 2,
  kDimAtfitBestFit = 3,  // whichever fits best
};
