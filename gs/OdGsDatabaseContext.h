#pragma once
// What building a layout's views asks of the drawing context bound to a database. The drawing
// context over a database (in the bridge) answers it; layers below the bridge reach the context
// only through this interface.

#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdDbIdStub;
class OdGiContext;
struct OdGsClientViewInfo;

class OdGsDatabaseContext {
 public:
  // The bound database (null before binding).
  virtual OdDbDatabase* database() const = 0;
  // The context the device draws with.
  virtual OdGiContext* giContext() = 0;
  // Bit 0 of the context's option flags; the converter leaves it clear.
  virtual bool contextFlagBit0() const { return false; }
  // Fills the view information record for a viewport.
  virtual void fillRecordFromDatabase(OdDbIdStub* viewportId, OdGsClientViewInfo& info) const = 0;

 protected:
  ~OdGsDatabaseContext() = default;
};
