#pragma once
// A block: the record of the block table that owns a set of entities, its markers and the
// insertion settings of the block.

#include <vector>

#include "database/OdDbClassGlue.h"
#include "database/OdDbSymbolTableRecord.h"
#include "geometry/OdGePoint3d.h"

class OdEntityContainer;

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
  bool asksNumberedName() const;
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

  static OdSmartPtr<OdDbBlockTableRecord> tryCast(const OdRxObject* object);
  static OdSmartPtr<OdDbBlockTableRecord> castOrThrow(const OdRxObject* object);
};

using OdDbBlockTableRecordPtr = OdSmartPtr<OdDbBlockTableRecord>;
