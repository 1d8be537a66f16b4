#pragma once
// The recovering loader of R13, R14 and R2000 drawings (file versions 17 to 23), chosen instead of
// the ordinary loader when a drawing is read with audit information. It reads the same layout but
// trusts nothing: sections are found by their locators, the second header or their sentinels; a
// damaged object map is rebuilt from the object records; every object is read on its own with
// checks; missing root objects are made again. Every finding is reported through the recover base.
//
// It derives from the ordinary loader for the readers the two share (raw values through the CRC
// stream, the class list, the object classes by type, the header variables and previews).

#include "fileio/dwg/OdDwgFileLoader.h"
#include "fileio/dwg/recover/OdDbRecover.h"

#include <vector>

class OdDbSymbolTableRecord;

// The section locators of an R13 to R15 file by locator number, as the file header or the second
// header gives them.
struct SectionLocators : public OdDwgFileSectionsInfo {
  OdUInt32 objectMapWord = 0;  // the word of locator 2 that the free-space block supplies
  OdUInt32 previewAddress = 0;
};

// What the recovery knows of one root symbol table: the first located object of its class (an index
// into the located objects, -1 until one is found) and the ids of its records.
struct RootTableSlot {
  OdInt32 firstLocated = -1;
  OdArray<OdDbObjectId> recordIds;
};

class OdDwgRecover : public OdDwgFileLoader, public OdDbRecover {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgRecover);
  static constexpr int kRootTableCount = 10;

  // Overrides of the controller table.
  // Reads the object of one located entry (the argument is the entry's index, not a file position);
  // OdError_InvalidIndex for an index outside the located objects, every other error is handled.
  OdDbObjectPtr readOneObject(OdUInt64 entryIndex) override;
  // Wraps the stream in a CRC-16 stream and attaches; the file is read by runLoad.
  void attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) override;
  // The recovery; it ends with the summary, also when it throws.
  void runLoad() override;
  bool pagesObjects() const override { return false; }
  bool convertsHeaderVariables() const override { return true; }
  // OdError 20 for null.
  void useAuditInfo(OdDbAuditInfo* auditInfo) override;
  void reportSummary() override;

  // File header and sections.
  void recoverFileHeader();
  OdUInt32 readSecondHeaderLocators(class OdDwgFileStream& stream, SectionLocators& into);
  void locateSecondHeader(OdUInt64 candidate);
  void readSecondHeader(OdUInt64 address);
  void recoverClasses();
  // Adds the class to the drawing's class list when no class of its name is there.
  void ensureClass(OdRxClass* cls);

  // Object map.
  void recoverObjectMap();
  void rebuildObjectMapFromObjects();
  void classifyMapEntries();
  void noteRootTable(OdUInt32 entryIndex);
  void resolveMissingReferences();
  bool mapRebuilt() const { return m_mapRebuilt; }
  // An id made for a handle that an object refers to but the rebuilt map does not know.
  void noteMissingReference(const OdDbObjectId& id) { m_missingReferences.append(id); }

  // Root objects.
  void recoverRootTables(int firstRow, int lastRow);
  OdDbObjectId createRootObject(const OdDbObjectId& id, OdRxClass* cls);
  void collectRecordsOfClass(OdRxClass* recordClass, OdArray<OdDbObjectId>& ids);
  void loadPendingObjects();
  void recoverNamedObjects();
  void recoverDefaultRecords();
  // Replaces the records of the row that carry another record class than the row's.
  void checkRecordClasses(int row);
  // After errors in an R2000 or later file: each paper-space block but the current one that no
  // layout of the layout dictionary stands for gets a new layout "Layout<n>".
  void createPaperSpaceLayouts();

  // The row of the root table whose records are of exactly this class, or -1.
  static int rootTableRowOfRecordClass(const OdRxClass* cls);
  // The database's id of the row's table.
  OdDbObjectId rootTableIdOfRow(int row) const;

  // An object another took the place of no longer stands for the id, and closes as nothing.
  static void forgetReplaced(OdDbObject* object);
  // Binds the object to the id in place of what its stub held.
  static void bindToId(const OdDbObjectId& id, OdDbObject* object);

  const SectionLocators& fileHeaderLocators() const { return m_fileHeader; }
  const SectionLocators& secondHeaderLocators() const { return m_secondHeader; }
  const RootTableSlot& rootTableSlot(int row) const { return m_rootTables[row]; }

 protected:
  OdDwgRecover();
  ~OdDwgRecover() override;

 private:
  friend class OdObjectDwgRecoverStream;

  // Steps of the recovery.
  void recoverFileHeaderLocators();
  OdUInt64 recoverFreeSpaceBlock();
  void recoverHeaderVariables();
  void recoverTemplate();
  void recoverAuxiliarySection();
  // Reaches a section at the file header's address, the second header's, or its start sentinel;
  // when none works, 784 is reported and OdError 170 ends the recovery.
  void seekToRecoveredSection(OdUInt32 headerAddress, OdUInt32 secondAddress, const OdUInt8* sentinel,
                              const OdString& name);
  void attachOrphanEntities();
  void resolveBlockChainsWithAudit();
  void loadRemainingObjects();
  void releaseUnreadPlaceholders();
  void releasePlaceholder(RecoverMapEntry& entry);
  void addLocated(const OdDbObjectId& id, OdUInt64 offset, bool invalid);
  // A record of the objects under a handle an earlier one of the map took: kept for a free handle
  // (false when the earlier one is not located, or lies at the same place).
  bool locateSharedHandle(OdDbIdStub* keeper, OdUInt64 position, OdRxClass* cls);
  // Once the map is whole: each such record located under a free handle.
  void arrangeRecoveredTwins();
  // Once the located records have their classes: the first entity of each two keeps the handle.
  void placeRecoveredTwins();
  struct RepeatedRecord {
    OdDbIdStub* keeper;
    OdUInt64 position;
    OdRxClass* cls;
  };
  std::vector<RepeatedRecord> m_repeatedRecords;
  std::vector<std::pair<OdUInt32, OdUInt32>> m_recoveredTwins;  // the keeper's and the twin's entries

  // Reading one object.
  OdDbObjectPtr readRecoveredObject(OdUInt32 index);
  // Reads what follows the handle: extended data, graphics, fields; the result of the fields.
  OdResult readRecoveredBody(OdDbObject* object, class OdObjectDwgRecoverStream& stream, OdUInt64 recordSize);
  OdDbObjectPtr handleFailedObject(OdUInt32 index, const OdDbObjectPtr& object);
  void checkRootRecord(OdDbObject* object);
  OdUInt64 readRecordSize();
  // The handle the object record at a position carries; 0 when it does not read.
  OdUInt64 recordHandleAt(OdUInt64 position);
  std::vector<OdUInt32> m_reading;  // entries being read, innermost last

  // Standard records.
  void ensureLinetype(const OdChar* name, bool byBlock);
  void ensureContinuousLinetype();
  void ensureLayerZero();
  void ensureSpaceBlocks();
  void ensureDictionaryEntry(class OdDbDictionary* dictionary, OdDbObjectId& databaseId, const OdChar* className,
                             const OdChar* entryName);
  OdDbObjectPtr createObjectOfClass(OdRxClass* cls);
  bool plotDictionariesApply(OdDbDictionary* named, const OdDbObjectId& databaseId, const OdChar* entryName) const;
  OdString describeEntry(const RecoverMapEntry& entry) const;
  // The class an object of the type is read as: its own class, else the drawing's class or the
  // stand-in of a built-in type that a proxy is made for; null when the type names none.
  OdRxClass* recoveredClassOfType(OdUInt16 type);

  RootTableSlot m_rootTables[kRootTableCount];
  SectionLocators m_fileHeader;
  SectionLocators m_secondHeader;
  bool m_mapRebuilt = false;
  OdArray<OdDbObjectId> m_missingReferences;
  // The paper-space blocks of an R2000 or later file as they are read, for the layout repair.
  OdArray<OdDbObjectId> m_paperSpaceBlocks;
  bool m_conversionSuppressed = false;
};

using OdDwgRecoverPtr = OdSmartPtr<OdDwgRecover>;

// The class "OdDwgRecover": registered by the module start (OdError 312 when registered twice) and
// released at its end (OdError 254 when it is not registered).
void registerDwgRecoverClass();
void unregisterDwgRecoverClass();
// A new recovering loader through its class; OdError 254 when the class is not registered.
OdDbFilerControllerPtr newDwgRecover();
