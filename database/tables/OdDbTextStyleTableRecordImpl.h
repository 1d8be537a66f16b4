#pragma once
// The implementation of a text style record: the graphics style, the prior size and the counter of
// changes.

#include "database/nongraphical/OdDbFileDependencyLink.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "gi/interfaces/OdGiTextStyle.h"

class OdDbTextStyleTableRecord;

class OdDbTextStyleTableRecordImpl : public OdDbSymbolTableRecordImpl {
 public:
  // TrueType flag bits.
  static constexpr OdUInt32 kBold = 0x2000000;
  static constexpr OdUInt32 kItalic = 0x1000000;

  OdDbTextStyleTableRecordImpl();

  // Overrides of OdDbObjectImpl.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // Overrides of OdDbSymbolTableRecordImpl; shape files differ in each.
  void resolveXrefBlockFromName(OdDbObject* blockTable) override;
  OdUInt8 flagsValue() const override;
  void setFlagsValue(OdUInt8 flags) override;
  // A shape file's clone keeps no name of its own: the table's index is rebuilt instead.
  void nameCloneForMerge(OdDbIdMapPair& pair, OdDbIdMapping& idMap, OdDbIdMapping& result) override;
  bool composeCloneName(int context, int mode, const OdString& baseName, int number, const OdString& prefix) override;
  void validateName(const OdString& name) const override;
  void auditName(OdDbAuditInfo* auditInfo) override;
  OdString nameForFiling() const override;
  // A height, width factor, oblique angle or prior size that is not finite is the new record's
  // (0, 1, 0 and 0.2).
  OdString takeNotFiniteAsAbsent(bool apply) override;

  static OdDbTextStyleTableRecordImpl* getImpl(const OdDbTextStyleTableRecord* record);

  bool isShapeFile() const noexcept { return m_style.isShapeFile(); }
  // Both links take the names the style's files are registered under. Deferred, the file of a
  // TrueType face is found only when the link or the database's file dependency manager is
  // asked: a load does not read the font configuration for it.
  void relinkFiles(OdDbDatabase* database, bool deferTrueType = false);
  void linkFont(OdDbDatabase* database, bool deferTrueType);
  void unlinkFiles(OdDbDatabase* database);
  // A number a file gives under its DXF group code (40 height, 41 width factor, 42 prior size, 50
  // oblique angle): one that is not finite is taken as absent here and remembered for the load,
  // since the style's setters take some of them as they take any value out of range.
  void storeFiledNumber(int groupCode, double value);

  // Fields, in order (after those of the record base).
  OdGiTextStyle m_style;
  OdDbFileDependencyLink m_fontLink{OdString(OD_T("Acad:Text"))};
  OdDbFileDependencyLink m_bigFontLink{OdString(OD_T("Acad:Text"))};
  double m_priorSize = 0.2;
  OdInt32 m_changeCounter = 0;
  // The group codes of storeFiledNumber whose numbers were not finite, as bits 1 (40), 2 (41),
  // 4 (50) and 8 (42).
  OdUInt8 m_notFiniteFiled = 0;

 protected:
  ~OdDbTextStyleTableRecordImpl() override;
};
