#pragma once
// The run-time classes of the selection-set interfaces. Nothing here implements them: other parts
// ask for their class descriptors to recognise selection sets and their filters.

#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSelectionSet.h"
#include "runtime/containers/OdSelectionSetIterator.h"

class OdDbSelectionFilter : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionFilter);
};

class OdDbParametrizedSFilter : public OdDbSelectionFilter {
 public:
  ODRX_DECLARE_MEMBERS(OdDbParametrizedSFilter);
};

// A walk over the selected objects; the host's user interface supplies it.
class OdDbSelectionSetIterator : public OdSelectionSetIterator {
 public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionSetIterator);
  virtual bool done() const = 0;
  virtual bool next() = 0;
  virtual OdDbObjectId objectId() const = 0;
};

// What a selection request answers; the host's user interface supplies it.
class OdDbSelectionSet : public OdSelectionSet {
 public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionSet);
  virtual OdSelectionSetIteratorPtr newIterator() = 0;
};
