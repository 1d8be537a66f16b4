#pragma once
// The id buffer's iterator: the buffer (held) and the index of the current id.

#include "database/object/OdDbIdBuffer.h"
#include "database/object/OdDbIdBufferIterator.h"

class OdDbIdBufferIteratorImpl : public OdDbIdBufferIterator {
 public:
  explicit OdDbIdBufferIteratorImpl(const OdDbIdBuffer* buffer);

  void restart() override;
  bool isDone() const override;
  void advance() override;
  OdDbObjectId currentId() const override;
  bool moveToId(const OdDbObjectId& id) override;
  void removeCurrent() override;

 private:
  OdSmartPtr<OdDbIdBuffer> m_buffer;
  OdInt32 m_index = 0;
};
