/*
 * Layers formatting and then a table style on top of the linked table data. Values are addressed
 * by row and column, with a content index where a single content of a cell is meant and an edge
 * where a grid line is meant. Override words mark which properties a record sets itself; cell
 * properties and grid lines have separate sets of bits. Both classes read and write themselves
 * through DWG and DXF filers, and the table content can also go inline into the record of its
 * table.
 */
#pragma once
// The upper two levels of a table's data: the formatted table data (format records with property
// overrides at every level, merged ranges, and the property chains that end in the table style)
// and the table content ("TABLECONTENT"), which names the table style and is what a table owns.

#include "database/object/OdDbClassGlue.h"
#include "table/OdDbLinkedTableData.h"

// Declared ahead because the smart pointer aliases name both classes before they are defined.
class OdDbFormattedTableData;
class OdDbTableContent;
using OdDbFormattedTableDataPtr = OdSmartPtr<OdDbFormattedTableData>;
using OdDbTableContentPtr = OdSmartPtr<OdDbTableContent>;

// Bits of the override words of a format record.
enum OdTablePropertyBit : OdInt32 {
  // Each value is a single bit, so several overrides combine in one word: text style and text
  // height together are 0x40 + 0x80 = 0xC0. The values have gaps (0x400 to 0x2000 and 0x8000, for
  // example), so test for named bits rather than for a range.
  kTableRotationBit = 0x4,
  kTableBlockScaleBit = 0x8,
  kTableAlignmentBit = 0x10,
  kTableContentColorBit = 0x20,
  kTableTextStyleBit = 0x40,
  kTableTextHeightBit = 0x80,
  kTableAutoScaleBit = 0x100,
  kTableBackgroundBit = 0x200,
  kTableContentLayoutBit = 0x4000,
  kTableFlowBit = 0x10000
};

// Bits of a grid format's override word.
enum OdGridPropertyBit : OdInt32 {
  // A number space of its own: 0x4 means the linetype here but rotation in OdTablePropertyBit, so
  // the two kinds of word must not be mixed. The six bits together make 0x3F.
  kGridLineStyleBit = 0x1,
  kGridLineweightBit = 0x2,
  kGridLinetypeBit = 0x4,
  kGridColorBit = 0x8,
  kGridVisibilityBit = 0x10,
  kGridDoubleLineSpacingBit = 0x20
};

// The line properties of a grid edge, passed as one value. Apart from flags, the fields match the
// bits of OdGridPropertyBit one to one, so a new property needs both a field and a bit.
struct OdGridLineFormat {
  OdInt32 flags = 0;
  OdInt32 lineStyle = 1;
  OdInt32 lineweight = -2;
  OdDbObjectId linetypeId;
  OdCmColor color;
  OdInt32 visibility = 0;
  double doubleLineSpacing = 0.045;
};

// The override bit of a margin bit (1, 2, 4, 8, 16, 32); 0 for anything else.
OdInt32 marginOverrideBit(OdInt32 marginBit);

// In the records behind this class, formatAt reads row -1 with column -1 as the whole table,
// column -1 alone as a row and row -1 alone as a column.
class OdDbFormattedTableData : public OdDbLinkedTableData {
 public:
  ODDB_DECLARE_MEMBERS(OdDbFormattedTableData);
  static void rxInit();
  static void rxUninit();

  // DWG data is read by position, without field names, so a change to what one side writes must be
  // matched in the reader, in the same order.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // Virtual functions get their slots in declaration order. Adding, removing or moving one here
  // shifts the later ones and those of OdDbTableContent, so all code built against this header
  // must be rebuilt together.
  virtual OdInt32 insertRowsWithFormat(OdInt32 index, OdInt32 templateRow, OdInt32 count);
  virtual OdInt32 insertColumnsWithFormat(OdInt32 index, OdInt32 templateColumn, OdInt32 count);
  virtual void setFieldContentAt(OdInt32 row, OdInt32 column, OdInt32 content, const OdDbObjectId& fieldId,
                                 OdInt32 option);
  virtual void setFieldContent(OdInt32 row, OdInt32 column, const OdDbObjectId& fieldId, OdInt32 option);
  // Refuses (OdError 5) a range that is empty, reversed or outside the table.
  virtual void mergeCells(const OdCellRange& range);
  virtual void unmergeCells(const OdCellRange& range);
  virtual bool isMergedCell(OdInt32 row, OdInt32 column) const;
  // Returned by value, so the result stays usable after the merged ranges change, unlike the
  // pointer that mergeRangeAt hands out in the implementation record.
  virtual OdCellRange mergeRangeOf(OdInt32 row, OdInt32 column) const;
  // Kept in their places of the interface; both refuse with OdError 3.
  virtual void reservedFormatOperationA();
  virtual void reservedFormatOperationB();
  virtual bool isFormatEditable(OdInt32 row, OdInt32 column) const;

  // The OfContent form addresses one content of a cell, the plain form the place itself. The
  // record lookup formatAt falls back to the cell's own format for content -1 or an index past the
  // last content.
  virtual double rotationOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const;
  virtual double rotation(OdInt32 row, OdInt32 column) const;
  virtual void setRotationOfContent(OdInt32 row, OdInt32 column, OdInt32 content, double value);
  virtual void setRotation(OdInt32 row, OdInt32 column, double value);
  virtual double scaleOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const;
  virtual double scale(OdInt32 row, OdInt32 column) const;
  virtual void setScaleOfContent(OdInt32 row, OdInt32 column, OdInt32 content, double value);
  virtual void setScale(OdInt32 row, OdInt32 column, double value);
  virtual bool isAutoScaleOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const;
  virtual bool isAutoScale(OdInt32 row, OdInt32 column) const;
  virtual void setAutoScaleOfContent(OdInt32 row, OdInt32 column, OdInt32 content, bool value);
  virtual void setAutoScale(OdInt32 row, OdInt32 column, bool value);
  virtual OdInt32 alignment(OdInt32 row, OdInt32 column) const;
  virtual void setAlignment(OdInt32 row, OdInt32 column, OdInt32 value);
  virtual OdCmColor contentColorOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const;
  virtual OdCmColor contentColor(OdInt32 row, OdInt32 column) const;
  virtual void setContentColorOfContent(OdInt32 row, OdInt32 column, OdInt32 content, const OdCmColor& value);
  virtual void setContentColor(OdInt32 row, OdInt32 column, const OdCmColor& value);
  virtual OdDbObjectId textStyleOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const;
  virtual OdDbObjectId textStyle(OdInt32 row, OdInt32 column) const;
  virtual void setTextStyleOfContent(OdInt32 row, OdInt32 column, OdInt32 content, const OdDbObjectId& value);
  virtual void setTextStyle(OdInt32 row, OdInt32 column, const OdDbObjectId& value);
  virtual double textHeightOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const;
  virtual double textHeight(OdInt32 row, OdInt32 column) const;
  virtual void setTextHeightOfContent(OdInt32 row, OdInt32 column, OdInt32 content, double value);
  virtual void setTextHeight(OdInt32 row, OdInt32 column, double value);
  virtual OdCmColor backgroundColor(OdInt32 row, OdInt32 column) const;
  virtual void setBackgroundColor(OdInt32 row, OdInt32 column, const OdCmColor& value);
  virtual OdInt32 contentLayout(OdInt32 row, OdInt32 column) const;
  virtual void setContentLayout(OdInt32 row, OdInt32 column, OdInt32 value);
  virtual bool flowUpward() const;
  virtual void setFlowUpward(bool value);
  // The getter takes one margin bit, the setter a mask of them: mask 5 names the margin bits 1 and
  // 4.
  virtual double margin(OdInt32 row, OdInt32 column, OdInt32 marginBit) const;
  virtual void setMargins(OdInt32 row, OdInt32 column, OdInt32 marginMask, double value);

  // A getter returns one value and so asks for a single edge, while the setters take a set of
  // edges.
  virtual OdInt32 gridLineStyle(OdInt32 row, OdInt32 column, OdInt32 edge) const;
  virtual void setGridLineStyle(OdInt32 row, OdInt32 column, OdInt32 edges, OdInt32 value);
  virtual OdInt32 gridLineWeight(OdInt32 row, OdInt32 column, OdInt32 edge) const;
  virtual void setGridLineWeight(OdInt32 row, OdInt32 column, OdInt32 edges, OdInt32 value);
  virtual OdDbObjectId gridLinetype(OdInt32 row, OdInt32 column, OdInt32 edge) const;
  virtual void setGridLinetype(OdInt32 row, OdInt32 column, OdInt32 edges, const OdDbObjectId& value);
  virtual OdCmColor gridColor(OdInt32 row, OdInt32 column, OdInt32 edge) const;
  virtual void setGridColor(OdInt32 row, OdInt32 column, OdInt32 edges, const OdCmColor& value);
  virtual OdInt32 gridVisibility(OdInt32 row, OdInt32 column, OdInt32 edge) const;
  virtual void setGridVisibility(OdInt32 row, OdInt32 column, OdInt32 edges, OdInt32 value);
  virtual double gridDoubleLineSpacing(OdInt32 row, OdInt32 column, OdInt32 edge) const;
  virtual void setGridDoubleLineSpacing(OdInt32 row, OdInt32 column, OdInt32 edges, double value);
  virtual void gridFormat(OdInt32 row, OdInt32 column, OdInt32 edge, OdGridLineFormat& format) const;
  virtual void setGridFormatOverRange(const OdCellRange& range, OdInt32 edges, const OdGridLineFormat& format);
  virtual void setGridFormat(OdInt32 row, OdInt32 column, OdInt32 edges, const OdGridLineFormat& format);
  virtual OdInt32 gridOverrideFlags(OdInt32 row, OdInt32 column, OdInt32 edge) const;
  // This word uses the bits of OdTablePropertyBit, the one from gridOverrideFlags those of
  // OdGridPropertyBit.
  virtual OdInt32 overrideFlags(OdInt32 row, OdInt32 column, OdInt32 content) const;
  virtual void addGridOverrideFlags(OdInt32 row, OdInt32 column, OdInt32 edges, OdInt32 bits);
  virtual void addOverrideFlags(OdInt32 row, OdInt32 column, OdInt32 content, OdInt32 bits);
  virtual void clearOverrides(OdInt32 row, OdInt32 column);

 protected:
  // The protected destructor stops outside code from deleting an object directly or placing one on
  // the stack; its lifetime is left to the smart pointer.
  ~OdDbFormattedTableData() override = default;
};

class OdDbTableContent : public OdDbFormattedTableData {
 public:
  ODDB_DECLARE_MEMBERS(OdDbTableContent);
  static void rxInit();
  static void rxUninit();
  static OdDbTableContentPtr createObject();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  virtual OdDbObjectId tableStyleId() const;
  // Cell records store cell styles as ids and find the names through the table style, so under
  // another style the same stored id may stand for another name or none.
  virtual void setTableStyleId(const OdDbObjectId& id);
  virtual OdString cellStyleName(OdInt32 row, OdInt32 column) const;
  virtual void setCellStyleName(OdInt32 row, OdInt32 column, const OdString& name);
  virtual double rowHeight(OdInt32 row) const;
  virtual void setRowHeight(OdInt32 row, double height);
  virtual double columnWidth(OdInt32 column) const;
  virtual void setColumnWidth(OdInt32 column, double width);

  // The content inline in a table's own record: with data, the linked and formatted fields
  // (embedded), then the table style id.
  void writeContentFields(OdDbDwgFiler* filer, bool withData) const;
  // Must be called with the same withData value that was used for writing, since the flag decides
  // whether the linked and formatted fields precede the style id.
  void readContentFields(OdDbDwgFiler* filer, bool withData);

 protected:
  ~OdDbTableContent() override = default;
};
