#pragma once
// What a running command is given: its input and its database.

#include "runtime/rx/OdRxClass.h"

class OdEdUserIO;

class OdEdCommandContext : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdEdCommandContext);

  // The user input of the command; null when the host gives none.
  virtual OdEdUserIO* userIO() { return nullptr; }
  // The database the command works on (a drawing context's database); null when none.
  virtual OdRxObject* baseDatabase() { return nullptr; }
};

ODRX_DEFINE_RTTI_INLINE(OdEdCommandContext, OdRxObject, OD_T("OdEdCommandContext"))

using OdEdCommandContextPtr = OdSmartPtr<OdEdCommandContext>;
