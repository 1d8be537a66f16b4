#pragma once
// Iteration over the entities of a block that an index selects for a filter.

#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"

class OdDbBlockIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbBlockIterator);
};

class OdDbFilteredBlockIterator : public OdDbBlockIterator {
 public:
  ODRX_DECLARE_MEMBERS(OdDbFilteredBlockIterator);

  virtual void start() = 0;
  // The null id except where a new list begins; callers read the entity with id().
  virtual OdDbObjectId next() = 0;
  virtual OdDbObjectId id() const = 0;
  virtual bool seek(const OdDbObjectId& target) = 0;
  virtual double fractionValue() const { return 0.0; }
  virtual bool acceptsObject(const OdRxObject*) const { return true; }
  virtual bool flagValue() const { return false; }
  virtual void noteObject(const OdRxObject*) {}
};
using OdDbFilteredBlockIteratorPtr = OdSmartPtr<OdDbFilteredBlockIterator>;
