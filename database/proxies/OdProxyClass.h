#pragma once
// The descriptor of a class of a drawing's class list that the engine lacks.

#include "runtime/rx/OdRxClassImpl.h"
#include "runtime/strings/OdString.h"

// Holds its own copies of the names and the flags of the class record. Its instances are proxies
// standing for the class, unless a class of that name has been registered since. Entity classes
// keep the entity root as parent, so that the parent walks of the engine see them as entities.
// Not entered in the class dictionary: loaders bind it to the class number or name of a drawing.
class OdProxyClass : public OdDxfClassImpl {
 public:
  ODRX_DECLARE_MEMBERS(OdProxyClass);

  OdProxyClass(const OdString& className, const OdString& dxfName, const OdString& appName, OdUInt32 proxyFlags,
               bool isEntity, OdInt32 drawingVersion, OdInt32 maintenanceVersion);

  // The class of the same name when one is registered by now, else a proxy entity or proxy object
  // (by the is-entity flag) whose real class is this one. OdError 254 while the proxy classes are
  // not registered.
  OdRxObjectPtr createProxyInstance() const;
  // Names, flags, versions and entity kind of another class; OdError 301 when it is not a class.
  void copyFromClass(const OdRxObject* source);

  bool wasAZombie() const { return m_wasAZombie; }
  void setWasAZombie(bool value) { m_wasAZombie = value; }
  bool isEntity() const { return m_isEntity; }
  // The was-a-zombie flag a class record of the class carries: a proxy class's own, else set for
  // classes that cannot make their objects.
  static bool recordWasAZombie(const OdRxClass* cls);

  OdRxObjectPtr createInstance() const override { return createProxyInstance(); }
  void copyContentsFrom(const OdRxObject* source) override { copyFromClass(source); }
  // Such a class takes no protocol extensions (OdError 4).
  OdRxObjectPtr addExtension(const OdRxClass* protocolClass, OdRxObject* extension) override;
  OdRxObjectPtr extensionFor(const OdRxClass* protocolClass) const override;
  OdRxObjectPtr removeExtension(const OdRxClass* protocolClass) override;
  bool isDerivedFromClass(const OdRxClass* other) const override;
  OdRxModule* owningModule() const override { return nullptr; }
  OdPseudoConstructorType constructorFunction() const override { return nullptr; }
  void setConstructorFunction(OdPseudoConstructorType) override {}
  OdUInt32 customFlags() const override { return 0; }

 private:
  void setNames(const OdString& className, const OdString& dxfName, const OdString& appName);

  OdString m_classText;
  OdString m_dxfText;
  OdString m_appText;
  bool m_wasAZombie = true;
  bool m_isEntity = false;
};
