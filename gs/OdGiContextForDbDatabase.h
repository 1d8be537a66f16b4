#pragma once
// The drawing context bound to a drawing database, as far as building a layout's views needs it.
// The drawing-to-graphics bridge supplies the full context.

#include "runtime/OdRxClass.h"

class OdDbDatabase;
class OdDbIdStub;
class OdGiContext;
struct OdGsClientViewInfo;

class OdGiContextForDbDatabase : public OdRxObject {
public:
  // The bound database (null before binding).
  virtual OdDbDatabase* database() const = 0;
  // The context the device draws with.
  virtual OdGiContext* giContext() = 0;
  // Bit 0 of the context's option flags; the converter leaves it clear.
  virtual bool contextFlagBit0() const { return false; }
  // Fills the view information record for a viewport.
  virtual void fillRecordFromDatabase(OdDbIdStub* viewportId, OdGsClientViewInfo& info) const = 0;
};
