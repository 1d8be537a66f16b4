#pragma once
// The horizontal layout of MText: contents to runs, runs to words and paragraphs, paragraphs to
// lines wrapped at the reference width, lines placed by the attachment point into fragments.

#include "runtime/OdArray.h"
#include "text/mtext/OdList.h"
#include "text/mtext/OdDbMTextImpl.h"

class OdDbDatabase;
struct TextProps;
struct MTextParagraphProps;

// Lays out the parameters' contents with the base style (fonts loaded, text height set) and
// appends the fragments, located in the MText's plane. Writes the measured width and height, the
// first-line ascent and the last-line descent back into the parameters.
void layoutMTextPlain(OdDbDatabase* database, OdMTextRendererData& params, const OdGiTextStyle& base,
                      OdArray<MTextFragment>& fragments);

// Deals the lines into the columns: static columns of the defined height, or dynamic ones made as
// the text needs them. Writes the measured size and the column index into the parameters, and the
// last column height and (when the contents changed since they were loaded) the column texts
// into the columns.
void layoutMTextColumns(OdDbDatabase* database, OdMTextRendererData& params, MTextColumns& columns,
                        const OdGiTextStyle& base, OdArray<MTextFragment>& fragments);

// Vertical text: characters run down each line, lines stand side by side; a line ends at a break
// or, when wrapping, where it would grow past the reference width.
void layoutMTextVertical(OdDbDatabase* database, OdMTextRendererData& params, const OdGiTextStyle& base,
                         OdArray<MTextFragment>& fragments);

// Carries the fragments from the first one on from the layout frame (the MText plane laid flat
// about the insertion point) into the plane; the last fragment ends no line.
void carryMTextFragmentsIntoPlane(const OdMTextRendererData& params, OdArray<MTextFragment>& fragments,
                                  unsigned firstFragment);

// The top of the first column at the attachment's horizontal position.
OdGePoint3d firstColumnAnchor(const OdMTextRendererData& params, const MTextColumns& columns);

// The paragraph format code of one paragraph ("\p" when short, else "\px"), lengths in text
// heights; empty when the paragraph has nothing to say.
OdString buildParagraphCode(const MTextParagraphProps& props, bool shortForm);

// An empty string with room for units: text built a unit at a time into a string of exact size
// is copied on every append.
OdString emptyStringWithRoom(int units);

// Rewrites the contents' backslash codes: replace is given the character after each backslash
// and answers whether it wrote that code's replacement; escaped backslashes stay as they are.
OdString rewriteBackslashCodes(const OdString& contents, bool (*replace)(OdChar code, OdString& out));

// Parses the contents into runs and paragraph records starting from the base style.
bool parseMTextContents(OdDbDatabase* database, const OdString& contents, const OdGiTextStyle& base,
                        OdList<TextProps>& runs, OdArray<MTextParagraphProps>& paragraphs, bool sourcePreserving,
                        bool wideRuns);

// "\~" becomes a non-breaking space, except after an escaped backslash.
OdString resolveNonBreakingSpaceCodes(const OdString& contents);

// The first guess of how many of a run's count characters fit into the limit when a word is
// broken between characters: by 1.5 times the average advance, at least 1; all of them when the
// run has no advance to divide by.
int firstSplitGuess(int count, double width, double limit);

class OdGiGeometry;
class OdGiCommonDraw;
// Draws the fragments in order: each one's text along the x direction in the plane of the
// normal, then its underline, overline and strike-through (as text decorations when exploding),
// in the database's continuous linetype.
void drawMTextFragments(OdGiGeometry* geometry, const OdGiCommonDraw* draw, OdDbDatabase* database,
                        const OdArray<MTextFragment>& fragments, const OdGeVector3d& normal,
                        const OdGeVector3d& xDirection, bool verticalText);
