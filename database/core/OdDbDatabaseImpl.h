#pragma once
// The implementation object behind every database: the header, the root-object ids, the handle
// tree, the reactor lists, the undo and transaction state and the services a database needs.

#include <atomic>
#include <vector>

#include "database/core/OdCrypt.h"
#include "database/core/OdDbConversionMeter.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "database/core/OdDbDatabaseNotifications.h"
#include "database/core/OdDbFileHandleReserver.h"
#include "database/header/OdDbHeaderVariables.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbStubLockTable.h"
#include "database/header/OdDbUnitsFormatterImpl.h"
#include "database/header/OdDimensionInfo.h"
#include "database/object/OdStubBTree.h"
#include "runtime/containers/OdArray.h"
#include "runtime/threads/OdMutex.h"
#include "runtime/strings/OdString.h"

class OdDbDatabaseReactor;
class OdDbHostAppServices;
class OdDbAuditInfo;
class OdRxClass;
class OdRxDictionary;

// Private to the database library: the other libraries reach it through its views
// (OdDbDatabaseFiling, OdDbDatabaseHeaderState, OdDbDatabaseCachedIds, OdDbDatabaseHostedState,
// OdDbDatabaseUndoState).
class OdDbDatabaseImpl : public OdDimensionInfo,
                         public OdDbObjectImpl,
                         public OdDbDatabaseFiling,
                         public OdDbDatabaseHostedState,
                         public OdDbDatabaseUndoState {
 public:
  // Undo state bits cleared by the database's undo markers; 0x80 is set by the undo replay.
  static constexpr unsigned kUndoMarkA = 0x20;
  static constexpr unsigned kUndoReplayMarker = 0x80;

  OdDbDatabaseImpl();
  OdDbDatabaseImpl(const OdDbDatabaseImpl&) = delete;
  OdDbDatabaseImpl& operator=(const OdDbDatabaseImpl&) = delete;

  // The implementation of a database; no check.
  static OdDbDatabaseImpl* getImpl(const OdDbDatabase* database);

  // Resets the dimension variables and every header variable to a new drawing's defaults.
  void resetForMeasurement(OdInt32 measurement) override;
  void destroyAndFree(bool freeBlock) override;
  // The header-variable audit (database/audit/HeaderVarAudit.cpp).
  void auditImpl(OdDbAuditInfo* auditInfo) override;

  // The larger of the stored handle seed and the tree's next handle; changes nothing.
  OdUInt64 nextFreeHandle() const;
  // Reads the header variables section's sequence of values (R13 and later) into the header fields.
  // R14 and older files name the three arrow blocks by text; they go to blockNames[0..2] (may be null).
  OdResult readDwgHeaderVariables(class OdDbDwgFiler* filer, OdString* blockNames);
  // The header variables section's values in the filer's version (the arrow blocks of R14 and
  // older by name, the paper space block from the block table).
  void writeDwgHeaderVariables(class OdDbDwgFiler* filer) const;
  bool isBeingLoaded() const noexcept { return m_fileReadInProgress; }
  void setBeingLoaded(bool loading) noexcept {
    m_fileReadInProgress = loading;
    m_lastLayerLookup = NameLookups();
    m_lastLinetypeLookup = NameLookups();
    noteChange();
  }

  // Counts what changed in the database: raised as each changed object closes and as a load
  // starts and ends, so that a lookup that found nothing need not run again while it stays.
  OdUInt64 changeCount() const noexcept { return m_changeCount.load(std::memory_order_relaxed); }
  void noteChange() noexcept { m_changeCount.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<OdUInt64> m_changeCount{1};
  // The change count at which each default material (ByLayer, ByBlock, Global) was last not found.
  std::atomic<OdUInt64> m_materialMissingAt[3] = {0, 0, 0};

  // The last layers and linetypes found by name while the file is read: a drawing's entities name
  // the same few, one after another. Kept only during a read, when no record changes its name.
  struct NameLookup {
    OdString name;
    OdDbObjectId id;
  };
  struct NameLookups {
    static constexpr unsigned kCount = 8;
    NameLookup entries[kCount];
    unsigned next = 0;  // the entry the next new name takes
    unsigned hit = 0;  // the entry found last
  };
  NameLookups m_lastLayerLookup;
  NameLookups m_lastLinetypeLookup;

  // Header variables (table order) and the round-trip values kept with them.
  OdDbHeaderVariables& header() noexcept { return m_header; }
  const OdDbHeaderVariables& header() const noexcept { return m_header; }

  // Threading and release.
  OdInt32 multiThreadingMode() const noexcept { return m_multiThreadingMode; }
  void setMultiThreadingMode(OdInt32 mode) noexcept { m_multiThreadingMode = mode; }
  bool deferredRelease() const noexcept { return m_deferredRelease != 0; }
  void setDeferredRelease(bool on) noexcept { m_deferredRelease = on ? 1 : 0; }
  // The lock pool; null while the threading mode is not 1.
  OdDbStubLockTable* lockPool() const noexcept { return m_lockPool; }
  OdMutex& reactorListLock() noexcept { return m_reactorListLock; }
  // Sets the mode as the database's own switch does, without resetting who holds it there; true
  // when the mode changed. Modes 0 and 1 pass to the attached reference databases.
  static bool switchThreadingMode(OdDbDatabase* db, OdInt32 mode);
  // A reference database attached while this one runs in mode 1 runs in mode 1 with it.
  void holdAttachedInThreadingMode(OdDbDatabase* attached);
  // A reference database detached from this one no longer runs in mode 1 for it.
  void releaseAttachedFromThreadingMode(OdDbDatabase* detached);
  // A drawing going away in mode 1 lets go of the reference databases it holds there and of the
  // references its pinned objects carry.
  void leaveThreadingModeOnDestruction();
  // Pinned objects give back the reference they were pinned with.
  void unpinObjects();

  // Ids and handles.
  OdStubBTree& handleTree() noexcept { return *m_handleTree; }
  OdUInt64 handleSeed() const noexcept { return m_handleSeed; }
  void setHandleSeed(OdUInt64 seed) noexcept { m_handleSeed = seed; }
  // The reserver is asked at most once; null removes it.
  void setFileHandleReserver(OdDbFileHandleReserver* reserver) noexcept { m_fileHandleReserver = reserver; }
  // Runs the reserver (once) and answers the next free handle.
  OdUInt64 takeFreeHandle();

  // Reactors.
  OdArray<OdDbDatabaseReactor*>& databaseReactors() noexcept { return m_databaseReactors; }
  ODDB_DECLARE_DATABASE_NOTIFICATIONS()

  // Services.
  OdDbHostAppServices* hostAppServices() const noexcept { return m_hostApp; }
  void setHostAppServices(OdDbHostAppServices* services) noexcept { m_hostApp = services; }
  OdRxObjectPtr& filerController() noexcept { return m_filerController; }
  OdRxObject* contextManager() const noexcept { return m_contextManager.heldObject(); }
  OdDbUnitsFormatterImpl& unitsFormatter() noexcept { return m_unitsFormatter; }
  OdRxDictionary* classDictionary() const noexcept { return m_classDictionary.heldObject(); }
  // The drawing's class registry, whose entry i stands for file class number 500 + i. By number
  // (a DWG class section): fillers (copies of entry 0, OdError_InvalidIndex on an empty registry)
  // pad up to the number, and a registered class takes a new last entry. By entry: an absent class
  // is added; a present one takes a new last entry only when moved.
  static void registerClassAtNumber(OdDbDatabase* database, OdUInt32 number, OdRxClass* cls);
  static void registerClassEntry(OdDbDatabase* database, OdRxClass* cls, bool move);
  // After a load: the tables, standard records and dictionaries the drawing lacks are made and
  // wrong ones repaired, each finding counted in the audit information when given, else a host
  // warning. Flag 1 (a DXF file) first takes the ids a DWG header names from the records' names.
  static void completeStandardObjects(OdDbDatabase* database, OdDbAuditInfo* auditInfo, int flag);
  OdDbConversionMeter& conversionMeter() noexcept { return m_conversionMeter; }
  // The security parameters of the password that opened the drawing; empty for an open drawing.
  const OdSecurityParams& securityParams() const noexcept { return m_securityParams; }
  void setSecurityParams(const OdSecurityParams& params) { m_securityParams = params; }
  // One conversion step of the conversion meter (the save-time conversion of each object).
  void stepConversionMeter();
  // The objects that took themselves apart for an older format, in order, without duplicates.
  OdArray<OdDbObjectId> m_recomposeSet;
  // The objects a save's conversion changed in memory for the file (what they parked, what they
  // took apart), put back by their load conversion once the file is written; duplicates allowed.
  OdArray<OdDbObjectId> m_restoreSet;
  // The objects such a save let a proxy stand in for, with the objects themselves: they take
  // their identity back once the file is written.
  OdArray<OdDbObjectId> m_leftOutIds;
  OdArray<OdDbObjectPtr> m_leftOutObjects;
  // The objects such a save leaves out of the file: they show as erased while it is written.
  OdArray<OdDbObjectId> m_hiddenIds;

  // Versions and names.
  OdInt32 loadedFileVersion(OdInt32* maintenance = nullptr) const noexcept {
    if (maintenance) *maintenance = m_loadedMaintenance;
    return m_loadedVersion;
  }
  void setLoadedFileVersion(OdInt32 version, OdInt32 maintenance) noexcept {
    m_loadedVersion = version;
    m_loadedMaintenance = maintenance;
  }
  OdInt32 loadedRecordsMarker() const noexcept { return m_loadedRecordsMarker; }
  void setLoadedRecordsMarker(OdInt32 marker) noexcept { m_loadedRecordsMarker = marker; }
  // While the steps after a load run (OdDbDatabase::completeLoadFromController): one that asks for
  // the load to be complete is inside it already.
  bool m_completingLoad = false;

  // Raw header values: copies in and out, without checks, notices or undo. The dimension-variable
  // table, the DXF header reader and the merging of external references store through the setters.
  OdString rawDIMAPOST() const { return m_DIMAPOST; }
  void setRawDIMAPOST(const OdString& value) { m_DIMAPOST = value; }
  OdCmColor rawDIMCLRD() const { return m_DIMCLRD; }
  void setRawDIMCLRD(const OdCmColor& value) { m_DIMCLRD.assignFrom(value); }
  OdCmColor rawDIMCLRE() const { return m_DIMCLRE; }
  void setRawDIMCLRE(const OdCmColor& value) { m_DIMCLRE.assignFrom(value); }
  OdCmColor rawDIMCLRT() const { return m_DIMCLRT; }
  void setRawDIMCLRT(const OdCmColor& value) { m_DIMCLRT.assignFrom(value); }
  OdString rawDIMPOST() const { return m_DIMPOST; }
  void setRawDIMPOST(const OdString& value) { m_DIMPOST = value; }
  OdCmColor rawDIMTFILLCLR() const { return m_DIMTFILLCLR; }
  void setRawDIMTFILLCLR(const OdCmColor& value) { m_DIMTFILLCLR.assignFrom(value); }
  OdString rawDIMMZS() const { return m_DIMMZS; }
  void setRawDIMMZS(const OdString& value) { m_DIMMZS = value; }
  OdString rawDIMALTMZS() const { return m_DIMALTMZS; }
  void setRawDIMALTMZS(const OdString& value) { m_DIMALTMZS = value; }
  OdCmColor rawCECOLOR() const { return m_header.CECOLOR; }
  OdString rawMENUNAME() const { return m_header.MENUNAME; }
  OdString rawHYPERLINKBASE() const { return m_header.HYPERLINKBASE; }
  OdString rawSTYLESHEET() const { return m_header.STYLESHEET; }
  OdString rawFINGERPRINTGUID() const { return m_header.FINGERPRINTGUID; }
  OdString rawVERSIONGUID() const { return m_header.VERSIONGUID; }
  OdString rawPROJECTNAME() const { return m_header.PROJECTNAME; }
  void setRawPROJECTNAME(const OdString& value) { m_header.PROJECTNAME = value; }
  OdCmColor rawINTERFERECOLOR() const { return m_header.INTERFERECOLOR; }
  OdUInt32 rawCETRANSPARENCY() const { return m_header.CETRANSPARENCY; }
  void setRawLIMMIN(const OdGeFlatPoint& value) { m_header.LIMMIN = value; }
  void setRawLIMMAX(const OdGeFlatPoint& value) { m_header.LIMMAX = value; }
  void setRawUCSORG(const OdGePoint3d& value) { m_header.UCSORG = value; }
  void setRawPUCSORG(const OdGePoint3d& value) { m_header.PUCSORG = value; }

  // Ids and handles.

  // Write access, transactions and undo.
  // Undo state bits.
  enum UndoStateBits : unsigned {
    kUndoPlayback = 0x1,  // an undo or redo step is being played
    kUndoRecordOpen = 0x2,  // the last write check opened a record for its caller
    kUndoForceRecord = 0x4,  // the next recording write check records even at a saved depth
    kUndoGroupOpen = 0x8
  };
  // The undo and transaction state of a database (bodies in OdDbDatabaseTransactions.cpp).
  struct TransactionNode;
  struct UndoState {
    UndoState();
    ~UndoState();
    UndoState(const UndoState&) = delete;
    UndoState& operator=(const UndoState&) = delete;
    class OdDbUndoFiler* recorder = nullptr;  // holds one reference
    int suspendCounter = 0;  // changed atomically
    unsigned bits = 0;
    int depth = 0;
    struct OdDbTransactionReactorList* reactors = nullptr;  // transaction reactors, no references held
    TransactionNode* newest = nullptr;
    TransactionNode* oldest = nullptr;
  } m_undo;
  // The recorder, made when missing and asked for; null while undo is suspended.
  static class OdDbUndoFiler* undoRecorder(OdDbDatabase* database, bool create);
  // Replaces the recorder (one reference taken).
  void setUndoRecorder(class OdDbUndoFiler* recorder);
  bool undoGroupOpen() const { return (m_undo.bits & kUndoGroupOpen) != 0; }
  void suspendUndo(bool suspend);
  bool undoSuspended() const;
  bool undoStateBit(unsigned bit) const { return (m_undo.bits & bit) != 0; }
  void setUndoStateBit(unsigned bit, bool on) { m_undo.bits = on ? (m_undo.bits | bit) : (m_undo.bits & ~bit); }
  // Puts the object in front of the transaction object list (the node holds a reference).
  void addTransactionObject(class OdDbObject* object);
  // Replays the database's own records of marks and undo groups (opcodes 0, -1, -2, -3 of the class
  // OdDbDatabase); false for any other opcode, which the caller replays.
  static bool applyMarkUndoRecord(OdDbDatabase* database, class OdDbDwgFiler* undoFiler, OdInt16 opcode);
  // Tells the transaction reactors still attached that two objects exchanged identities.
  void fireObjectsSwapped(const class OdDbObject* object, const class OdDbObject* other, OdDbDatabase* database);

 protected:
  ~OdDbDatabaseImpl() override;

 public:
  // Values the file round trip keeps without giving them names.
  struct RoundTripValues {
    double value = 412148564080.0;
    double ones[3] = {1.0, 1.0, 1.0};
    OdString strings[4] = {OdString(OD_T("m")), OdString(), OdString(), OdString()};
    OdInt32 ints[2] = {0, 0};
    OdInt16 shortValue = 0;
  };
  // Strings and values the file readers and writers keep.
  struct HeaderStringSet {
    OdInt32 first = 0;
    OdString firstText;
    OdInt32 second = 0;
    OdString secondText;
    OdInt32 third = 26625;
    OdInt32 fourth = 40;
    OdString texts[5];
  };

  // Fields, in order (after the OdDimensionInfo and OdDbObjectImpl parts).
  OdDbObjectId m_fontTableId;
  OdSmartPtr<OdRxDictionary> m_classDictionary;  // the drawing's classes
  OdDbConversionMeter m_conversionMeter;
  OdRxObjectPtr m_xrefHostBlock;
  OdDbHostAppServices* m_hostApp = nullptr;
  OdArray<OdDbDatabaseReactor*> m_databaseReactors;
  OdStubBTree* m_handleTree = nullptr;
  OdRxObjectPtr m_filerController;
  OdSecurityParams m_securityParams;
  PreviewImages m_previewImages;
  LoadEnd m_loadEnd;

  // Cached root-object ids.
  OdDbObjectId m_namedObjectsDictionaryId;
  OdDbObjectId m_groupDictionaryId;
  OdDbObjectId m_mlineStyleDictionaryId;
  OdDbObjectId m_layoutDictionaryId;
  OdDbObjectId m_plotSettingsDictionaryId;
  OdDbObjectId m_colorDictionaryId;
  OdDbObjectId m_materialDictionaryId;
  OdDbObjectId m_visualStyleDictionaryId;
  OdDbObjectId m_tableStyleDictionaryId;
  OdDbObjectId m_mleaderStyleDictionaryId;
  OdDbObjectId m_plotStyleNameDictionaryId;
  OdDbObjectId m_scaleListDictionaryId;
  OdDbObjectId m_detailViewStyleDictionaryId;
  OdDbObjectId m_sectionViewStyleDictionaryId;
  OdDbObjectId m_blockTableId;
  OdDbObjectId m_dimStyleTableId;
  OdDbObjectId m_layerTableId;
  OdDbObjectId m_linetypeTableId;
  OdDbObjectId m_textStyleTableId;
  OdDbObjectId m_ucsTableId;
  OdDbObjectId m_viewTableId;
  OdDbObjectId m_viewportTableId;
  OdDbObjectId m_regAppTableId;
  OdDbObjectId m_vxTableId;
  // The viewport entity header record of the current viewport that a file up to R2000 names.
  OdDbObjectId m_currentVxRecordId;
  OdDbObjectId m_modelSpaceId;
  OdDbObjectId m_acadRegAppId;
  OdDbObjectId m_layerZeroId;
  // "Standard" text style and default dimension style, cached on first lookup (null until then).
  OdDbObjectId m_standardStyleIds[2];
  OdDbObjectId m_byLayerLinetypeId;
  OdDbObjectId m_byBlockLinetypeId;
  OdDbObjectId m_continuousLinetypeId;
  OdDbObjectId m_byLayerMaterialId;
  OdDbObjectId m_byBlockMaterialId;
  OdDbObjectId m_globalMaterialId;

  OdDbHeaderVariables m_header;
  RoundTripValues m_roundTrip;
  OdDbObjectId m_currentSpaceId;
  OdInt32 m_hostZeroA = 0;  // from OdDbHostAppServices::zeroA, read by the undo replay
  OdInt32 m_loadedVersion = 31;
  OdInt32 m_loadedMaintenance = 8;
  OdInt32 m_loadedRecordsMarker = -1;
  // Facts of the last load's handover (OdDbDatabaseFiling::setLoadFacts).
  bool m_loadKeepsLayoutViewportLists = true;
  bool m_loadBindsBlockLinksAsRead = true;
  // The viewport entity header record of the active viewport (OdDbDatabaseFiling).
  OdDbObjectId m_activeViewportEntityHeaderId;
  // A reader marked stubs whose links it settled (OdDbDatabaseFiling::takeLinkSettling).
  bool m_linkSettlingTaken = false;
  HeaderStringSet m_headerStrings;
  OdRxObjectPtr m_fileDependencyManager;
  OdRxObjectPtr m_contextManager;
  OdUInt64 m_handleSeed = 0;
  OdDbFileHandleReserver* m_fileHandleReserver = nullptr;  // not owned
  OdInt32 m_currentVersion = 31;
  OdInt32 m_currentMaintenance = 8;
  OdString m_fileName;
  OdDbObjectId m_anonymousWorkBlockId;
  OdDbObjectId m_xrefHostBlockId;
  // The UCS records the orthographic views of model and of paper space are relative to
  // (UCSORTHOREF, PUCSORTHOREF); stored directly, they have no setter.
  OdDbObjectId m_ucsOrthoRef;
  OdDbObjectId m_pucsOrthoRef;
  // The one anonymous block that overlaid and circular references copied in map to.
  OdDbObjectId m_placeholderBlockId;
  OdDbUnitsFormatterImpl m_unitsFormatter;
  OdUInt8 m_constructedFlag = 0;
  bool m_fileReadInProgress = false;
  OdInt32 m_multiThreadingMode = 0;
  OdDbStubLockTable* m_lockPool = nullptr;  // owned; made with 97 buckets in threading mode 1
  OdMutex m_reactorListLock;
  OdUInt8 m_deferredRelease = 0;
  // The attached reference databases this database's switch put into mode 1, compared by address
  // only (never followed): switching back to 0 turns back only those.
  std::vector<const OdDbDatabase*> m_threadedAttachments;
  // How many host databases keep this one in mode 1 (0: the mode is the application's own).
  OdInt32 m_threadingHolds = 0;
  OdDbObjectId m_longTransactionId;
  OdRxObjectPtr m_layerStateManager;
  // USERS1 to USERS5 and BINDTYPE: set by name only, never filed.
  struct SysVarValues {
    OdString users[5];
    OdInt16 bindType = 0;
  } m_sysVarValues;
  OdRxObjectPtr m_dataStorage;  // records and schemas of the data storage (OdDbDataStorage), made on first use
  // The block snapshot (reset when another paper layout becomes current).
  BlockSnapshot m_blockSnapshot;
};
