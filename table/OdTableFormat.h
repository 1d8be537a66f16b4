#pragma once
// The format record every level of a table keeps (a cell style of a table style, the table, a row,
// a column, a cell, a cell content): the look of the content, the background, six grid lines, six
// margins and the identity of a cell style. The owners decide what the flags mean; this record
// carries them and files them in DWG and DXF.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/memory/OdObjectsAllocator.h"
#include "runtime/strings/OdString.h"

class OdDbDwgFiler;
class OdDbDxfFiler;

// Edge values of the six grid lines, also their bits in edge masks.
enum OdTableGridEdge : OdInt32 {
  kGridTop = 1,
  kGridInsideHorizontal = 2,
  kGridBottom = 4,
  kGridLeft = 8,
  kGridInsideVertical = 16,
  kGridRight = 32
};

// Margin bits: 1 top, 2 left, 4 bottom, 8 right, 16 horizontal spacing, 32 vertical spacing.
enum OdTableMargin : OdInt32 {
  kMarginTop = 1,
  kMarginLeft = 2,
  kMarginBottom = 4,
  kMarginRight = 8,
  kMarginHorizontalSpacing = 16,
  kMarginVerticalSpacing = 32
};

// Four inclusive bounds; all -1 is the empty range.
struct OdCellRange {
  OdInt32 topRow = -1;
  OdInt32 leftColumn = -1;
  OdInt32 bottomRow = -1;
  OdInt32 rightColumn = -1;

  bool isEmpty() const { return topRow == -1 && leftColumn == -1 && bottomRow == -1 && rightColumn == -1; }
  bool holds(OdInt32 row, OdInt32 column) const {
    return topRow <= row && row <= bottomRow && leftColumn <= column && column <= rightColumn;
  }
  bool operator==(const OdCellRange& other) const {
    return topRow == other.topRow && leftColumn == other.leftColumn && bottomRow == other.bottomRow &&
           rightColumn == other.rightColumn;
  }
  bool operator!=(const OdCellRange& other) const { return !(*this == other); }
};

class OdContentFormat {
 public:
  OdContentFormat();
  void assignFrom(const OdContentFormat& other) { *this = other; }

  void writeDxf(OdDbDxfFiler* filer) const;
  // The CONTENTFORMAT block from its "CONTENTFORMAT_BEGIN" group on.
  void readDxf(OdDbDxfFiler* filer);
  // The fields a cell content files in DWG (the table format record's step 7).
  void writeDwgFields(OdDbDwgFiler* filer) const;
  void readDwgFields(OdDbDwgFiler* filer);

  OdInt32 overrideFlags = 0;
  OdInt32 propertyFlags = 0;
  OdDbObjectId textStyleId;
  double textHeight = 0.18;
  OdInt32 alignment = 1;
  OdCmColor contentColor;
  OdInt32 dataType = 512;
  OdInt32 unitType = 0;
  OdString formatString;
  double rotation = 0.0;
  double blockScale = 1.0;
  // Record-level flag: a record without it files nothing beyond its type and this flag.
  OdInt32 hasData = 0;
};

class OdGridFormat {
 public:
  OdGridFormat();
  void writeDxf(OdDbDxfFiler* filer) const;
  void readDxf(OdDbDxfFiler* filer);

  OdInt32 lineweight = -2;
  OdInt32 visibility = 0;
  OdCmColor color;
  OdInt32 edge = kGridTop;
  OdInt32 lineStyle = 1;
  OdDbObjectId linetypeId;
  double doubleLineSpacing = 0.045;
  OdInt32 overrideFlags = 0;
  bool hasData = false;
};

class OdTableFormat {
 public:
  static constexpr int kGridCount = 6;
  static constexpr int kMarginCount = 6;
  // Bit 0x10000 of tableFlags: the table grows upward.
  static constexpr OdInt32 kFlowUpward = 0x10000;

  OdTableFormat();
  void assignFrom(const OdTableFormat& other) { *this = other; }

  // The grid format whose edge is the value, first in array order; null when none has it.
  OdGridFormat* gridFormatForEdge(OdInt32 edge);
  const OdGridFormat* gridFormatForEdge(OdInt32 edge) const;
  // Index 0..5 of a margin bit; -1 for anything else.
  static int marginIndex(OdInt32 marginBit);

  void writeDwg(OdDbDwgFiler* filer) const;
  bool readDwg(OdDbDwgFiler* filer);
  void writeDxf(OdDbDxfFiler* filer) const;
  void readDxf(OdDbDxfFiler* filer);
  void writeMarginsDxf(OdDbDxfFiler* filer) const;
  void readMarginsDxf(OdDbDxfFiler* filer);
  void writeCellStyleDxf(OdDbDxfFiler* filer) const;
  void readCellStyleDxf(OdDbDxfFiler* filer);

  OdContentFormat content;
  OdCmColor backgroundColor;
  bool backgroundFill = false;
  OdGridFormat grids[kGridCount];
  OdInt32 cellStyleId = 0;
  OdInt32 cellStyleClass = 0;
  OdInt32 tableFlags = 0;
  OdString cellStyleName;
  double margins[kMarginCount];
  OdInt32 marginsSet = 0;
  OdInt32 cellStyleType = 1;
  OdInt32 overrideFlags = 0;
  OdInt32 contentLayout = 1;
};

using OdTableFormatArray = OdArray<OdTableFormat, OdObjectsAllocator<OdTableFormat>>;

// The full colour record of DWG files (16-bit 0, raw value, name flags, names) whatever the file
// version; reading repairs an index outside 0..257 to 256.
void writeTableColorDwg(OdDbDwgFiler* filer, const OdCmColor& color);
void readTableColorDwg(OdDbDwgFiler* filer, OdCmColor& color);
// The colour groups of a base code, read from the current item on (which the caller replays).
void readTableColorDxf(OdDbDxfFiler* filer, OdCmColor& color, int baseCode);
