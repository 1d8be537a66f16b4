#pragma once
// The implementation of an id buffer: the object part, the ids, and a byte filed ahead of them.

#include "database/object/OdDbObjectImpl.h"
#include "runtime/containers/OdArray.h"

class OdDbIdBuffer;

class OdDbIdBufferImpl : public OdDbObjectImpl {
 public:
  OdDbIdBufferImpl();

  static OdDbIdBufferImpl* getImpl(const OdDbIdBuffer* buffer);

  OdArray<OdDbObjectId> m_ids;
  // Filed only; nothing else reads it.
  OdUInt8 m_headerByte = 0;

 protected:
  ~OdDbIdBufferImpl() override;
};
