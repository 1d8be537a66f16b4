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
  bool composeCloneName(int context, int mode, const OdString& baseName, int number, const OdString& prefix) override;
  void validateName(const OdString& name) const override;
  void auditName(OdDbAuditInfo* auditInfo) override;
  OdString nameForFiling() const override;

  static OdDbTextStyleTableRecordImpl* getImpl(const OdDbTextStyleTableRecord* record);

  bool isShapeFile() const noexcept { return m_style.isShapeFile(); }
  // Both links take the names the style's files are registered under. Deferred, the file of a
  // TrueType face is found only when the link or the database's file dependency manager is
  // asked: a load does not read the font configuration for it.
  void relinkFiles(OdDbDatabase* database, bool deferTrueType = false);
  void linkFont(OdDbDatabase* database, bool deferTrueType);
  void unlinkFiles(OdDbDatabase* database);

  // Fields, in order (after those of the record base).
  OdGiTextStyle m_style;
  OdDbFileDependencyLink m_fontLink{OdString(OD_T("Acad:Text"))};
  OdDbFileDependencyLink m_bigFontLink{OdString(OD_T("Acad:Text"))};
  double m_priorSize = 0.2;
  OdInt32 m_changeCounter = 0;

 protected:
  ~OdDbTextStyleTableRecordImpl() override;
};
