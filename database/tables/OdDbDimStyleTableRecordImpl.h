#pragma once
// The implementation of a dimension style record: the record base and the variable set, with the
// counter of changes that tells dimensions to update.

#include "database/header/OdDimensionInfo.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"

class OdDbDimStyleTableRecord;

class OdDbDimStyleTableRecordImpl : public OdDbSymbolTableRecordImpl, public OdDimensionInfo {
 public:
  OdDbDimStyleTableRecordImpl() = default;

  static OdDbDimStyleTableRecordImpl* getImpl(const OdDbDimStyleTableRecord* record);

  // The record audit, then the variable set's, then DIMLFAC 0.0 (a scale of nothing).
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // A variable that is not finite takes the default of the drawing's measurement ("DIMASZ 0.18").
  OdString takeNotFiniteAsAbsent(bool apply) override;

  // Variables an older version cannot hold: before a save to R2000 to R2004 they go into extended
  // data of "ACAD_DSTYLE_" applications; before a DWG save to R14 or older, and to versions before
  // R2010, into round-trip groups of the extension dictionary. After a load both are read back
  // and removed (database/tables/OdDbDimStyleRoundTrip.cpp).
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // Clearing the modified flags (the record is closed) also clears the mark of a changed variable
  // set, so a later change that leaves the variables alone does not make its dimensions update.
  void setModifiedFlags(bool modified) override;

  // One writer per application of the extended data; each writes only when its variable is away
  // from the value an older version assumes, and only for a record in a database.
  void putTextFillXData(OdDbObject* record) const;
  void putDimextEnabledXData(OdDbObject* record) const;
  void putDimextLengthXData(OdDbObject* record) const;
  void putJogAngleXData(OdDbObject* record) const;
  void putArcLengthSymbolXData(OdDbObject* record) const;
  void putDimLinetypeXData(OdDbObject* record) const;
  void putExt1LinetypeXData(OdDbObject* record) const;
  void putExt2LinetypeXData(OdDbObject* record) const;
  // The readers: each takes its values into the record and removes its application's data.
  void takeTextFillXData(OdDbObject* record);
  void takeDimextEnabledXData(OdDbObject* record);
  void takeDimextLengthXData(OdDbObject* record);
  void takeJogAngleXData(OdDbObject* record);
  void takeArcLengthSymbolXData(OdDbObject* record);
  void takeDimLinetypeXData(OdDbObject* record);
  void takeExt1LinetypeXData(OdDbObject* record);
  void takeExt2LinetypeXData(OdDbObject* record);

  void noteStyleModified() noexcept {
    ++m_modificationCount;
    m_styleModified = true;
  }

  // Arrow blocks of round-trip data, by handle; no checks, no change count.
  void setDimblkFromHandle(OdUInt64 handle);
  void setDimldrblkFromHandle(OdUInt64 handle);
  void setDimblk1FromHandle(OdUInt64 handle);
  void setDimblk2FromHandle(OdUInt64 handle);

  // Texts as the DXF reader assigns them: copied into the variable set.
  void setDimapostText(const OdString& text) { m_DIMAPOST = text; }
  void setDimpostText(const OdString& text) { m_DIMPOST = text; }
  void setDimmzsText(const OdString& text) { m_DIMMZS = text; }
  void setDimaltmzsText(const OdString& text) { m_DIMALTMZS = text; }

  OdDbObjectId dimltypeId() const { return m_DIMLTYPE; }
  OdDbObjectId dimltex1Id() const { return m_DIMLTEX1; }
  OdDbObjectId dimltex2Id() const { return m_DIMLTEX2; }

  OdUInt32 m_modificationCount = 0;
  bool m_styleModified = false;
  // DIMBLK, DIMBLK1 and DIMBLK2 as named by an R14 or older DWG record; an arrow block that is not
  // in the drawing stays a name until its block is made.
  OdString m_fileArrowNames[3];

 protected:
  ~OdDbDimStyleTableRecordImpl() override = default;
};
