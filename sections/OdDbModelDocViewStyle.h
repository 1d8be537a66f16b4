#pragma once
// The common base of the styles that annotate detail and section views: a description, one flag,
// the name kept as the key in the owning dictionary, and defaults chosen by the drawing's
// measurement system.

#include "database/object/OdDbObject.h"
#include "runtime/rx/OdRxClass.h"

class OdDbDatabase;

class OdDbModelDocViewStyle : public OdDbObject {
 public:
  // Registered without a constructor as "AcDbModelDocViewStyle".
  ODRX_DECLARE_MEMBERS(OdDbModelDocViewStyle);
  explicit OdDbModelDocViewStyle(OdDbObjectImpl* impl);

  // The style's key in its owner: OdError 188 without an owner, 187 when the owner is no dictionary.
  virtual OdString getName() const;
  // OdError 5 for a bad or taken name.
  virtual void setName(const OdString& name);
  virtual OdString description() const;
  // OdError 5 for 256 characters or more.
  virtual void setDescription(const OdString& text);
  // The given database, else the style's own (OdError 122 with neither).
  virtual void setDatabaseDefaults(OdDbDatabase* database);
  // Files a style that is in no database under the name in its kind's dictionary.
  virtual OdDbObjectId postViewStyleToDb(OdDbDatabase* database, const OdString& name);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbModelDocViewStyle() override = default;
  // The dictionary of the named objects dictionary that holds styles of this kind.
  virtual const OdChar* dictionaryName() const = 0;
};
using OdDbModelDocViewStylePtr = OdSmartPtr<OdDbModelDocViewStyle>;
