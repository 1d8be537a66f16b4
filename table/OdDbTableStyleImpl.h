#pragma once
// The data of a table style; the table data and the table entity read it through the style's
// operations, the round trip and the cell style map directly.

#include "database/object/OdDbObjectImpl.h"
#include "table/OdTableFormat.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbTableStyle;

class OdDbTableStyleImpl : public OdDbObjectImpl {
 public:
  // Array indexes of the standard cell styles.
  static constexpr OdUInt32 kDataIndex = 0;
  static constexpr OdUInt32 kTitleIndex = 1;
  static constexpr OdUInt32 kHeaderIndex = 2;

  OdDbTableStyleImpl();

  static OdDbTableStyleImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbTableStyleImpl*>(OdDbObjectImpl::getImpl(object));
  }

  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // 0, 1 or 2 for the row types 1, 2 and 4 (by the standard names); -1 for anything else.
  int indexOfRowType(OdInt32 rowType) const;
  // "Table" and the empty name the table-level record; else the first cell style of the name.
  OdTableFormat* cellStyleRecord(const OdString& name);
  // The standard record of an index; OdError_InvalidIndex when the array is shorter.
  OdTableFormat& standard(OdUInt32 index);
  const OdTableFormat& standard(OdUInt32 index) const;
  // The height of the record, or a fixed height of its text style.
  double effectiveTextHeight(const OdTableFormat& record) const;
  // The array cut or grown to the three standard records, then each record placed by its id:
  // 1, 2 and 3 replace the title, header and data styles, any other id is appended.
  void placeCellStyles(const OdTableFormatArray& records, bool keepLegacyFields);
  // The newer fields rebuilt from the legacy ones after loading an older file.
  void upgradeLegacyMargins(int format, int version);

  OdString m_description;
  OdInt32 m_flowDirection = 0;
  OdInt16 m_styleFlags = 0;
  double m_horizontalMargin = 0.06;
  double m_verticalMargin = 0.06;
  bool m_titleSuppressed = false;
  bool m_headerSuppressed = false;
  OdTableFormatArray m_cellStyles;
  OdTableFormat m_tableFormat;
  OdUInt8 m_r2010Byte = 0;
  OdInt32 m_r2010ValueA = 8;
  OdInt32 m_r2010ValueB = 101;
  OdDbObjectId m_r2010OwnedId;

 protected:
  ~OdDbTableStyleImpl() override = default;
};

// The style flags and row suppression flags of the drawing's table styles, given to the copy an
// older save writes (the copy's current-version image has no room for them).
void odTableStylesFillSaveCopy(OdDbDatabase* drawing, OdDbDatabase* copy);
// After an older save in place: the round-trip data it parked in each style's extension
// dictionary goes again, so that later saves write the style as it then is.
void odTableStylesTidyAfterSave(OdDbDatabase* drawing);
