#include "database/proxies/OdProxyClass.h"

#include "database/entity/OdDbEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"

// Written out rather than by the registration macro: a descriptor made before the module registers
// the class (or after it retires it) still answers the class of classes.
OdRxClass* OdProxyClass::g_classDesc = nullptr;
OdRxClass* OdProxyClass::desc() { return g_classDesc; }
OdRxClass* OdProxyClass::classDescriptor() const { return g_classDesc ? g_classDesc : OdRxClass::desc(); }
OdRxObject* OdProxyClass::queryInterface(const OdRxClass* asked) const {
  if (OdRxObject* found = rxQueryOwnOrExtension(this, g_classDesc, asked)) return found;
  return OdRxClass::queryInterface(asked);
}
void OdProxyClass::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("OdProxyClass"), OdRxClass::desc(), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0);
}
void OdProxyClass::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdProxyClass::OdProxyClass(const OdString& className, const OdString& dxfName, const OdString& appName,
                           OdUInt32 proxyFlags, bool isEntity, OdInt32 drawingVersion, OdInt32 maintenanceVersion) {
  setNames(className, dxfName, appName);
  m_proxyFlags = proxyFlags;
  m_isEntity = isEntity;
  m_parent = isEntity ? OdDbEntity::desc() : OdDbObject::desc();
  m_drawingVersion = static_cast<OdUInt16>(drawingVersion);
  m_maintenanceVersion = static_cast<OdUInt16>(maintenanceVersion);
}

void OdProxyClass::setNames(const OdString& className, const OdString& dxfName, const OdString& appName) {
  m_classText = className;
  m_dxfText = dxfName;
  m_appText = appName;
  // The base keeps the texts by pointer: they point into the copies this class owns.
  m_className = m_classText.wideChars();
  m_nameText = m_className;
  m_dxfNameText = m_dxfText.wideChars();
  m_appName = m_appText.wideChars();
}

OdRxObjectPtr OdProxyClass::createProxyInstance() const {
  // A class of this name registered since the drawing was read makes the real object.
  if (!m_classText.isEmpty()) {
    OdRxObjectPtr real = createObjectByClassName(m_classText);
    if (OdDbObjectPtr::cast(real).get()) return real;
  }
  OdDbObjectPtr proxy = odDbNewProxyFor(const_cast<OdProxyClass*>(this), 0);
  return OdRxObjectPtr(proxy.heldObject());
}

void OdProxyClass::copyFromClass(const OdRxObject* source) {
  const OdRxClassPtr other = OdRxClassPtr::cast(source);
  if (!other) throw OdError(eObjectHasWrongType);
  if (other.get() == this) return;
  // Copied out first: the source may share no storage with this one, but its answers are made now.
  const OdString className = other->className();
  const OdString dxfName = other->dxfName();
  const OdString appName = other->applicationName();
  int maintenance = 0;
  const int drawing = other->classVersion(&maintenance);
  const OdRxClass* entity = OdDbEntity::desc();
  const bool isEntity = entity && other->isDerivedFromClass(entity);
  setNames(className, dxfName, appName);
  m_proxyFlags = other->proxyFlags();
  m_drawingVersion = static_cast<OdUInt16>(drawing);
  m_maintenanceVersion = static_cast<OdUInt16>(maintenance);
  m_isEntity = isEntity;
  m_parent = isEntity ? OdDbEntity::desc() : OdDbObject::desc();
}

OdRxObjectPtr OdProxyClass::addExtension(const OdRxClass*, OdRxObject*) { throw OdError(eNotApplicable); }
OdRxObjectPtr OdProxyClass::extensionFor(const OdRxClass*) const { throw OdError(eNotApplicable); }
OdRxObjectPtr OdProxyClass::removeExtension(const OdRxClass*) { throw OdError(eNotApplicable); }

bool OdProxyClass::isDerivedFromClass(const OdRxClass* other) const {
  if (other == this) return true;
  const OdRxClass* root = m_isEntity ? OdDbEntity::desc() : OdDbObject::desc();
  return root && root->isDerivedFromClass(other);
}

bool OdProxyClass::recordWasAZombie(const OdRxClass* cls) {
  if (!cls) return false;
  if (const auto* proxyClass = dynamic_cast<const OdProxyClass*>(cls)) return proxyClass->m_wasAZombie;
  return cls->constructorFunction() == nullptr;
}
