#pragma once
// A group of the command stack: commands by global name and by local name.

#include "runtime/rx/OdRxClass.h"

class OdRxDictionary;

class GroupHolder : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(GroupHolder);

  virtual OdRxDictionary* globalNames() const = 0;
  virtual OdRxDictionary* localNames() const = 0;
};

using GroupHolderPtr = OdSmartPtr<GroupHolder>;
