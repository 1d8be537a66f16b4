#pragma once
// A dictionary that also names one of its entries as the default (the plot style names, with
// "Normal" as default). Everything but the filing is the dictionary's.

#include "database/nongraphical/OdDbDictionary.h"

class OdDbDictionaryWithDefault;
using OdDbDictionaryWithDefaultPtr = OdSmartPtr<OdDbDictionaryWithDefault>;

class OdDbDictionaryWithDefault : public OdDbDictionary {
 public:
  // Registered at module start as "AcDbDictionaryWithDefault".
  ODRX_DECLARE_MEMBERS(OdDbDictionaryWithDefault);

  explicit OdDbDictionaryWithDefault(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // A new dictionary through the registered class: OdError 254 when it is not registered.
  static OdDbDictionaryWithDefaultPtr newInstance();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // No open checks: callers open the dictionary as they need. The default is not tied to the
  // entries: removing its entry leaves it as it is.
  OdDbObjectId defaultId() const;
  void setDefaultId(const OdDbObjectId& id);

 protected:
  ~OdDbDictionaryWithDefault() override = default;
};
