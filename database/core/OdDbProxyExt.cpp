/*
 * Answers what a proxy keeps of its original class by forwarding each question to the stored data
 * of the proxy passed in. Two stateless extensions do this, one for proxy objects and one for
 * proxy entities, and both narrow their argument through the same checked cast. Registration hangs
 * them on the two proxy classes under one protocol class, so a caller need not know which kind it
 * holds.
 */
#include "database/core/OdDbProxyExt.h"

#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

ODRX_DEFINE_RTTI(OdDbProxyExt, OdRxObject, OD_T("OdDbProxyExt"))

namespace {

// Null raises eNullObjectPointer and another class raises OdError_NotThatKindOfClass, so callers
// use the result unchecked. The const_cast only satisfies the smart pointer; the callers here just
// read.
template <class Proxy>
OdSmartPtr<Proxy> proxyOf(const OdDbObject* object) {
  if (!object) throw OdError(eNullObjectPointer);
  OdSmartPtr<Proxy> proxy = OdSmartPtr<Proxy>::cast(const_cast<OdDbObject*>(object));
  if (proxy.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), Proxy::desc());
  return proxy;
}

// Built on first use and kept for the whole run, because the proxy class is handed its address.
OdStaticRxObject<OdDbProxyObjectExt>& objectExt() {
  static OdStaticRxObject<OdDbProxyObjectExt> extension;
  return extension;
}

OdStaticRxObject<OdDbProxyEntityExt>& entityExt() {
  static OdStaticRxObject<OdDbProxyEntityExt> extension;
  return extension;
}

}  // namespace

int OdDbProxyObjectExt::proxyFlags(const OdDbObject* proxy) const {
  return proxyOf<OdDbProxyObject>(proxy)->storedProxyFlags();
}
void OdDbProxyObjectExt::originalClassName(const OdDbObject* proxy, OdString& name) const {
  name = proxyOf<OdDbProxyObject>(proxy)->storedClassName();
}
void OdDbProxyObjectExt::originalDxfName(const OdDbObject* proxy, OdString& name) const {
  name = proxyOf<OdDbProxyObject>(proxy)->storedDxfName();
}
void OdDbProxyObjectExt::applicationDescription(const OdDbObject* proxy, OdString& name) const {
  name = proxyOf<OdDbProxyObject>(proxy)->storedApplicationName();
}
OdArray<OdProxyReference> OdDbProxyObjectExt::references(const OdDbObject* proxy) const {
  return proxyOf<OdDbProxyObject>(proxy)->storedReferences();
}

int OdDbProxyEntityExt::proxyFlags(const OdDbObject* proxy) const {
  return proxyOf<OdDbProxyEntity>(proxy)->storedProxyFlags();
}
void OdDbProxyEntityExt::originalClassName(const OdDbObject* proxy, OdString& name) const {
  proxyOf<OdDbProxyEntity>(proxy)->storedClassName(name);
}
void OdDbProxyEntityExt::originalDxfName(const OdDbObject* proxy, OdString& name) const {
  proxyOf<OdDbProxyEntity>(proxy)->storedDxfName(name);
}
void OdDbProxyEntityExt::applicationDescription(const OdDbObject* proxy, OdString& name) const {
  proxyOf<OdDbProxyEntity>(proxy)->storedApplicationName(name);
}
// The entity's getters fill an argument where the object's return a value, hence the local array.
OdArray<OdProxyReference> OdDbProxyEntityExt::references(const OdDbObject* proxy) const {
  OdArray<OdProxyReference> out;
  proxyOf<OdDbProxyEntity>(proxy)->storedReferences(out);
  return out;
}

void odDbRegisterProxyExtensions() {
  // The protocol class comes first, since its descriptor is the key both extensions are added
  // under.
  OdDbProxyExt::rxInit();
  OdDbProxyEntity::desc()->addExtension(OdDbProxyExt::desc(), &entityExt());
  OdDbProxyObject::desc()->addExtension(OdDbProxyExt::desc(), &objectExt());
}

void odDbUnregisterProxyExtensions() {
  // Reverse order: the extensions go while the descriptor that keys them still exists.
  OdDbProxyObject::desc()->removeExtension(OdDbProxyExt::desc());
  OdDbProxyEntity::desc()->removeExtension(OdDbProxyExt::desc());
  OdDbProxyExt::rxUninit();
}
