#pragma once
// One run of formatted text (MText contents, a text with field markers): a stretch of characters
// that share one set of formatting, or a marker for a line break, tab, paragraph or column end.
// Runs refer to characters by offset and count, into their own text or into the source string
// they were parsed from, so a copied run never points into another run's buffer.

#include <deque>

#include "geometry/math/OdGePoint3d.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"
#include "text/mtext/OptionalPart.h"

class OdDbDatabase;
struct OdGeVector3d;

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

// What only decorated or stacked runs use: the decoration lines placed for drawing and the stack's
// measures. Kept apart so that a plain run (most of a long text) stays small.
struct TextPropsDetail {
  OdGePoint3d underlineStart, underlineEnd;
  OdGePoint3d overlineStart, overlineEnd;
  OdGePoint3d strikeStart, strikeEnd;
  double stackMetrics[11] = {};
  double reserved = 0.0;
};

struct TextProps {
  // Formatting state.
  OdGiTextStyle style;
  OdGePoint3d location;
  OdString text;  // the run's characters when they differ from the source
  OdUInt32 color = 0xC2000000u;  // true colour 0
  double layout[3] = {0.0, 0.0, 0.0};
  bool firstStackPart = false;
  bool secondStackPart = false;
  bool hasUnderline = false;
  bool hasOverline = false;
  bool hasStrikeThrough = false;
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
  // A run of a vertical style whose line stays across (verticalLineStaysAcross): the pen's move
  // along the line, across the text direction.
  bool across = false;
  double acrossAdvance = 0.0;

  // Stack parts, as ranges of the run's own text.
  int stackTopStart = 0, stackTopLength = 0;
  int stackBottomStart = 0, stackBottomLength = 0;
  OdChar stackSeparator = 0;  // '/', '#' or '^'; 0 for unstacked runs
  OdInt16 stackAlignChar = 0;

  bool lastPart = false;  // the run closes a part that a "%%v" ended
  bool stacked = false;
  bool propertiesChanged = false;  // formatting changed since the run before
  bool wideRun = false;  // one wide (CJK) character of its own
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
  // The decoration lines (underlineStart .. strikeEnd) and the stack's measures (stackMetrics,
  // reserved): read through detail(), written through editDetail().
  OptionalPart<TextPropsDetail> details;
  const TextPropsDetail& detail() const { return details.get(); }
  TextPropsDetail& editDetail() { return details.edit(); }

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

  // Measurement through the style's fonts (loaded for the database when needed); source is the
  // string the run was parsed from. A run without text is left unmeasured.
  void measure(const OdString& source, OdDbDatabase* database);
  void measureStack(OdDbDatabase* database);
  void computeDecorations();
  // The two drawable runs of a stacked run, with the fraction bar or stroke as the upper part's
  // underline segment.
  void splitStack(TextProps& upperRun, TextProps& lowerRun) const;
  void addUnderlineSegment(const TextProps& source);
  void addOverlineSegment(const TextProps& source);
  void addStrikeSegment(const TextProps& source);
  void moveBy(const OdGeVector3d& offset);
  // Spaces in the run's style that fill the width (none for less than half a space), at most
  // budget of them; budget shrinks by the count given.
  OdString spacesForWidth(OdDbDatabase* database, double target, std::size_t& budget) const;
  double leftInkOffset() const;
  double advanceBeyondInk() const;
  double lineHeightFor(bool contribution) const;
  double textHeightFor(bool contribution) const;
};

// What a line of runs needs of its runs for spacing: A the largest of each run's height and ink
// top, B the height of the run that set A, C the largest stacked-run height, D the largest text
// height.
struct MTextLineHeights {
  double A = 0.0, B = 0.0, C = 0.0, D = 0.0;
};
double mtextLineHeightForStyle(const MTextLineHeights& line, int lineSpacingStyle);
double mtextAtLeastLineAdvance(const MTextLineHeights& line, double factor);

// The bottom and top of a field's grey box in the style: from the font's descent and full height
// for a TrueType font, else from the ink of "Ay/".
void fieldBoxBand(const OdGiTextStyle& style, double& bottom, double& top);

using TextPropsStack = std::deque<TextProps>;
