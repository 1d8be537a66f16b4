#pragma once
// The implementation of every symbol table record: flags, xref block and name.

#include <vector>

#include "database/object/OdDbObjectId.h"
#include "database/object/OdDbObjectImpl.h"
#include "runtime/strings/OdString.h"

class OdDbIdMapping;
class OdDbObject;
class OdDbSymbolTable;
struct OdDbIdMapPair;
class OdDbSymbolTableRecord;
class OdDbAuditInfo;

class OdDbSymbolTableRecordImpl : public OdDbObjectImpl {
 public:
  // Flag bits this level uses; derived records keep their own low bits here too.
  enum : OdUInt8 { kDependent = 0x10, kResolved = 0x20, kReferenced = 0x40 };
  // Stub marks of the table code: a visited mark within one table audit, and the mark on xref
  // blocks whose dependent records have long names.
  enum : OdUInt32 { kStubVisited = 0x04, kStubLongDependentNames = 0x10 };

  OdDbSymbolTableRecordImpl();

  // Overrides of OdDbObjectImpl.
  bool hasXDataForVersion(int version, int filerKind = 0) const override;
  // Asked before an erased record without undo is detached for good: the owner's index must then
  // be sorted again without its name. Answers true.
  bool implFlagQuery() const override;
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // Own operations, in their fixed order.
  // With a bar in the name, the xref block becomes the block table's record of the text before it.
  virtual void resolveXrefBlockFromName(OdDbObject* blockTable);
  virtual OdUInt8 flagsValue() const;
  virtual void setFlagsValue(OdUInt8 flags);
  // Write check on the record; the dependent bit follows the id.
  virtual void assignXrefBlockId(const OdDbObjectId& id, OdDbSymbolTableRecord* record);
  // A clone merged into another drawing takes its source's name (numbered after the xref block's
  // name in xref-mangle mode); a name the table holds maps the pair onto that record. The result map
  // gets the clone's own pair, cloned unless it was mapped away.
  virtual void nameCloneForMerge(OdDbIdMapPair& pair, OdDbIdMapping& idMap, OdDbIdMapping& result);
  // addToTableWithDuplicateHandling, then a dependent record the pair now names is marked resolved.
  virtual bool addCloneToTable(OdDbIdMapPair& pair, OdDbSymbolTable* table, OdDbIdMapping& idMap,
                               OdDbSymbolTableRecord* clone);
  // Sets the name for a clone and answers true.
  virtual bool composeCloneName(int context, int mode, const OdString& baseName, int number, const OdString& prefix);
  virtual void auditXrefDependence(OdDbAuditInfo* auditInfo);
  // OdError 37 for a bad character (bars allowed).
  virtual void validateName(const OdString& name) const;
  virtual void auditName(OdDbAuditInfo* auditInfo);
  virtual OdString nameValue() const;
  // Changes the name through the owner table so its index stays in order.
  virtual void renameThroughTable(const OdString& newName);
  // Stores the name with no check (tables, audit, clones).
  virtual void storeName(const OdString& name);
  // The name the filers write.
  virtual OdString nameForFiling() const;
  // After a load, what the record takes in place of its first stored number that is not finite
  // ("a base point at the origin"); empty when every number it draws with is finite. Applied, each
  // such number becomes the value the record has without it.
  virtual OdString takeNotFiniteAsAbsent(bool apply);

  // Clears the owner table's sorted flag; true.
  bool markOwnerUnsorted();

  // Adds the clone to the table; a name the table holds is settled by the duplicate-record mode:
  // replace (2) takes the holder's identity, the mangle modes (3, 4) leave it to the caller, any
  // other maps the pair onto the holder. False when the clone was not added as it is.
  bool addToTableWithDuplicateHandling(OdDbIdMapPair& pair, OdDbSymbolTable* table, OdDbIdMapping& idMap,
                                       OdDbSymbolTableRecord* clone);
  // A clone that comes with an external reference, by the clone context: bound (3) as
  // "block$n$name", attached (4) as "block|name" and dependent on the block, 9 as it is.
  void addXrefClone(OdDbIdMapPair& pair, OdDbSymbolTable* table, OdDbIdMapping& idMap, OdDbSymbolTableRecord* clone,
                    const OdDbObjectId& xrefBlock);

  // The base name, or the first of its numbered variants that the owner table does not hold.
  // OdError_NotThatKindOfClass when the owner is not a table.
  OdString makeUniqueName(const OdString& baseName) const;
  // The next counter text: 0 ... 9, A ... Z, 00, 01 ...; OdError 145 past seven digits.
  static OdString advanceNameCounter(const OdString& counter);
  // For a dependent record: clears the dependence when the name has no bar. The bar's index
  // (negative when absent, 0 for a record that is not dependent).
  int dropDependenceWithoutBar();
  // A dependent record of a long name marks its xref block (stub flag 0x10) once and lists it.
  void noteLongDependentName(std::vector<OdDbObjectId>& xrefBlocks) const;

  // The index of the first character a name may not hold, or -1 (OdError 5 for 65535 units or more).
  static int validateNameChars(const OdString& name, bool allowBars);

  const OdDbObjectId& xrefBlockId() const noexcept { return m_xrefBlockId; }
  void setXrefBlockIdRaw(const OdDbObjectId& id) noexcept { m_xrefBlockId = id; }
  bool flagBit(OdUInt8 bit) const noexcept { return (m_recordFlags & bit) != 0; }
  void setFlagBit(OdUInt8 bit, bool on) noexcept {
    m_recordFlags = on ? static_cast<OdUInt8>(m_recordFlags | bit) : static_cast<OdUInt8>(m_recordFlags & ~bit);
  }

  static OdDbSymbolTableRecordImpl* getImpl(const OdDbSymbolTableRecord* record);

 protected:
  ~OdDbSymbolTableRecordImpl() override;

  // Fields, in order.
  OdUInt8 m_recordFlags = 0;
  OdDbObjectId m_xrefBlockId;
  OdString m_name;
};

// The name an audit gives a record whose name cannot stay (empty, bad characters, duplicates).
OdString odDbAuditGeneratedName(OdUInt64 number);
