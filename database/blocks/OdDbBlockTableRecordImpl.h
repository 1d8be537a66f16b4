#pragma once
// The implementation of a block table record: its two names (the base name of the symbol table
// record and the full name the table sees), the entity list and the block's own fields.

#include <atomic>
#include <vector>

#include "database/nongraphical/OdDbFileDependencyLink.h"
#include "database/object/OdDbIdList.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/blocks/OdEntityContainer.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbDictionary;
class OdDbIdMapping;
class OdGeExtents3d;

class OdDbBlockTableImpl;
class OdDbBlockTableRecord;
class OdDbEntity;

// The entity list of a block: an old file's chain waits for the load to complete.
class OdDbBlockEntityContainer : public OdEntityContainer {
 public:
  void completeEntityChain(OdDbDwgFiler* filer) override;
  // Run when the load is complete.
  bool completeAfterLoad() { return chainPending() || !m_lastEntityId.isNull() ? turnChainIntoList() : true; }

  OdDbObjectImpl* ownerImplementation() const override { return m_owner; }
  // Markers, sequence ends, vertices, face records and attributes belong to their own owners.
  bool acceptsSubEntityClass(const OdRxClass* cls) const override;
  OdDbObjectId adoptSubEntity(OdDbEntity* entity) override;
  // The block begin marker stands before the first entity: after it comes the first entity of the
  // list, or of the model space of an external reference's attached drawing.
  OdDbObjectId nextSubEntityId(const OdDbObjectId& id) override;
  // Drops the cached iterator and removes the last id (OdError 28 when there is none).
  OdDbObjectId popLastEntity();

  OdDbObjectImpl* m_owner = nullptr;
};

class OdGiPathNode;
// Whether a node of the draw path, from the innermost outwards, draws the object of the id.
bool drawPathContains(const OdGiPathNode* path, const OdDbObjectId& id);

// Splits a name read from a file into its stem (name, cut in place) and the full name (the name as
// given). False when an anonymous name of a newer file has no number at the stem's end.
bool splitAnonymousName(OdString& name, OdString& fullName, int version);

class OdDbBlockTableRecordImpl : public OdDbSymbolTableRecordImpl {
 public:
  // Block flag bits kept in the record flags.
  enum : OdUInt8 {
    kAnonymous = 0x01,
    kHasAttributeDefinitions = 0x02,
    kExternalReference = 0x04,
    kOverlaid = 0x08,
    kXrefResolved = 0x20,
    kXrefReferenced = 0x40
  };
  // Bits of the state word.
  enum : OdUInt16 {
    kStateLoadFailed = 0x01,
    kStateUnloaded = 0x02,
    kStateFileNotFound = 0x04,
    kStateNameNotStem = 0x08,
    kStateReferencesChanged = 0x10,
    kStateBeingDrawn = 0x20,
    kStateExtentsBusy = 0x40,
    kStateTransient = 0x80,
    kStateEntitiesChanged = 0x100
  };

  OdDbBlockTableRecordImpl();

  OdEntityContainer* entityContainerPart() override;
  // Clearing the new-object flag also clears the changed-references state.
  void setModifiedFlags(bool modified) override;
  // R12 space names become the current ones; anonymous names take their number in the table.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void restoreDynamicBlockTrueName(OdDbObject* object);
  // The round-trip data of older versions: the "Edit" xrecord under "AcDbBlockTableRecordData"
  // (0, block scaling, explodable) and the insert units in the "ACAD" "DesignCenter Data" group.
  void writeEditDataXrecord(OdDbObject* object);
  // Takes the options back and removes the xrecord; none leaves them as they are.
  void restoreEditDataFromXrecord(OdDbDictionary* extension);
  // True when the group was made, not updated.
  bool writeDesignCenterData(OdDbObject* object);
  // Takes the group out of the "ACAD" extended data (a save made it for its file alone).
  void dropDesignCenterData(OdDbObject* object);
  // 0 for a malformed group; the units as they are without one (DXF files may give them).
  OdInt16 readDesignCenterUnits() const;
  // Makes the block begin and end markers that the record lacks (a resident record only).
  void createMissingMarkers();
  // Makes one of the two markers when it is missing; marker is m_blockBeginId or m_blockEndId.
  void createMarker(OdDbObjectId& marker);

  // Names: the record's name query answers the full name; storing a name sets both.
  OdString nameValue() const override;
  void storeName(const OdString& name) override;
  void renameThroughTable(const OdString& newName) override;
  // A base point that is not finite is the origin.
  OdString takeNotFiniteAsAbsent(bool apply) override;
  // Names of records brought in from an external reference: a reference that is not overlaid
  // keeps its name (false); anonymous and "*" names stay (kind 3 under context 4 adds "|REF");
  // others decorate as every record does, an overlay by kind 4. The full name becomes the base.
  bool composeCloneName(int context, int mode, const OdString& baseName, int number, const OdString& prefix) override;

  // A number belongs only to an anonymous stem ("*U") or a paper space name.
  OdString fullName() const { return m_numberedName.isEmpty() || !takesNumber() ? m_name : m_numberedName; }
  bool takesNumber() const;
  const OdString& baseName() const noexcept { return m_name; }
  void assignBothNames(const OdString& name);
  // A name read from a file (OdError 106 for an empty one outside recovery).
  void adoptStoredName(const OdString& name, int version);
  // The base name with the record's index in the block table appended (number -1: looked up);
  // the space blocks and records the table does not hold keep the base name.
  void makeNumberedName(const OdString& base, OdString& output, OdDbBlockTableImpl* table, int number) const;
  void renumberAnonymousName(OdDbBlockTableImpl* table, int number);

  bool stateBit(OdUInt16 bit) const noexcept { return (m_state & bit) != 0; }
  void setStateBit(OdUInt16 bit, bool on) noexcept {
    m_state = on ? static_cast<OdUInt16>(m_state | bit) : static_cast<OdUInt16>(m_state & ~bit);
  }

  static OdDbBlockTableRecordImpl* getImpl(const OdDbBlockTableRecord* record);

  // Audit.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // Makes the block begin and end markers that the block lacks (a block a load made, or one the
  // file gives none); each made one is reported when audit information is given. The number made.
  int makeMissingMarkers(OdDbAuditInfo* auditInfo);
  void auditName(OdDbAuditInfo* auditInfo) override;
  // Draw order and extents.
  // Empties the draw order table's cached order after the entity list changed.
  void refreshSortentsTable();
  // Refreshes each distinct block once, then the target.
  static void refreshSortentsTablesOfOwners(std::vector<OdDbBlockTableRecord*> owners, OdDbBlockTableRecord* target);
  OdResult computeBlockExtents(const OdDbBlockTableRecord* record, OdGeExtents3d& extents) const;
  // Moves opened entities from their opened owners into the record (undo entry first).
  static void moveEntitiesIn(OdDbBlockTableRecord* record, const std::vector<OdSmartPtr<OdDbEntity>>& entities,
                             const std::vector<OdSmartPtr<OdDbBlockTableRecord>>& oldOwners);
  bool isAnnotativeDecompositionBlock() const;
  // An anonymous block that represents another ("AcDbBlockRepBTag" ending in a handle) answers for
  // that block; others by their own "AcadAnnotative" data.
  bool isAnnotativeImpl() const override;
  // What of that the record's own data say: its "AcadAnnotative" flag, and the record it represents
  // (null when none). Read once until the record changes: every draw of a reference asks.
  bool ownAnnotativeFacts(OdDbObjectId& represented) const;
  OdDbDatabase* xrefDatabase() const;
  // This record of a referenced drawing was brought into the host as the new id: when it is itself
  // an external or overlaid reference, it is nested in the block the id map is working for (its
  // extra id); OdError_NotThatKindOfClass when that is no block record.
  void bindXrefRecord(const OdDbObjectId& newId, const OdDbIdMapping& map) const;

  bool m_asksNumberedName = true;
  OdUInt16 m_state = kStateNameNotStem;
  // ownAnnotativeFacts, kept: bit 1 known, bit 2 annotative, and the represented record's stub;
  // forgotten when the record is modified.
  mutable std::atomic<OdUInt8> m_annotativeFacts{0};
  mutable std::atomic<OdDbIdStub*> m_representedStub{nullptr};
  OdDbObjectId m_layoutId;
  OdGePoint3d m_origin;
  OdString m_description;
  // The full name; empty while it equals the base name.
  OdString m_numberedName;
  std::vector<OdUInt8> m_preview;
  // Asked for every reference that registers: indexed.
  OdDbIdList<std::vector<OdDbObjectId>> m_blockReferenceIds;
  OdDbObjectId m_blockBeginId;
  OdDbObjectId m_blockEndId;
  OdDbFileDependencyLink m_xrefPath{OdString(OD_T("Acad:XRef"))};
  std::vector<OdDbObjectId> m_nestedXrefIds;
  // On a record made for a nested reference: how many loaded references contain it.
  OdInt32 m_nestingCount = 0;
  OdInt16 m_insertUnits = 0;
  // A save to an older version made the "DesignCenter Data" group; it goes once the file is
  // written. Not filed.
  bool m_designCenterDataMadeForSave = false;
  OdUInt8 m_blockScaling = 0;
  bool m_explodable = true;
  OdDbBlockEntityContainer m_entities;
  // The drawing of a resolved external reference (an OdDbDatabase), with a reference.
  OdRxObjectPtr m_xrefDatabase;

 protected:
  ~OdDbBlockTableRecordImpl() override;
};
