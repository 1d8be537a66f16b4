#include "entities/library/OdDbEntityDrawSupport.h"

#include "database/object/OdDbObject.h"

namespace entdraw {

OdDbDatabase* contextDatabase(const OdGiCommonDraw* draw) {
  if (!draw) return nullptr;
  OdGiContext* context = draw->drawContext();
  if (!context) return nullptr;
  OdRxObject* drawn = context->drawingDatabase();
  if (!drawn) return nullptr;
  // Throws for a database of another kind; the reference held here is dropped again, the
  // context keeps the database alive.
  OdSmartPtr<OdDbDatabase> db(drawn);
  return db.heldObject();
}

OdDbDatabase* drawingDatabaseFor(const OdDbObject* entity, const OdGiCommonDraw* draw) {
  if (entity) {
    if (OdDbDatabase* own = entity->residentDatabase()) return own;
  }
  return contextDatabase(draw);
}

}  // namespace entdraw
