#include "mleader/OdMLeaderLibrary.h"

#include "database/entity/OdDbEntityHooks.h"
#include "database/header/OdDbDefaultStyles.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderContextData.h"
#include "mleader/OdDbMLeaderStyle.h"

namespace {

// The hooks installed before this library; its own make the context data of multileaders and
// switch their annotative state, and pass every other object on to them.
OdDbEntityHooks g_previousHooks;
OdDbEntityHooks g_mleaderHooks;

OdDbObjectContextDataPtr contextDataOfMLeaders(const OdDbObject* object, const OdDbAnnotationScale* context) {
  const OdDbMLeader* leader = dynamic_cast<const OdDbMLeader*>(object);
  if (!leader)
    return g_previousHooks.referenceContextData ? g_previousHooks.referenceContextData(object, context)
                                                : OdDbObjectContextDataPtr();
  OdSmartPtr<OdDbMLeaderObjectContextData> data = odDbCreateContextRecord<OdDbMLeaderObjectContextData>();
  data->setContext(context);
  data->context() = OdDbMLeaderImpl::getImpl(leader)->m_context;
  return OdDbObjectContextDataPtr(data.get());
}

bool setAnnotativeOfMLeaders(OdDbObject* object, bool flag, OdResult& result) {
  OdDbMLeader* leader = dynamic_cast<OdDbMLeader*>(object);
  if (!leader) return g_previousHooks.setOwnAnnotative && g_previousHooks.setOwnAnnotative(object, flag, result);
  leader->applyAnnotativeFlag(flag);
  result = eOk;
  return true;
}

bool keepsOwnAnnotativeOfMLeaders(const OdDbObject* object) {
  if (dynamic_cast<const OdDbMLeader*>(object)) return true;
  return g_previousHooks.keepsOwnAnnotative && g_previousHooks.keepsOwnAnnotative(object);
}

OdDbObjectId makeDefaultMLeaderStyle(OdDbDatabase* database, OdDbDictionary* styles, const OdString& name) {
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
  const OdDbObjectId id = styles->putEntry(name, style.get());
  style->applyDatabaseDefaults(database);
  return id;
}

}  // namespace

void odDbRegisterMLeaderLibrary() {
  OdDbMLeaderStyle::rxInit();
  OdDbMLeaderObjectContextData::rxInit();
  OdDbMLeader::rxInit();
  g_previousHooks = odDbEntityHooks();
  g_mleaderHooks = g_previousHooks;
  g_mleaderHooks.referenceContextData = contextDataOfMLeaders;
  g_mleaderHooks.setOwnAnnotative = setAnnotativeOfMLeaders;
  g_mleaderHooks.keepsOwnAnnotative = keepsOwnAnnotativeOfMLeaders;
  odDbInstallEntityHooks(&g_mleaderHooks);
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kMLeader, makeDefaultMLeaderStyle);
}

void odDbUnregisterMLeaderLibrary() {
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kMLeader, nullptr);
  odDbInstallEntityHooks(&g_previousHooks);
  OdDbMLeader::rxUninit();
  OdDbMLeaderObjectContextData::rxUninit();
  OdDbMLeaderStyle::rxUninit();
}
