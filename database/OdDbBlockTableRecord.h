#pragma once
// A block: the record of the block table that owns a set of entities. Only what the block table
// drives is here so far (names, numbering of anonymous blocks, the entity list).

#include "database/OdDbClassGlue.h"
#include "database/OdDbSymbolTableRecord.h"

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

  bool isAnonymous() const;
  bool isExternalReference() const;
  bool isOverlaidReference() const;

  // Whether an anonymous name gets the record's item index appended.
  bool asksNumberedName() const;
  void setAsksNumberedName(bool value);
  // The name with its number, or the plain name when there is none.
  OdString numberedName() const;
  // Gives an anonymous block (name of two characters beginning with "*") the numbered name of
  // its item index.
  void numberAnonymousName(OdUInt32 itemIndex);

  static OdSmartPtr<OdDbBlockTableRecord> tryCast(const OdRxObject* object);
  static OdSmartPtr<OdDbBlockTableRecord> castOrThrow(const OdRxObject* object);
};

using OdDbBlockTableRecordPtr = OdSmartPtr<OdDbBlockTableRecord>;
