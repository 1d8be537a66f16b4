#pragma once
// The audit of a whole drawing: the header first, then every object reachable by ownership from the
// nine symbol tables and the named objects dictionary, each auditing itself while an audit filer
// watches its owned references and its reals, then the nesting of block references.

#include <initializer_list>
#include <set>
#include <span>

#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbIdRefFiler.h"

class OdDbAuditController;
class OdDbDictionary;
class OdDbObject;

class OdDbAuditFiler : public OdIdFiler {
 public:
  // The copy kind: objects file what they file for memory copies.
  OdDbFiler::FilerKind kindOfFiler() const override { return kCopyFiler; }

  void writeDouble(double value) override;
  void writeSoftOwnerRef(const OdDbObjectId& id) override;
  void writeHardOwnerRef(const OdDbObjectId& id) override;
  void writeSoftPointerRef(const OdDbObjectId&) override {}
  void writeHardPointerRef(const OdDbObjectId&) override {}
  void writePoint2d(const OdGeFlatPoint& value) override;
  void writePoint3d(const OdGePoint3d& value) override;
  void writeVector2d(const OdGeFlatVector& value) override;
  void writeVector3d(const OdGeVector3d& value) override;
  void writeScale3d(const OdGeScale3d& value) override;

  // Audits one object: its own audit, then (resident and not erased) its fields through this filer
  // and, when fixing, the repairs of what the filer found.
  void auditOneObject(OdDbObject* object);

  // Called for each owned reference the current object files: kind 2 soft, 3 hard ownership.
  void noteOwnedReference(const OdDbObjectId& id, OdDb::ReferenceType kind);
  void reportDuplicateOwnership(const OdDbObjectId& id);
  void reportWrongOwner(OdDbObject* owned);
  void reportBadReal(const OdChar* label, double value, double valueSet);

  void removeDuplicateOwnerships(OdDbObject* object);
  void repairOwnerIds();
  void repairBadReals(OdDbObject* object);

 private:
  OdDbAuditInfo* auditInfo() const;
  OdDbObjectPtr currentObject() const;
  void checkReal(double value, const OdChar* label, double valueSet);
  // The coordinates in order x, y, z, each with its label.
  void checkReals(std::initializer_list<double> values, const OdChar* const* labels, double valueSet);
  void reset();

  OdDbObjectId m_current;
  std::set<OdDbObjectId> m_duplicates;
  std::set<OdDbObjectId> m_wrongOwners;
  OdInt32 m_badReals = 0;
  bool m_checkReals = true;
};

class OdDbAuditController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }

  // The whole audit of the database with the audit information.
  void runAudit(OdDbDatabase* database, OdDbAuditInfo* auditInfo);
  // Audits the object and then every id left in the work queue, first in first out; an object that
  // does not open is passed over.
  void auditObjectTree(const OdDbObjectId& id, OdDbAuditInfo* auditInfo, OdDbAuditFiler& filer);
  // The standard entries of the named objects dictionary, then its tree.
  void auditNamedObjectsDictionary(const OdDbObjectId& id, OdDbAuditInfo* auditInfo, OdDbAuditFiler& filer);

 private:
  void auditOne(const OdDbObjectId& id, OdDbAuditInfo* auditInfo, OdDbAuditFiler& filer);
};

// The audit of a drawing a recovering load read, which made its required records whole before the
// steps that need them: they are checked again only where the audit repaired something (it may
// have left out a record they count).
void odDbAuditRecoveredDrawing(OdDbDatabase* database, OdDbAuditInfo* auditInfo);

// One standard entry of a dictionary: an entry that is not of the expected class is reported and,
// when fixing, dropped (odDbDropWrongKindEntry). An absent entry, or one whose class is not
// registered here, is no finding.
void auditStandardDictionaryEntry(OdDbDictionary* dictionary, const OdChar* expectedClass, OdDbAuditInfo* auditInfo,
                                  const OdString& entryName);
// Removes the entry of the wrong kind from the dictionary (open for read or write). The object it
// named is erased with it only when the dictionary owns it; one that another record owns (a line
// of model space, a block record) is a record of its own and is left as it is.
void odDbDropWrongKindEntry(OdDbDictionary* dictionary, const OdString& entryName, OdDbObject* entry);

// The standard entries of the named objects dictionary with the class each must be, in the order
// the audit checks them.
struct OdDbStandardDictionaryEntry {
  const OdChar* name;
  const OdChar* className;
};
std::span<const OdDbStandardDictionaryEntry> odDbStandardDictionaryEntries();
// Whether the object an entry names is not of the expected class; false for a class that is not
// registered here, which cannot be checked.
bool odDbEntryOfWrongKind(const OdDbObject* entry, const OdChar* expectedClass);
