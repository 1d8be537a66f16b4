#pragma once
// The implementation of a scale object: the object part and the scale's own fields in file order.

#include "database/object/OdDbObjectImpl.h"
#include "runtime/strings/OdString.h"

class OdDbScale;

class OdDbScaleImpl : public OdDbObjectImpl {
 public:
  OdDbScaleImpl() = default;
  static OdDbScaleImpl* getImpl(const OdDbScale* scale);

  OdString m_scaleName;
  double m_paperUnits = 1.0;
  double m_drawingUnits = 1.0;
  bool m_isUnitScale = false;
  bool m_isTemporary = false;

 protected:
  ~OdDbScaleImpl() override = default;
};
