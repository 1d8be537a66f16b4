#pragma once
// A block: the record of the block table that owns a set of entities, its markers and the
// insertion settings of the block.

#include <vector>

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/containers/OdArray.h"

class OdEntityContainer;
class OdDbBlockBegin;
class OdDbBlockEnd;
class OdDbDatabase;
class OdDbEntity;
class OdDbObjectIterator;
class OdDbSortentsTable;

class OdDbBlockTableRecord : public OdDbSymbolTableRecord {
  ODDB_DECLARE_MEMBERS(OdDbBlockTableRecord);

 public:
  // A new record through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDbBlockTableRecord> newInstance();

  // The names of the two space blocks: "*Model_Space" and "*Paper_Space" for file versions above
  // 16, "$MODEL_SPACE" and "$PAPER_SPACE" otherwise; compared without case.
  static bool isModelSpaceName(const OdString& name, int version = 31);
  static bool isPaperSpaceName(const OdString& name, int version = 31);

  // Overrides of OdDbObject.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  bool isAnonymous() const;
  bool hasAttributeDefinitions() const;
  bool isExternalReference() const;
  bool isOverlaidReference() const;
  bool isUnloaded() const;
  bool isLayoutBlock() const;
  OdDbObjectId layoutId() const;
  // The layout the block belongs to (null for an ordinary block), as the importers name it.
  OdDbObjectId fetchLayoutId() const;
  void setLayoutId(const OdDbObjectId& id);
  OdGePoint3d fetchOrigin() const;
  OdString description() const;
  OdString xrefPathName() const;
  OdInt16 insertUnits() const;
  OdUInt8 blockScaling() const;
  void setBlockScaling(OdUInt8 value);
  bool isExplodable() const;
  OdDbObjectId blockBeginId() const;
  OdDbObjectId blockEndId() const;
  std::vector<OdDbObjectId> blockReferenceIds() const;
  std::vector<OdDbObjectId> nestedXrefIds() const;
  std::vector<OdUInt8> previewBytes() const;

  // Whether an anonymous name gets the record's item index appended.
  void setAsksNumberedName(bool value);
  // The full name: the base name with its number, or the plain name when there is none.
  OdString numberedName() const;
  // Gives an anonymous block (base name of two characters beginning with "*") the numbered name
  // of its item index.
  void numberAnonymousName(OdUInt32 itemIndex);
  // Sets the full name alone (write check without the automatic undo record).
  void setStoredName(const OdString& name);
  // The full name from the base name and the number (-1: the record's index in its table).
  void renumberAnonymousName(int number = -1);

  // Drawing, extents and undo replay of the block.
  // Draws the entities in draw order; a block met again inside itself is not drawn again.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // A container of entities: its entities are not hidden by the layer of a reference that shows it.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  // The entities' extents relative to the base point; eInvalidExtents when none has any.
  OdResult drawableExtents(OdGeExtents3d& extents) const override;
  void applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass) override;
  // A record whose entity list changed brings its draw order table in line when it is closed.
  void beforeCloseHook() override;
  OdDbObjectPtr makeWblockCopyDefault(OdDbIdMapping& idMap) const override;

  // The one operation the record adds: moves entities of other blocks of the same drawing into
  // this one, keeping their ids. Nothing moves when a check fails.
  virtual OdResult takeOverEntities(const OdArray<OdDbObjectId>& entityIds);

  // Entities.
  // Appends an entity (undo records the has-attribute-definitions flag).
  OdDbObjectId addEntity(OdDbEntity* entity);
  OdSmartPtr<OdDbObjectIterator> makeEntityIterator(bool atBeginning = true, bool skipErased = true,
                                                    bool sorted = false) const;
  // The block begin and end markers opened in the mode, each made first when the record lacks it
  // (no undo entry); null for a record outside a database.
  OdSmartPtr<OdDbBlockBegin> openBlockBegin(OdDb::OpenMode mode = OdDb::kForRead);
  OdSmartPtr<OdDbBlockEnd> openBlockEnd(OdDb::OpenMode mode = OdDb::kForRead);
  // The draw order table of the extension dictionary, bound to this block; null when there is
  // none and create is false.
  OdSmartPtr<OdDbSortentsTable> sortentsTable(bool create);
  // Undo record of the whole entity list, for an operation about to empty it.
  void recordEntityListSnapshot();

  // Block references and external references.
  // Appends (no duplicate check, with undo); false for a null record or id.
  // After an R13 to R15 load: the block begin is owned by the record, and an anonymous name the
  // begin carries becomes the record's (its base name when the record has no anonymous one, else
  // its full name).
  static void adoptNameFromBlockBegin(OdDbBlockTableRecord* record, int version);
  static bool addBlockReferenceId(OdDbBlockTableRecord* record, const OdDbObjectId& referenceId);
  // Nulls the first equal entry (with undo); false for a null record or id or when absent.
  static bool removeBlockReferenceId(OdDbBlockTableRecord* record, const OdDbObjectId& referenceId);
  static void removeReferenceFromBlock(const OdDbObjectId& blockId, const OdDbObjectId& referenceId);
  // Enters the reference once; false when the block is erased or missing.
  static bool registerReferenceWithBlock(const OdDbObjectId& blockId, const OdDbObjectId& referenceId);
  // The live references; unless directOnly also those of every block that holds them, further up.
  // completeLoad: OdError 122 outside a database.
  void collectBlockReferenceIds(std::vector<OdDbObjectId>& ids, bool directOnly = true, bool completeLoad = false);
  bool hasBlockReferences() const;
  void addNestedXrefId(const OdDbObjectId& id);
  void removeNestedXrefId(const OdDbObjectId& id);
  void clearNestedXrefIds();
  // Write check, then empties the entity list; the entities themselves stay as they are.
  void clearEntityList();
  // Hands the after-load upgrade on to every entity of the block's list, each upgraded once.
  static void propagateToEntities(OdDbObject* object, int format, int version);
  // 0 not an xref, 1 resolved, 2 unloaded, 3 unreferenced, 4 file not found, 5 unresolved.
  int xrefStatus() const;
  void setXrefDatabase(OdDbDatabase* database);
  OdDbDatabase* fetchXrefDatabase() const;
  // Loads an external reference that waits for it; 0 when nothing is to load.
  static OdResult loadXrefIfNeeded(OdDbBlockTableRecord* record);
  // The external drawing's loading (the external-reference code owns it; not available yet).
  static OdResult loadXrefContents(OdDbBlockTableRecord* record);
  OdString pathName() const;
  void setPathName(const OdString& path);
  void setUnloaded(bool unloaded);

  static OdSmartPtr<OdDbBlockTableRecord> tryCast(const OdRxObject* object);
  static OdSmartPtr<OdDbBlockTableRecord> castOrThrow(const OdRxObject* object);
};

using OdDbBlockTableRecordPtr = OdSmartPtr<OdDbBlockTableRecord>;
