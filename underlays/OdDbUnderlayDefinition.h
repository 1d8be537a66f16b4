#pragma once
// The drawing object that names one item (sheet, model, page) of an outside document shown as an
// underlay: the document's file name as stored and the item's name. It finds the file through the
// host's search, opens it through the underlay module of its kind and keeps the item.

#include "database/object/OdDbObject.h"
#include "underlays/OdDbUnderlayHost.h"

class OdDbUnderlayDefinition;
using OdDbUnderlayDefinitionPtr = OdSmartPtr<OdDbUnderlayDefinition>;

class OdDbUnderlayDefinition : public OdDbObject {
 public:
  // Registered as "AcDbUnderlayDefinition", without a creation function.
  ODRX_DECLARE_MEMBERS(OdDbUnderlayDefinition);
  explicit OdDbUnderlayDefinition(OdDbObjectImpl* impl);

  // "ACAD_" + the class's DXF record name + "S".
  static OdString definitionDictionaryName(const OdRxClass* definitionClass);

  // Puts the definition into the dictionary of its kind under the name: OdError 5 for an empty name,
  // 27 for a name in use; a definition already in a database answers its own id.
  virtual OdDbObjectId attachToDatabase(OdDbDatabase* database, const OdString& name);

  OdString sourceFileName() const;
  OdString itemName() const;
  void setSourceFileName(const OdString& name);
  void setItemName(const OdString& name);
  // The path the host's search found for the stored name, searched once. A stored name that leaves
  // the folders searched is reduced to its file name first. OdError 122 outside a database.
  OdString resolvedFilePath() const;
  // 0 with the item held; 302 without a module of the kind, 306 for a refused password, 26 when the
  // document has no such item, or the module's answer when the document cannot be opened.
  OdResult loadUnderlay(const OdString& password);
  // Loads at the first query (unless marked "NOLOAD"), never again.
  bool hasLoadedItem() const;
  bool loadFailed() const;
  OdDbUnderlayItemPtr underlayItem() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbUnderlayDefinition() override = default;
};

class OdDbDwfDefinition : public OdDbUnderlayDefinition {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDwfDefinition);
  explicit OdDbDwfDefinition(OdDbObjectImpl* impl) : OdDbUnderlayDefinition(impl) {}
  static OdRxObjectPtr newPairedObject();
  static OdSmartPtr<OdDbDwfDefinition> createObject();
};

class OdDbDgnDefinition : public OdDbUnderlayDefinition {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDgnDefinition);
  explicit OdDbDgnDefinition(OdDbObjectImpl* impl) : OdDbUnderlayDefinition(impl) {}
  static OdRxObjectPtr newPairedObject();
  static OdSmartPtr<OdDbDgnDefinition> createObject();
};

class OdDbPdfDefinition : public OdDbUnderlayDefinition {
 public:
  ODRX_DECLARE_MEMBERS(OdDbPdfDefinition);
  explicit OdDbPdfDefinition(OdDbObjectImpl* impl) : OdDbUnderlayDefinition(impl) {}
  static OdRxObjectPtr newPairedObject();
  static OdSmartPtr<OdDbPdfDefinition> createObject();
};

// The module of each kind is looked for once per process; these forget that it was (tests).
void odDbResetUnderlayModuleSearches();
