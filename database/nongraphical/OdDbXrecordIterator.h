#pragma once
// A walk over the items of an xrecord. It borrows the xrecord's buffer: it stays valid only while the
// xrecord and its items are unchanged.

#include "database/xdata/OdResBuf.h"
#include "runtime/rx/OdRxObject.h"

class OdDbXrecordIteratorImpl;

class OdDbXrecordIterator;
using OdDbXrecordIteratorPtr = OdSmartPtr<OdDbXrecordIterator>;

class OdDbXrecordIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbXrecordIterator);

  // Takes over the codec.
  explicit OdDbXrecordIterator(OdDbXrecordIteratorImpl* impl);
  OdDbXrecordIterator(const OdDbXrecordIterator&) = delete;
  OdDbXrecordIterator& operator=(const OdDbXrecordIterator&) = delete;

  // No buffer, or the position at or past its length.
  bool atEnd() const;
  // Moves past the current item; whether an item follows. OdError 67 for an item of untyped code.
  bool advance();
  // A new result buffer of the current item (the position stays). An untyped code gives a buffer
  // with the code only.
  OdResBufPtr currentItem() const;
  int currentGroupCode() const;
  OdDbXrecordIteratorImpl* implementation() const { return m_impl; }

 protected:
  ~OdDbXrecordIterator() override;

 private:
  OdDbXrecordIteratorImpl* m_impl;
};
