#pragma once
// The drawing database: the root object that owns every other object of one drawing, its header
// variables and its handle space. Its state lives in the database implementation.

#include "database/header/OdDbDimensionVariables.h"
#include "database/header/OdDbHeaderVariables.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/strings/OdString.h"

class OdDbDatabaseImpl;
class OdDbDatabaseReactor;
class OdDbHostAppServices;
class OdDbBlockTableRecord;

class OdDbDatabase : public OdDbObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDatabase);

  // Made only through the class "OdDbDatabase", which creates an OdDbDatabaseHelper.
  OdDbDatabase();

  // Virtual operations in their fixed order: the overrides of OdDbObject first.
  void addReference() override;
  void releaseReference() override;
  void auditObject(OdDbAuditInfo* auditInfo) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  void applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass) override;
  // A database yields no copy.
  OdDbObjectPtr makeWblockCopyDefault(OdDbIdMapping& idMap) const override;

  // Ids and handles.
  // The id of a handle from the handle tree; with create, an unknown handle gets a new stub.
  // A zero handle gives the null id, or OdError 5 with create.
  void idFromHandle(OdDbObjectId& id, const OdObjectHandle& handle, bool create = false);
  OdDbObjectId idFromHandle(const OdObjectHandle& handle, bool create = false);

  // Write access, transactions and undo.
  // Transactions, in their fixed slot order.
  virtual void beginTransactionScope();
  virtual void commitTransactionScope();
  virtual void rollBackTransactionScope();
  virtual int openTransactionCount() const;
  // Appended without a check for duplicates; no reference is held.
  virtual void attachTransactionReactor(class OdDbTransactionReactor* reactor);
  // Removes the first equal entry; nothing when absent.
  virtual void detachTransactionReactor(class OdDbTransactionReactor* reactor);

  // Header variables in table order: every getter, then the setters. A getter returns a copy and
  // makes no read check; a setter throws OdError on failure (see OdDbDatabaseHeaderAccess.cpp).
  ODDB_HEADER_TABLE(ODDB_HV_DECLARE_GETTER, 0)
  ODDB_HEADER_TABLE(ODDB_HV_DECLARE_SETTER, 0)
  // Dimension variables in their table's order: a getter, then its setter.
  ODDB_DIMENSION_TABLE(ODDB_DV_DECLARE_ACCESSORS, 0)
  // Layouts, in their fixed slot order; the changes go through the layouts library (OdDbLayoutHooks).
  virtual void activateLayout(const OdDbObjectId& layoutId);
  virtual void activateLayoutByName(const OdString& name);
  virtual OdString activeLayoutName(bool allowModel = true);
  virtual OdDbObjectId currentSpaceId() const;
  virtual OdDbObjectId findLayoutByName(const OdString& name);
  virtual void deleteLayoutByName(const OdString& name);
  virtual OdDbObjectId addLayout(const OdString& name, OdDbObjectId* blockId = nullptr);
  virtual int layoutCount();
  virtual void changeLayoutName(const OdString& oldName, const OdString& newName);
  // The units formatter the database holds, bound to it.
  class OdDbUnitsFormatter& unitsFormatter();
  // The layout of the current space block (model space while TILEMODE is 1, else paper space).
  OdDbObjectId layoutIdOfCurrentSpace() const;
  // The model space block and the current paper space block, from the block table.
  OdDbObjectId idOfModelSpace() const;
  OdDbObjectId idOfPaperSpace() const;
  // After a drawing is read: drops dictionary entries that are no layouts, relinks blocks and
  // layouts, adds a missing model or paper layout and renumbers the tab orders from 0.
  void relinkLayoutsAndBlocks();
  // A loaded object's class joins the drawing's class registry unless it is a built-in database
  // class; a proxy notes the class it stands for (OdError 288 when it names none).
  void noteObjectClass(const OdDbObject* object);
  // Undo group begin or end; OdError 193 inside a transaction.
  void markUndoGroup(bool begin);
  void writeUndoMark();
  // Closes the current undo step when no transaction is open.
  void finishUndoStep();
  void undoLastStep();
  void redoLastStep();
  int undoMarkCount() const;
  // The recorder for a tagged record after a write check without automatic undo, or null.
  class OdDbUndoFiler* recorderForTaggedRecord() const;

  // The drawing's file name: empty for a new drawing.
  virtual OdString storedNameString() const;
  // The implementation as an opaque block.
  virtual void* implDataBlock() const;
  // Sets the multi-threading mode; 0 when the mode was already set, no meaning otherwise.
  virtual OdInt32 integerDatabaseOp(OdInt32 mode);

  // The database level of "CANNOSCALE": the setter protocol without validation and without the
  // unchanged-value short cut.
  void setDatabaseAnnotationScale(OdRxObjectPtr scale);
  // The database's current annotation scale: the one held; otherwise, with the collections filled
  // from the scale list, the scale named by "CANNOSCALE" in the variable dictionary, else "1:1",
  // else the first; the answer is held and made current in the collection.
  OdRxObjectPtr attachAnnotationScales();

  // Reads a drawing stream into this empty database through the installed loader factory
  // (OdDbLoaderFactory); OdError on failure. A partial load leaves objects on the file until
  // completeLoadFromController.
  void readDrawingStream(class OdStreamBuf* stream, bool partial, OdDbAuditInfo* auditInfo, const OdString& password);
  // Writes the drawing to the stream as the kind (0 DWG, 1 DXF, 2 binary DXF) in the version through
  // the installed writer factory (OdDbWriterFactory); OdError on failure. The database is converted
  // for the version before it is written. A password enciphers a DWG file of R2004 and later.
  void writeDrawingStream(class OdStreamBuf* stream, OdInt32 kind, OdInt32 version,
                          const OdString& password = OdString());
  // Runs the main load of the current filer controller and releases it; nothing without one.
  void completeLoadFromController();

  // Construction and residency.
  // Fills a new database with its root objects (measurement 0 imperial, else metric).
  void createInitialContents(OdInt32 measurement);
  // The same procedure under its other names.
  void createDefaultContents(OdInt32 measurement);
  void fillDefaultContents(OdInt32 measurement) { createDefaultContents(measurement); }
  // Makes the object resident; a zero handle takes the next free one. The null id for a null object
  // or one already resident here; OdError 15 when the handle is taken.
  OdDbObjectId addObjectToDatabase(OdDbObject* object, const OdDbObjectId& ownerId = OdDbObjectId(),
                                   OdUInt64 handle = 0);
  // Appended without a duplicate check and without a reference; under the reactor-list lock while
  // the threading mode is not 0.
  void appendDatabaseReactor(OdDbDatabaseReactor* reactor);
  // The same as appendDatabaseReactor; removal takes the first equal entry, nothing when absent.
  void addDatabaseReactor(OdDbDatabaseReactor* reactor);
  void removeDatabaseReactor(OdDbDatabaseReactor* reactor);

  // Cached root-object ids, without any check.
  OdDbObjectId idOfBlockTable() const;
  OdDbObjectId idOfDimStyleTable() const;
  OdDbObjectId idOfLayerTable() const;
  OdDbObjectId idOfLinetypeTable() const;
  OdDbObjectId idOfTextStyleTable() const;
  OdDbObjectId idOfUcsTable() const;
  OdDbObjectId idOfViewTable() const;
  OdDbObjectId idOfViewportTable() const;
  OdDbObjectId idOfRegAppTable() const;
  OdDbObjectId idOfNamedObjectsDictionary() const;

  // Root dictionaries: the cached id while it is neither null nor erased, else looked up again in
  // the named objects dictionary and cached (even when null). With create, a missing or erased entry
  // is made where its contents are plain dictionaries.
  OdDbObjectId idOfGroupDictionary(bool create = false);
  OdDbObjectId idOfMlineStyleDictionary(bool create = false);
  OdDbObjectId idOfLayoutDictionary(bool create = false);
  OdDbObjectId idOfPlotSettingsDictionary(bool create = false);
  OdDbObjectId idOfColorDictionary(bool create = false);
  OdDbObjectId idOfMaterialDictionary(bool create = false);
  OdDbObjectId idOfVisualStyleDictionary(bool create = false);
  OdDbObjectId idOfTableStyleDictionary(bool create = false);
  OdDbObjectId idOfMLeaderStyleDictionary(bool create = false);
  // Opens the named objects dictionary without throwing: null when it does not open.
  OdDbObjectId idOfPlotStyleNameDictionary(bool create = false);
  OdDbObjectId idOfScaleListDictionary(bool create = false);
  OdDbObjectId idOfDetailViewStyleDictionary(bool create = false);
  OdDbObjectId idOfSectionViewStyleDictionary(bool create = false);
  // Looked up every time, never cached or created.
  OdDbObjectId idOfSectionManager() const;

  // Root records: the cached id while it is live, else looked up again and cached.
  OdDbObjectId idOfLayerZero();
  OdDbObjectId idOfByLayerLinetype();
  OdDbObjectId idOfByBlockLinetype();
  OdDbObjectId idOfContinuousLinetype();
  OdDbObjectId idOfAcadRegApp();
  OdDbObjectId idOfByLayerMaterial();
  OdDbObjectId idOfByBlockMaterial();
  OdDbObjectId idOfGlobalMaterial();
  // Registers the application in the registered application table unless it holds the name; true
  // when it added a record.
  bool addRegAppIfMissing(const OdString& name);
  // The "Defpoints" layer; with create, a missing one is added (not recorded for undo).
  OdDbObjectId idOfDefpointsLayer(bool create = false);
  // The first record of the table that is not erased, or the null id.
  OdDbObjectId firstTextStyleId();
  OdDbObjectId firstDimStyleId();
  // The font table opened for write; made (with no owner) when the database has none.
  OdSmartPtr<class OdDbFontTable> openFontTable();
  // The standard visual styles and the default materials; the library of the rendering objects
  // makes them, and without it these do nothing. createDefaultMaterials makes the three materials
  // of a new drawing anew, ensureDefaultMaterials adds only those missing.
  void ensureStandardVisualStyles();
  void createDefaultMaterials();
  void ensureDefaultMaterials();

  // Accessors.
  // TDUCREATE and TDUUPDATE in local time; a date the conversion finds out of range is kept as far
  // as it was converted.
  OdJulianDateTime localCreationDate() const;
  OdJulianDateTime localUpdateDate() const;
  // The drawing's current dimension variables over the record's (write check first).
  void copyDimensionVariablesTo(class OdDbDimStyleTableRecord* record) const;
  OdInt32 loadedFileVersion(OdInt32* maintenance = nullptr) const;
  // True while a file is being read into the database.
  bool isBeingLoaded() const;
  // 1 when the DXF loader read the drawing, 0 when another loader did, -1 before any read.
  OdInt32 dxfLoadState() const;
  OdInt32 currentFileVersion(OdInt32* maintenance = nullptr) const;
  // Write check; records the old pair when undo is recording.
  void setCurrentFileVersion(OdInt32 version, OdInt32 maintenance);
  // What HANDSEED reports: the larger of the stored seed and the tree's next handle.
  OdUInt64 handseedRange() const;
  // The object context manager with a reference added.
  OdRxObjectPtr contextManagerRef() const;
  void setXrefHostBlock(OdDbObject* blockRecord);
  OdDbObjectId hostXrefBlockId() const;
  OdDbHostAppServices* appServices() const;
  // True while the database's conversion meter is started: a conversion runs.
  static bool isImplFlagSet(const OdDbDatabase* database);
  // The value of a system variable in its stored form (the row's getter in "ODDB_SYSVARDICT");
  // OdError 5 for an unknown name (see database/OdDbSysVarDictionary.cpp).
  OdSmartPtr<class OdResBuf> sysVarByName(const OdString& name);

  // Database undo records. Each runs the write check first and writes only while undo is recording.
  // Record 2: the two ids of a layout switch.
  void recordLayoutSwitch(const OdDbObjectId& first, const OdDbObjectId& second);
  // The reference state of an external reference block before a load changes it: whether a
  // referenced drawing was attached and its unloaded bit. Undo restores the bit; a record of kind 4
  // also loads the reference's contents again when a drawing was attached. OdError 5 for another kind.
  void recordXrefStateForUndo(const OdDbObjectId& blockId, bool attached, bool unloaded, OdInt16 kind = 3);
  // Record 5: the values of dimension variables before a change, each item under the group code of
  // its variable; the chain is ended by the code -1. Undo puts them back and records what it replaces.
  void recordDimVarValues(const class OdResBuf* chain);
  // Record 12.
  void recordLongTransactionEnd();
  // Record 11 begun for the external-reference library, which writes the released map after it;
  // null while undo is not recording.
  OdDbUndoFiler* beginRedirectionReleaseRecord();
  // Record -4; clears undo state bit 0x20 in any case.
  void recordUndoMarkerA();
  // While the undo replay runs (bit 0x80) it only reads a 32-bit value and clears 0x80 below 2;
  // otherwise record -5, and the bits 0x20 and 0x08 are cleared.
  void recordUndoMarkerB(OdDbDwgFiler* filer);
  // Record 10 with the old id, then stores the id.
  void setLongTransactionId(const OdDbObjectId& id);
  // The whole current (paper-space) UCS at once: origin, axes, named UCS and orthographic view; true
  // when something changed (see database/OdDbDatabaseUndo.cpp).
  bool setUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
              const OdDbObjectId& namedUcs, OdInt16 orthoView);
  bool setPaperUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                   const OdDbObjectId& namedUcs, OdInt16 orthoView);
  // Keeps, in order, only the ids that nothing references; adds to each count the hard references to
  // its id, nothing without counts (see fileio/OdDbIdRefFiler.cpp).
  void filterUnreferenced(OdArray<OdDbObjectId>& ids);
  void countReferencesTo(const OdArray<OdDbObjectId>& ids, OdArray<OdInt32>* counts);
  OdDbObjectId longTransactionId() const;
  // The block that anonymous work goes into: the cached one while it is live, else a new "*U"
  // block added to the block table and cached.
  OdDbObjectId anonymousWorkBlockId();

  OdDbDatabaseImpl* impl() const noexcept { return m_pDbImpl; }

 protected:
  ~OdDbDatabase() override;

 private:
  // Runs the write check without automatic undo; when undo is recording, begins a database record
  // (the class of the database) in the recorder and returns it, else null.
  OdDbUndoFiler* recorderForDatabaseRecord();

  OdDbDatabaseImpl* m_pDbImpl = nullptr;
};

// The class that "OdDbDatabase" creates; it adds nothing.
class OdDbDatabaseHelper : public OdDbDatabase {
 public:
  OdDbDatabaseHelper() = default;
};

using OdDbDatabasePtr = OdSmartPtr<OdDbDatabase>;

// Tells the event reactors that the database is about to be destroyed (its release, when the last
// outside reference goes).
void odDbNotifyDatabaseToBeDestroyed(OdDbDatabase* database);
