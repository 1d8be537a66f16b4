#pragma once
// The deep clone filer of a copy into another database: hard-owned and hard-referenced objects are
// queued, soft-owned ones only recorded (they follow only when something else brings them).

#include "runtime/containers/OdSmartPtr.h"
#include "database/filers/OdDbDeepCloneFiler.h"

class OdDbWblockCloneFiler;
using OdDbWblockCloneFilerPtr = OdSmartPtr<OdDbWblockCloneFiler>;

class OdDbWblockCloneFiler : public OdDbDeepCloneFiler {
 public:
  ODRX_DECLARE_MEMBERS(OdDbWblockCloneFiler);

 protected:
  OdDbWblockCloneFiler() = default;
  ~OdDbWblockCloneFiler() override = default;
};

// A new wblock clone filer for the id map, with one reference. OdError 5 for no id map.
OdDbWblockCloneFilerPtr newWblockCloneFiler(OdDbIdMapping* idMap);

// Registration of "OdDbWblockCloneFiler" (parent "OdDbDeepCloneFiler", which must be registered first).
void registerWblockCloneFilerClass();
void unregisterWblockCloneFilerClass();
