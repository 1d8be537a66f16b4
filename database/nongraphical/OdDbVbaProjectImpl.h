#pragma once
// The implementation of a VBA project: the object part and the project bytes.

#include "database/object/OdDbObjectImpl.h"
#include "runtime/containers/OdArray.h"

class OdDbVbaProject;

class OdDbVbaProjectImpl : public OdDbObjectImpl {
 public:
  OdDbVbaProjectImpl();
  static OdDbVbaProjectImpl* getImpl(const OdDbVbaProject* project);

  OdArray<OdUInt8> m_data;

 protected:
  ~OdDbVbaProjectImpl() override;
};
