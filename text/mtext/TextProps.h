#pragma once
// One run of formatted text (MText contents, a text with field markers): a stretch of characters
// that share one set of formatting, or a marker for a line break, tab, paragraph or column end.
// Runs refer to characters by offset and count, into their own text or into the source string
// they were parsed from, so a copied run never points into another run's buffer.

#include <deque>

#include "geometry/OdGePoint3d.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/OdArray.h"
#include "runtime/OdString.h"

// The format of one paragraph, set by the \p codes.
struct MTextParagraphProps {
  double firstIndent = 0.0;
  double leftMargin = 0.0;
  double rightMargin = 0.0;
  double tabInterval = 0.0;
  OdArray<double> tabStops;
  bool extendedSyntax = false;
  int alignment = 0;  // 1 left, 2 centre, 3 right, 4 justified, 5 distributed
  double spaceBefore = 0.0;
  double spaceAfter = 0.0;
  int lineSpacingStyle = 0;  // 1 exactly, 2 at least, 3 multiple
  double lineSpacingFactor = 0.0;
  bool alignmentSet = false;
  bool spacingSet = false;
  bool lineSpacingSet = false;

  // The position of the tab stop after x.
  double nextTabStop(double x) const;
};

struct TextProps {
  // Formatting state.
  OdGiTextStyle style;
  OdGePoint3d location;
  OdString text;                 // the run's characters when they differ from the source
  OdUInt32 color = 0xC2000000u;  // true colour 0
  double layout[3] = {0.0, 0.0, 0.0};
  bool firstStackPart = false;
  bool secondStackPart = false;
  bool hasUnderline = false;
  bool hasOverline = false;
  bool hasStrikeThrough = false;
  OdGePoint3d underlineStart, underlineEnd;
  OdGePoint3d overlineStart, overlineEnd;
  OdGePoint3d strikeStart, strikeEnd;
  bool breakAfter = false;
  bool tab = false;
  bool paragraphEnd = false;
  bool columnBreak = false;
  bool inField = false;
  OdArray<OdGePoint3d> extra;
  OdUInt32 verticalAlignment = 0;

  // Measurement.
  double width = 0.0;
  double boxHeight = 0.0;
  double inkWidth = 0.0;
  double lineHeight = 0.0;
  double trailingBlankWidth = 0.0;
  OdGePoint3d boxMin, boxMax;
  double secondMinX = 0.0;
  double advance = 0.0;

  // Stack parts, as ranges of the run's own text.
  int stackTopStart = 0, stackTopLength = 0;
  int stackBottomStart = 0, stackBottomLength = 0;
  OdChar stackSeparator = 0;  // '/', '#' or '^'; 0 for unstacked runs
  double stackMetrics[11] = {};
  OdInt16 stackAlignChar = 0;
  double reserved = 0.0;

  bool lastPart = false;           // the run closes a part that a "%%v" ended
  bool stacked = false;
  bool propertiesChanged = false;  // formatting changed since the run before
  bool wideRun = false;            // one wide (CJK) character of its own
  OdUInt32 endMark = 0;

  // The run's characters: in its own text when ownText is set, else in the source string. A
  // negative start means the run has no start yet.
  bool ownText = false;
  int textStart = -1;
  int textLength = 0;
  // The raw stretch of the source (format codes included) that the run stands for.
  int spanStart = -1;
  int spanLength = 0;

  double decoration[6] = {};

  // The run's characters, from its own text or from the source string it was parsed from; the
  // range is checked against the string, so a run never reads outside it.
  OdString runText(const OdString& source) const;
  OdString stackTop() const { return slice(text, stackTopStart, stackTopLength); }
  OdString stackBottom() const { return slice(text, stackBottomStart, stackBottomLength); }
  // The source characters the run stands for.
  OdString sourceSpan(const OdString& source) const { return slice(source, spanStart, spanLength); }
  bool hasText() const { return stacked ? (stackTopLength > 0 || stackBottomLength > 0) : textLength > 0; }
  bool sameFormatting(const TextProps& other) const;

  static OdString slice(const OdString& s, int start, int count);
};

using TextPropsStack = std::deque<TextProps>;
