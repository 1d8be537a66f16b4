#pragma once
// A table style ("TABLESTYLE", an entry of the "ACAD_TABLESTYLE" dictionary): the default look of
// tables. It holds the three standard cell styles "_DATA", "_TITLE" and "_HEADER" (and custom ones
// from newer files) and one format record "Table" for the table as a whole. Older callers ask it by
// row type (1 data, 2 title, 4 header), the table data by cell style name.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbTableStyle;
class OdTableFormat;
using OdDbTableStylePtr = OdSmartPtr<OdDbTableStyle>;

// Row types of the older interfaces; masks combine them.
enum OdDbTableRowType : OdInt32 { kTableDataRow = 1, kTableTitleRow = 2, kTableHeaderRow = 4, kTableAllRows = 7 };

class OdDbTableStyle : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbTableStyle);

  static void rxInit();
  static void rxUninit();
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbTableStylePtr createObject();
  static OdDbTableStylePtr tryCast(const OdRxObject* object);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // Own virtual operations, in their fixed order.
  virtual OdString entryName() const;
  virtual void assignEntryName(const OdString& name);
  virtual OdString descriptionText() const;
  virtual void assignDescriptionText(const OdString& text);
  virtual OdUInt32 styleFlags() const;
  virtual void assignStyleFlags(OdUInt32 flags);
  virtual OdInt32 flowUpward() const;
  virtual void assignFlowUpward(OdInt32 value);
  virtual double horizontalMargin() const;
  virtual void assignHorizontalMargin(double value);
  virtual double verticalMargin() const;
  virtual void assignVerticalMargin(double value);
  virtual bool titleRowSuppressed() const;
  virtual void assignTitleRowSuppressed(bool value);
  virtual bool headerRowSuppressed() const;
  virtual void assignHeaderRowSuppressed(bool value);
  virtual OdDbObjectId textStyleForRow(OdInt32 rowType) const;
  virtual void assignTextStyleForRows(const OdDbObjectId& id, OdInt32 rowTypes);
  virtual double textHeightForRow(OdInt32 rowType) const;
  virtual void assignTextHeightForRows(double height, OdInt32 rowTypes);
  virtual OdInt32 alignmentForRow(OdInt32 rowType) const;
  virtual void assignAlignmentForRows(OdInt32 alignment, OdInt32 rowTypes);
  virtual OdCmColor contentColorForRow(OdInt32 rowType) const;
  virtual void assignContentColorForRows(const OdCmColor& color, OdInt32 rowTypes);
  virtual OdCmColor backgroundColorForRow(OdInt32 rowType) const;
  virtual void assignBackgroundColorForRows(const OdCmColor& color, OdInt32 rowTypes);
  virtual bool backgroundNoneForRow(OdInt32 rowType) const;
  virtual void assignBackgroundNoneForRows(bool none, OdInt32 rowTypes);
  virtual OdInt32 gridLineweightForRow(OdInt32 edge, OdInt32 rowType) const;
  virtual void assignGridLineweightForRows(OdInt32 lineweight, OdInt32 edges, OdInt32 rowTypes);
  virtual OdCmColor gridColorForRow(OdInt32 edge, OdInt32 rowType) const;
  virtual void assignGridColorForRows(const OdCmColor& color, OdInt32 edges, OdInt32 rowTypes);
  virtual OdInt32 gridVisibilityForRow(OdInt32 edge, OdInt32 rowType) const;
  virtual void assignGridVisibilityForRows(OdInt32 visibility, OdInt32 edges, OdInt32 rowTypes);
  virtual void dataTypeForRow(OdInt32 rowType, OdInt32& dataType, OdInt32& unitType) const;
  virtual void assignDataTypeForRows(OdInt32 dataType, OdInt32 unitType, OdInt32 rowTypes);
  virtual OdString formatStringForRow(OdInt32 rowType) const;
  virtual void assignFormatStringForRows(const OdString& format, OdInt32 rowTypes);
  virtual OdDbObjectId addToDatabase(OdDbDatabase* database, const OdString& name);

  // The defaults of a new style for the database (its own when none is given; OdError 122 without
  // one): margins and text heights by MEASUREMENT, the first text style, alignment 5.
  void applyDatabaseDefaults(OdDbDatabase* database = nullptr);

  // By cell style name (read check each). "Table" and the empty name give the table-level record.
  OdInt32 cellStyleIdByName(const OdString& name) const;
  OdString cellStyleNameById(OdInt32 id) const;
  OdDbObjectId textStyleOfCellStyle(const OdString& name) const;
  double textHeightOfCellStyle(const OdString& name) const;
  OdInt32 alignmentOfCellStyle(const OdString& name) const;
  OdCmColor contentColorOfCellStyle(const OdString& name) const;
  OdCmColor backgroundColorOfCellStyle(const OdString& name) const;
  double rotationOfCellStyle(const OdString& name) const;
  double marginOfCellStyle(OdInt32 margin, const OdString& name) const;
  OdInt32 gridLineweightOfCellStyle(OdInt32 edge, const OdString& name) const;
  OdCmColor gridColorOfCellStyle(OdInt32 edge, const OdString& name) const;
  OdInt32 gridVisibilityOfCellStyle(OdInt32 edge, const OdString& name) const;
  double gridDoubleLineSpacingOfCellStyle(OdInt32 edge, const OdString& name) const;
  OdInt32 gridLineStyleOfCellStyle(OdInt32 edge, const OdString& name) const;
  OdDbObjectId gridLinetypeOfCellStyle(OdInt32 edge, const OdString& name) const;

  // The number of cell styles and a copy of one (index 0 "_DATA", 1 "_TITLE", 2 "_HEADER").
  OdUInt32 cellStyleCount() const;
  OdTableFormat cellStyleAt(OdUInt32 index) const;

 protected:
  ~OdDbTableStyle() override;
};

// At most 254 characters and none of < > / \ " : ; * + ? | ,
bool isValidTableStyleName(const OdString& name);
