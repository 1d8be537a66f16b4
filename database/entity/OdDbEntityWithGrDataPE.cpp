/*
 * Plays an entity's recorded graphics bytes through a GrDataDrawer, either into the caller's world
 * draw or into an extents calculator that only measures them. Drawing picks playback, a labelled
 * box or nothing from the PROXYSHOW value and the regeneration kind, while the extents query
 * measures regardless of both. One static extension object serves the classes it is attached to. A
 * counter shared by the register and unregister functions ties the runtime classes to the first
 * and last registration, so those calls must come in pairs.
 */
#include "database/entity/OdDbEntityWithGrDataPE.h"

#include "database/proxies/GrDataDrawer.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/proxies/OdDbProxyGraphicsSaver.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/stages/OdGiFastExtCalc.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiContext.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

ODRX_DEFINE_MEMBERS(OdDbEntityWithGrDataPE, OdRxObject, OD_T("OdDbEntityWithGrDataPE"), nullptr, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

namespace {

OdStaticRxObject<OdDbEntityWithGrDataPE>& extensionObject() {
  static OdStaticRxObject<OdDbEntityWithGrDataPE> extension;
  return extension;
}

int g_attached = 0;

}  // namespace

bool OdDbEntityWithGrDataPE::drawGraphicsData(const OdDbEntity* entity, OdGiWorldDraw* worldDraw) const {
  if (!entity || !worldDraw) return true;
  const OdDbEntityImpl* impl = entity->entityImpl();
  if (!impl) return true;
  OdDbDatabase* database = impl->m_pDatabase;
  if (OdGiContext* context = worldDraw->drawContext()) {
    if (OdRxObject* drawing = context->drawingDatabase()) {
      OdDbDatabasePtr db = OdDbDatabasePtr::cast(drawing);
      if (db.isNull()) throw OdError(eNotThatKindOfClass);
      // The context's drawing replaces the entity's own database only for finding the host; the
      // player below still gets the entity's database.
      database = db.get();
    }
  }
  // A world draw of the player's own kind answers PROXYSHOW itself; others take the host's.
  OdSmartPtr<GrDataWorldDraw> own = OdSmartPtr<GrDataWorldDraw>::cast(worldDraw);
  // Stays 1, full playback, when there is neither a player's own world draw nor a host to ask.
  OdInt32 show = 1;
  if (!own.isNull())
    show = own->proxyShowSetting();
  else if (OdDbHostAppServices* host = database ? database->appServices() : nullptr)
    show = host->getPROXYSHOW();
  const OdInt32 regen = worldDraw->regenerationKind();
  OdUInt32 size = 0;
  const OdUInt8* bytes = impl->graphicsBuffer(size);
  GrDataDrawer player(bytes, bytes ? size : 0, impl->m_pDatabase);
  // Tested before the box case, so with a setting of 2 an explode or extents regeneration still
  // gets the real graphics.
  if (show == 1 || (regen >= kGiRegenForExplode && regen <= kGiRegenForExtents)) return player.playInto(worldDraw);
  if (show != 2) return true;
  // The box around what the graphics would draw, labelled with the entity's class.
  OdStaticRxObject<OdGiFastExtCalc> measure;
  measure.setContext(worldDraw->drawContext());
  player.playInto(&measure);
  OdGeExtents3d box;
  measure.extents(box);
  if (box.isNonEmpty())
    if (OdGiWorldGeometry* geometry = worldDraw->worldGeometry()) odDbDrawProxyBoundingBox(*geometry, entity, box);
  return true;
}

OdResult OdDbEntityWithGrDataPE::graphicsExtents(const OdDbEntity* entity, OdGeExtents3d& extents) const {
  const OdDbEntityImpl* impl = entity ? entity->entityImpl() : nullptr;
  if (!impl) return eNullExtents;
  OdUInt32 size = 0;
  const OdUInt8* bytes = impl->graphicsBuffer(size);
  if (!bytes || size == 0) return eNullExtents;
  GrDataDrawer player(bytes, size, impl->m_pDatabase);
  OdStaticRxObject<OdGiFastExtCalc> measure;
  measure.setContext(&DummyContext::shared());
  player.playInto(&measure);
  OdGeExtents3d box;
  measure.extents(box);
  if (!box.isNonEmpty()) return eNullExtents;
  // Written only on success; on eNullExtents the caller's box keeps its old value.
  extents = box;
  return eOk;
}

void odDbRegisterGrDataExtension(OdRxClass* onClass) {
  // Must precede the desc() call below, which needs the class initialised.
  if (g_attached == 0) {
    OdDbEntityWithGrDataPE::rxInit();
    GrDataWorldDraw::rxInit();
  }
  ++g_attached;
  if (onClass) onClass->addExtension(OdDbEntityWithGrDataPE::desc(), &extensionObject());
}

void odDbUnregisterGrDataExtension(OdRxClass* onClass) {
  if (onClass && OdDbEntityWithGrDataPE::desc()) onClass->removeExtension(OdDbEntityWithGrDataPE::desc());
  // Two registrations count 2, then 1, then 0, and only the last step retires the classes; the
  // test for > 0 keeps a surplus call from going negative.
  if (g_attached > 0 && --g_attached == 0) {
    GrDataWorldDraw::rxUninit();
    OdDbEntityWithGrDataPE::rxUninit();
  }
}
