/*
 * Hooks multileaders into the class system. Registration initialises the style, context data and
 * multileader classes, attaches two protocol extensions to OdDbMLeader, one making context data
 * and one answering annotative queries, and installs the function that makes the default style.
 * Unregistration undoes these steps in exactly the opposite order.
 */
#include "mleader/OdMLeaderLibrary.h"

#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "database/header/OdDbDefaultStyles.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderContextData.h"
#include "mleader/OdDbMLeaderStyle.h"

namespace {

OdRxObjectPtr newMLeaderPE() { return OdRxObjectPtr(OdRxObjectImpl<OdDbObjectContextMLeaderPE>::createObject().get()); }

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbObjectContextMLeaderPE, OdDbObjectContextPE, OD_T("OdDbObjectContextMLeaderPE"), newMLeaderPE,
                    0, 0, 0, OD_T(""), OD_T(""), 0)

OdDbObjectContextDataPtr OdDbObjectContextMLeaderPE::createContextData(const OdDbObject* object,
                                                                       const OdDbObjectContext* context) const {
  // A null object also fails the cast, so it ends in the same exception, with a null class
  // descriptor in place of the object's own.
  const OdDbMLeader* leader = dynamic_cast<const OdDbMLeader*>(object);
  if (!leader) throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbMLeader::desc());
  return filledRecordOf(OdDbMLeaderObjectContextData::desc(), leader, context);
}

namespace {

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
    // The flag is written although the result is an error, so a caller that ignores the result
    // still reads false.
    flag = false;
    return eNotImplementedYet;
  }
  bool fetchSecondaryFlag(const OdDbObject*) const override { return false; }
  OdResult assignSecondaryFlag(OdDbObject*, bool) override { return eNotImplementedYet; }
  OdResult unsupportedOperation(OdDbObject*) override { return eNotImplementedYet; }
  virtual bool oneArgumentQuery(const OdDbObject*) const { return false; }
};

OdStaticRxObject<OdDbAnnotativeMLeaderPEImpl>& mleaderAnnotativePE() {
  // Built on the first call and kept for the rest of the run, because the class descriptor is
  // given its address and not a copy.
  static OdStaticRxObject<OdDbAnnotativeMLeaderPEImpl> extension;
  return extension;
}

OdDbObjectId makeDefaultMLeaderStyle(OdDbDatabase* database, OdDbDictionary* styles, const OdString& name) {
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
  // putEntry supplies the id that is returned, and the defaults are set on the style once it is in
  // the dictionary.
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
  OdDbObjectContextMLeaderPE::rxInit();
  // Both descriptors named here come from rxInit, so the two classes must be initialised before
  // this call.
  odDbAttachObjectContextPE(OdDbMLeader::desc(), OdDbObjectContextMLeaderPE::desc());
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kMLeader, makeDefaultMLeaderStyle);
}

void odDbUnregisterMLeaderLibrary() {
  // The style maker goes first, so that no default style can be requested from classes already
  // removed.
  odDbSetDefaultStyleMaker(OdDbDefaultStyleKind::kMLeader, nullptr);
  odDbDetachObjectContextPE(OdDbMLeader::desc());
  OdDbObjectContextMLeaderPE::rxUninit();
  odDbDetachAnnotativePE(OdDbMLeader::desc());
  OdDbMLeader::rxUninit();
  OdDbMLeaderObjectContextData::rxUninit();
  OdDbMLeaderStyle::rxUninit();
}
