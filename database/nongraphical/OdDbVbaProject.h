#pragma once
// The raw bytes of a drawing's VBA project, reached only through the filers.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"

class OdDbVbaProject;
using OdDbVbaProjectPtr = OdSmartPtr<OdDbVbaProject>;

class OdDbVbaProject : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbVbaProject);

 public:
  // A new project through the registered class: OdError 254 when it is not registered.
  static OdDbVbaProjectPtr newInstance();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbVbaProject() override = default;
};
