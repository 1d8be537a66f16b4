#pragma once
// The filer through which an object is deep-cloned: references are kept as they are, and every owned
// object met on the way is recorded in the id map and queued, so that processing the queue clones
// what the object owns. A wblock clone filer is one of these.

#include "runtime/containers/OdSmartPtr.h"
#include "database/filers/OdDbDwgFiler.h"

class OdDbIdMapping;
class OdDbDeepCloneFiler;
using OdDbDeepCloneFilerPtr = OdSmartPtr<OdDbDeepCloneFiler>;

class OdDbDeepCloneFiler : public OdDbDwgFiler {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDeepCloneFiler);

  // Virtual operations in their fixed order, after those of OdDbDwgFiler.
  // Reads the queue from its start again.
  virtual void restartQueue() = 0;
  // False when the queue is read to its end, else the next queued id.
  virtual bool nextQueued(OdDbObjectId& id) = 0;
  virtual OdDbIdMapping& idMapping() = 0;
  // Clones every queued object that still opens, while the queue grows.
  virtual void processQueue() = 0;

 protected:
  OdDbDeepCloneFiler() = default;
  ~OdDbDeepCloneFiler() override = default;
};

// A new deep clone filer for the id map, with one reference. OdError 5 for no id map.
OdDbDeepCloneFilerPtr newDeepCloneFiler(OdDbIdMapping* idMap);

// Registration of "OdDbDeepCloneFiler": OdError 312 when registered twice, 254 when retired unregistered.
void registerDeepCloneFilerClass();
void unregisterDeepCloneFilerClass();
