#include "mleader/OdMLeaderLibrary.h"

#include "database/entity/OdDbAnnotativeObjectPE.h"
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

// A multileader keeps its annotative state itself and has no secondary flag.
class OdDbAnnotativeMLeaderPEImpl : public OdDbAnnotativeObjectPE {
 public:
  bool isAnnotative(const OdDbObject* object) const override {
    return object && OdDbObjectImpl::getImpl(object)->isAnnotativeImpl();
  }
  OdResult setAnnotative(OdDbObject* object, bool flag) override {
    OdDbMLeader* leader = dynamic_cast<OdDbMLeader*>(object);
    if (!leader) throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbMLeader::desc());
    leader->applyAnnotativeFlag(flag);
    return eOk;
  }
  OdResult unsupportedFlagQuery(const OdDbObject*, bool& flag) const override {
    flag = false;
    return eNotImplementedYet;
  }
  bool fetchSecondaryFlag(const OdDbObject*) const override { return false; }
  OdResult assignSecondaryFlag(OdDbObject*, bool) override { return eNotImplementedYet; }
  OdResult unsupportedOperation(OdDbObject*) override { return eNotImplementedYet; }
  virtual bool oneArgumentQuery(const OdDbObject*) const { return false; }
};

OdStaticRxObject<OdDbAnnotativeMLeaderPEImpl>& mleaderAnnotativePE() {
  static OdStaticRxObject<OdDbAnnotativeMLeaderPEImpl> extension;
  return extension;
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
  odDbAttachAnnotativePE(OdDbMLeader::desc(), &mleaderAnnotativePE());
  g_previousHooks = odDbEntityHooks();
  g_mleaderHooks = g_previousHooks;
  g_mleaderHooks.referenceContextData = contextDataOfMLeaders;
  odDbInstallEntityHooks(&g_mleaderHooks);
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kMLeader, makeDefaultMLeaderStyle);
}

void odDbUnregisterMLeaderLibrary() {
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kMLeader, nullptr);
  odDbInstallEntityHooks(&g_previousHooks);
  odDbDetachAnnotativePE(OdDbMLeader::desc());
  OdDbMLeader::rxUninit();
  OdDbMLeaderObjectContextData::rxUninit();
  OdDbMLeaderStyle::rxUninit();
}
