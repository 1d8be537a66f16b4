#include "database/entity/OdDbEntityWithGrDataPE.h"

#include "database/proxies/GrDataDrawer.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "gi/interfaces/OdGiContext.h"
#include "runtime/OdError.h"
#include "runtime/OdStaticRxObject.h"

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
  OdSmartPtr<GrDataWorldDraw> target = OdSmartPtr<GrDataWorldDraw>::cast(worldDraw);
  if (!entity || target.isNull()) return true;
  if (OdGiContext* context = target->drawContext()) {
    if (OdRxObject* drawing = context->drawingDatabase())
      if (OdDbDatabasePtr::cast(drawing).isNull()) throw OdError(eNotThatKindOfClass);
  }
  const OdInt32 show = target->proxyShowSetting();
  const OdInt32 regen = target->regenerationKind();
  if (show != 1 && (regen < 5 || regen > 7)) return true;
  const OdDbEntityImpl* impl = entity->entityImpl();
  if (!impl) return true;
  OdUInt32 size = 0;
  const OdUInt8* bytes = impl->graphicsBuffer(size);
  GrDataDrawer player(bytes, bytes ? size : 0, impl->m_pDatabase);
  return player.playBack(target.heldObject());
}

void odDbRegisterGrDataExtension(OdRxClass* onClass) {
  if (g_attached == 0) {
    OdDbEntityWithGrDataPE::rxInit();
    GrDataWorldDraw::rxInit();
  }
  ++g_attached;
  if (onClass) onClass->addExtension(OdDbEntityWithGrDataPE::desc(), &extensionObject());
}

void odDbUnregisterGrDataExtension(OdRxClass* onClass) {
  if (onClass && OdDbEntityWithGrDataPE::desc()) onClass->removeExtension(OdDbEntityWithGrDataPE::desc());
  if (g_attached > 0 && --g_attached == 0) {
    GrDataWorldDraw::rxUninit();
    OdDbEntityWithGrDataPE::rxUninit();
  }
}
