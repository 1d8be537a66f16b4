#pragma once
// The implementation of a scale object: the object part and the scale's own fields in file order.

#include "database/object/OdDbObjectImpl.h"
#include "runtime/strings/OdString.h"

class OdDbScale;

class OdDbScaleImpl : public OdDbObjectImpl {
 public:
  OdDbScaleImpl() = default;
  static OdDbScaleImpl* getImpl(const OdDbScale* scale);

  // Units that are not positive numbers become 1; a scale whose name an earlier scale of its list
  // holds takes the first free name of the form "name(2)", "name(3)" and so on.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // Files before R13 keep no scales; R13 and R14 ones keep them only with the round trip setting
  // on, as proxies in DXF.
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  OdString m_scaleName;
  double m_paperUnits = 1.0;
  double m_drawingUnits = 1.0;
  bool m_isUnitScale = false;
  bool m_isTemporary = false;

 protected:
  ~OdDbScaleImpl() override = default;
};
