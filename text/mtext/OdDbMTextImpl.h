#pragma once
// The data of the multi-line text: the layout parameters, the background, the columns and the
// cache of laid-out fragments.

#include "database/color/OdCmColor.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"
#include "text/mtext/OptionalPart.h"

#include <vector>

class OdDbMText;
class OdDbDatabase;
class OdDbXrecord;
struct MTextXDataBlock;
class OdDbAuditInfo;
class OdDbDwgFiler;
class OdDbDxfFiler;
class OdGiGeometry;
class OdGiCommonDraw;

// The single-line text modes of an attachment point (1 to 9 in reading order from top left):
// horizontal 0 left, 1 centre, 2 right; vertical 3 top, 2 middle, 1 bottom. Other values are left
// and top.
int horizontalModeOfAttachment(int attachment);
int verticalModeOfAttachment(int attachment);

// The layout parameters of an MText.
struct OdMTextRendererData {
  double referenceWidth = 0.0;
  double definedHeight = 0.0;
  double textHeight = 0.0;
  double lineSpacingFactor = 1.0;
  OdGePoint3d location;
  OdGeVector3d xDirection{1.0, 0.0, 0.0};
  OdGeVector3d normal{0.0, 0.0, 1.0};
  OdString contents;
  double measuredHeight = 0.0;
  double measuredWidth = 0.0;
  OdInt16 lineSpacingStyle = 1;
  OdUInt8 attachment = 1;
  OdUInt8 flowDirection = 1;
  OdInt32 columnIndex = 1;
  // Set for text in a table cell: words longer than a line break between characters.
  bool tableCell = false;
  // Set when the contents are a field's value between field markers.
  bool hasField = false;
  // Set by the last layout when it laid the text out vertically.
  bool vertical = false;
  double firstLineAscent = 0.0;
  double lastLineDescent = 0.0;
  // The checksum of the contents taken when the MText was loaded; 0 means none.
  double loadChecksum = 0.0;

  // The rotation of the x direction in the frame of the normal, in [0, 2 pi).
  double rotationInPlane() const;
  // The line spacing factor as it is laid out: a stored one outside what the setter accepts (0.25
  // to 4) is taken as the nearest it accepts, one that is no number as the default.
  double laidOutLineSpacingFactor() const;
};

struct MTextBackground {
  enum : OdUInt8 { kFilled = 1, kDrawingBackground = 2 };
  OdUInt8 flags = 0;
  double borderScale = 1.5;
  OdCmColor fillColor = OdCmColor::constructWithMethod(200);
  OdUInt32 transparency = 0;
  // The border scale as it is drawn and measured: a stored one that the setter would refuse is
  // taken as the nearest it accepts (1 to 5, or one of the four special values); one that is no
  // number stays so, and no frame is drawn.
  double drawnBorderScale() const;
};

struct MTextColumns {
  OdInt32 type = 0;  // 0 none, 1 static, 2 dynamic
  bool autoHeight = false;
  OdInt32 count = 0;
  bool flowReversed = false;
  double gutter = 0.0;
  double width = 0.0;
  OdArray<double> heights;
  // The MText entities carrying columns 2..n while a drawing goes to or comes from a file
  // version without columns.
  OdArray<OdDbObjectId> entityIds;
  // The contents of each column as the column layout split them.
  OdArray<OdString> texts;
  double lastHeight = 0.0;
  // The column count as it is laid out, drawn and measured: the setter's range, 1 to 100.
  OdInt32 laidOutCount() const { return count < 1 ? 1 : count > 100 ? 100 : count; }
};

// The ends of a fragment's decoration lines.
struct MTextDecorationLines {
  OdGePoint3d underlineStart, underlineEnd;
  OdGePoint3d overlineStart, overlineEnd;
  OdGePoint3d strikeStart, strikeEnd;
};

// One positioned piece of laid-out MText in one formatting: its baseline start in the MText's
// plane frame (x along the x direction, y up from the insertion point) and its style.
struct MTextFragment {
  OdGiTextStyle style;
  OdGePoint3d location;
  OdString text;
  double width = 0.0;
  bool lineEnd = false;
  // The numerator and the denominator of a stacked fraction.
  bool firstStackPart = false;
  bool secondStackPart = false;
  // A tab draws no text, only its decoration lines.
  bool tab = false;
  // Decoration lines, drawn apart from the text so that they end at the last visible character;
  // the style keeps its decoration flags to say what the fragment was written with.
  bool hasUnderline = false;
  bool hasOverline = false;
  bool hasStrikeThrough = false;
  // Their ends: read through lines(), written through editLines(); plain text has none.
  OptionalPart<MTextDecorationLines> decorationLines;
  const MTextDecorationLines& lines() const { return decorationLines.get(); }
  MTextDecorationLines& editLines() { return decorationLines.edit(); }
  // The colour the text is drawn in: its own from the contents, else the MText's.
  OdUInt32 color = 0xC0000000u;
  // Part of a field's value; such text is drawn over its grey box (four corners, when computed).
  bool inField = false;
  OdArray<OdGePoint3d> fieldBox;
};

struct MTextFragmentRecord;
// The record the fragment walk hands out for a fragment; its font-change code is left alone.
void fragmentToExplodeRecord(const MTextFragment& fragment, MTextFragmentRecord& record);

// Every "\U+XXXX" escape replaced by its character.
OdString decodeUnicodeEscapes(const OdString& contents);

class OdDbMTextImpl : public OdDbEntityImpl, public OdMTextRendererData {
 public:
  static OdDbMTextImpl* getImpl(const OdDbMText* mtext);

  void readDwgMTextFields(OdDbDwgFiler* filer, OdDbMText* owner);
  void writeDwgMTextFields(OdDbDwgFiler* filer) const;
  void readDxfMTextFields(OdDbDxfFiler* filer, OdDbMText* owner);
  void writeDxfMTextFields(OdDbDxfFiler* filer) const;
  // Groups 3 and 1 of the contents; files before AC1021 get them encoded for their fonts' code pages.
  void writeDxfContents(OdDbDxfFiler* filer, int version) const;

  // The style id with a null id replaced by the first text style of the database.
  OdDbObjectId effectiveStyleId() const;
  // The style record loaded with the MText's text height and its fonts.
  void baseStyle(OdGiTextStyle& style) const;
  // Fills the fragment cache when it is empty, or when the text style changed since it was filled.
  // With the MText object given, a "TEXT" field shows its value instead of the contents.
  void ensureFragments(const OdDbMText* owner = nullptr) const;
  // Drops the cache when the text style record's change counter moved since the cache was filled.
  void dropCacheOnStyleChange() const;
  // The width and height of the text box: the reference width (or for several columns the span
  // of all of them, or the laid-out width when there is none) and the defined height (or the
  // laid-out height, or the text height).
  double boxWidthForFrame() const;
  double boxHeightForFrame() const;
  // The top left corner of the box relative to the insertion point, in the text's plane.
  void topLeftOffset(int attachment, double& x, double& y) const;
  // The filled background behind the text, one frame or one per column.
  void drawBackgroundMask(OdGiGeometry* geometry, OdGiCommonDraw* draw) const;
  // The unit axes of the text's plane.
  OdGeVector3d yAxis() const;
  void dropCache() {
    m_fragments.clear();
    m_laidOut = false;
  }
  void emptyFragmentCache() { dropCache(); }
  // An x direction read from a file: kept when of unit length, else made so (a zero one becomes
  // the x axis), each repair reported to the audit given as one error found and fixed.
  void assignXDirectionAudited(const OdGeVector3d& read, OdDbAuditInfo* audit, const OdDbObject* owner);

  // What older file versions lack goes into "ACAD" extended data blocks and contents xrecords,
  // columns into MText entities of their own; loading takes them back.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // One contents xrecord; false only for an xrecord without items. The contents are restored
  // when the checksum stored matches the contents as loaded.
  bool restoreContentsFromXrecord(int version, bool& restored, const OdDbXrecord* record);
  // The contents with each line the layout wraps ended by a paragraph break and indents and
  // tabs as spaces.
  void flattenContents(OdString& out) const;

  void splitColumns(OdDbMText* self);
  void restoreContentsRecords(OdDbObject* object, int version);
  void restoreXDataBlocks(OdDbMText* self, int format, int version);
  std::size_t readBlock(const std::vector<OdResBufPtr>& items, std::size_t at, const MTextXDataBlock& block);
  void resetBlock(const MTextXDataBlock& block);
  void mergeColumns(OdDbMText* self, int format, int version);

  OdDbObjectId m_styleId;
  MTextBackground m_background;
  MTextColumns m_columns;
  // The contents as they stood in the file when a round-trip record replaced them on load.
  OdString m_contentsBeforeRestore;
  mutable OdArray<MTextFragment> m_fragments;
  mutable bool m_laidOut = false;
  // The text style record's change counter when the cache was filled.
  mutable OdInt32 m_styleStamp = 0;
};
