#pragma once
// The run-time classes of the selection-set interfaces. Nothing here implements them: other parts
// ask for their class descriptors to recognise selection sets and their filters.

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

class OdDbSelectionSetIterator : public OdSelectionSetIterator {
 public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionSetIterator);
};

class OdDbSelectionSet : public OdSelectionSet {
 public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionSet);
};
