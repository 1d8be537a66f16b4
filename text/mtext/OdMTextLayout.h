#pragma once
// The horizontal layout of MText: contents to runs, runs to words and paragraphs, paragraphs to
// lines wrapped at the reference width, lines placed by the attachment point into fragments.

#include "runtime/containers/OdArray.h"
#include "text/mtext/OdList.h"
#include "text/mtext/OdDbMTextImpl.h"

class OdDbDatabase;
struct TextProps;
struct MTextParagraphProps;

// Lays out the parameters' contents with the base style (fonts loaded, text height set) and
// colour and appends the fragments, located in the MText's plane; consecutive text of one
// formatting on a line is one fragment. Writes the measured width and height, the
// first-line ascent and the last-line descent back into the parameters.
void layoutMTextPlain(OdDbDatabase* database, OdMTextRendererData& params, const OdGiTextStyle& base,
                      OdUInt32 baseColor, OdArray<MTextFragment>& fragments);

// Deals the lines into the columns: static columns of the defined height, or dynamic ones made as
// the text needs them. Writes the measured size and the column index into the parameters, and the
// last column height and (when the contents changed since they were loaded) the column texts
// into the columns.
void layoutMTextColumns(OdDbDatabase* database, OdMTextRendererData& params, MTextColumns& columns,
                        const OdGiTextStyle& base, OdUInt32 baseColor, OdArray<MTextFragment>& fragments);

// Vertical text: characters run down each line, lines stand side by side; a line ends at a break
// or, when wrapping, where it would grow past the reference width.
void layoutMTextVertical(OdDbDatabase* database, OdMTextRendererData& params, const OdGiTextStyle& base,
                         OdUInt32 baseColor, OdArray<MTextFragment>& fragments);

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

// Parses the contents into runs and paragraph records starting from the base style and colour;
// with field markers the runs between "%<" and ">%" are marked as lying in a field.
bool parseMTextContents(OdDbDatabase* database, const OdString& contents, const OdGiTextStyle& base,
                        OdList<TextProps>& runs, OdArray<MTextParagraphProps>& paragraphs, bool sourcePreserving,
                        bool wideRuns, OdUInt32 baseColor = 0xC0000000u, bool fieldMarkers = false);

// "\~" becomes a non-breaking space, except after an escaped backslash.
OdString resolveNonBreakingSpaceCodes(const OdString& contents);

// The first guess of how many of a run's count characters fit into the limit when a word is
// broken between characters: by 1.5 times the average advance, at least 1; all of them when the
// run has no advance to divide by.
int firstSplitGuess(int count, double width, double limit);

class OdGiGeometry;
class OdGiCommonDraw;
// Draws the fragments in order, stopping when the draw is asked to abort: a field fragment's grey
// box (when field display is on and the draw is neither for extents nor for plotting), each
// one's text in its colour along the x direction in the plane of the normal, then its
// underline, overline and strike-through (as text decorations when exploding), in the
// database's continuous linetype. The traits' colour comes back afterwards.
void drawMTextFragments(OdGiGeometry* geometry, const OdGiCommonDraw* draw, OdDbDatabase* database,
                        const OdArray<MTextFragment>& fragments, const OdGeVector3d& normal,
                        const OdGeVector3d& xDirection);

class OdDbMText;
// The MText's background mask and fragments into the geometry; a "TEXT" field of the field owner
// (the MText itself when null) shows its value.
void drawMTextInto(const OdDbMText* mtext, const OdDbMText* fieldOwner, OdGiCommonDraw* draw, OdGiGeometry* geometry);

// The four corners of the grey box behind each field fragment that has text and is no tab: the
// ink of its text without trailing blanks, from x 0 at the latest to its end, over the font's
// height, sheared with an oblique angle, carried along the axes to the fragment's location.
void computeFieldBackgroundBoxes(OdDbDatabase* database, OdArray<MTextFragment>& fragments, const OdGeVector3d& normal,
                                 const OdGeVector3d& xDirection);
