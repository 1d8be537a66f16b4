#pragma once
// One-point parameters that carry data the system keeps and writes back: the user parameter with
// its typed value, and the block properties table with its columns and rows. The value record is
// how both file an optional typed value.

#include <vector>

#include "database/object/OdDbObjectId.h"
#include "dynblocks/elements/OdDbBlock1PtParameter.h"

// The value record: a type code (-9999 for none) and the value by the code's value type.
void odDbWriteValueRecordDwg(OdDbDwgFiler* filer, const OdResBuf* value);
OdResBufPtr odDbReadValueRecordDwg(OdDbDwgFiler* filer);
void odDbWriteValueRecordDxf(OdDbDxfFiler* filer, const OdResBuf* value);
// After the 170 group was taken: the value is the next group as it stands, null for -9999.
OdResBufPtr odDbReadValueRecordDxf(OdDbDxfFiler* filer);
// A copy of the one buffer, without the chain behind it; null for null.
OdResBufPtr odDbCopyValue(const OdResBuf* value);

class OdDbBlockUserParameterImpl : public OdDbBlock1PtParameterImpl {
 public:
  bool hasInstanceData() const override { return true; }
  bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) override;
  void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const override;

  OdUInt16 m_kindCode = 0;
  OdDbObjectId m_linkedObjectId;
  OdString m_userText;
  OdResBufPtr m_userValue;
  OdInt16 m_extraCode = 0;
};

class OdDbBlockUserParameter : public OdDbBlock1PtParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockUserParameter);
  static void rxInit();
  static void rxUninit();

  OdResBufPtr userValue() const;
  void setUserValue(const OdResBuf* value);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockUserParameter() override = default;
};

struct OdDbBlockPropertiesTableColumn {
  OdDbObjectId referencedId;
  OdInt16 firstShort = 0;
  OdInt16 secondShort = 0;
  OdString firstText;
  OdString secondText;
  OdInt32 columnInteger = 0;
  OdResBufPtr firstValue;
  OdResBufPtr secondValue;
  bool flags[5] = {false, false, false, false, false};
  OdString thirdText;
  OdDbObjectId ownedId;
  // Entry r is the column's value in row r; an entry may be null.
  std::vector<OdResBufPtr> cells;
};

class OdDbBlockPropertiesTableImpl : public OdDbBlock1PtParameterImpl {
 public:
  OdString m_tableFirstText;
  OdString m_tableSecondText;
  OdInt32 m_tableInteger = 0;
  OdInt32 m_rowCount = 0;
  std::vector<OdInt32> m_rowIntegers;
  std::vector<OdDbBlockPropertiesTableColumn> m_columns;
  OdInt32 m_tableEndInteger = 0;
  bool m_tableFlags[3] = {false, false, false};
};

class OdDbBlockPropertiesTable : public OdDbBlock1PtParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockPropertiesTable);
  static void rxInit();
  static void rxUninit();

  std::vector<OdDbBlockPropertiesTableColumn>& columns();
  // Sizes the rows and every column's cells.
  void setRowCount(OdInt32 rows);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockPropertiesTable() override = default;
};

class OdDbBlockPropertiesTableGrip : public OdDbBlockGrip {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockPropertiesTableGrip);
  static void rxInit();
  static void rxUninit();

 protected:
  ~OdDbBlockPropertiesTableGrip() override = default;
};
