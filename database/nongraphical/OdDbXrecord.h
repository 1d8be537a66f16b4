#pragma once
// An ordered list of typed items (group code and value) held in one byte buffer in the item layout of
// the DWG format, so that DWG transfer copies bytes. Callers see the items one at a time through an
// iterator or as a chain of result buffers.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/nongraphical/OdDbXrecordIterator.h"

class OdBinaryData;
class OdDbXrecord;
using OdDbXrecordPtr = OdSmartPtr<OdDbXrecord>;

class OdDbXrecord : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbXrecord);

  // A new xrecord through the registered class (OdError 254 when it is not registered): merge
  // style 1, reference translation on, the 16-bit string layout, no items.
  static OdDbXrecordPtr createObject();
  static OdDbXrecordPtr newInstance() { return createObject(); }

  // Overrides of OdDbObject, in their slot order.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // The merge style (bits 0 to 3 of the merge byte).
  int duplicateRecordMode() const override;

  // The one virtual operation of its own: write check; the merge byte becomes the value with the
  // reference-translation bit kept.
  virtual void setMergeStyle(int style);

  // Read check; positioned at the first item, with the codec of the stored string layout.
  OdDbXrecordIteratorPtr makeIterator() const;
  // Every item from the start as a chain (null when there are none). On an OdError the chain is
  // dropped: with a status pointer the code is stored there, otherwise the error is thrown on.
  void itemChain(OdResBufPtr& chain, OdDbDatabase* database = nullptr, OdResult* status = nullptr) const;
  // Write check; the items become the chain's.
  void replaceItems(const OdResBuf* chain, OdDbDatabase* database = nullptr);
  // Write check; the items become those of the bytes, in the item layout of the stored string
  // layout: for writers of many items that make no result buffer per item. eInvalidInput, and the
  // items as they were, unless every item lies whole inside the bytes.
  void replaceItemBytes(const OdBinaryData& bytes);
  // Read check; whether the stored string layout is the narrow one (before the 2007 format).
  bool holdsNarrowStrings() const;
  // Write check; the chain's items follow the present ones.
  void appendItems(const OdResBuf* chain, OdDbDatabase* database = nullptr);
  // Whether every item's code exists in that older file version; false when the items do not read.
  bool codesFitVersion(int version) const;
  // Bit 7 of the merge byte: cloning and translating filers carry the items as typed values.
  bool translateReferences() const;

  // Bytes an item takes in the buffer: 2 for the code plus its value (strings as the layout gives).
  static OdUInt32 itemByteSize(const OdResBuf* item, bool narrowStrings);

 protected:
  ~OdDbXrecord() override;
};
