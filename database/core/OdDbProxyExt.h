#pragma once
// The protocol extension of proxies: what a proxy keeps of the class it stands for, asked of
// proxy objects and proxy entities alike. The module attaches one static instance to each of
// the two proxy classes.

#include "database/proxies/OdProxyStuff.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdDbObject;

class OdDbProxyExt : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbProxyExt);

  // Virtual operations in their fixed order. Each takes a proxy of the extension's own kind
  // (OdError_NotThatKindOfClass for anything else) and makes its read check.
  virtual int proxyFlags(const OdDbObject* proxy) const = 0;
  virtual void originalClassName(const OdDbObject* proxy, OdString& name) const = 0;
  virtual void originalDxfName(const OdDbObject* proxy, OdString& name) const = 0;
  virtual void applicationDescription(const OdDbObject* proxy, OdString& name) const = 0;
  virtual OdArray<OdProxyReference> references(const OdDbObject* proxy) const = 0;
};

class OdDbProxyObjectExt : public OdDbProxyExt {
 public:
  int proxyFlags(const OdDbObject* proxy) const override;
  void originalClassName(const OdDbObject* proxy, OdString& name) const override;
  void originalDxfName(const OdDbObject* proxy, OdString& name) const override;
  void applicationDescription(const OdDbObject* proxy, OdString& name) const override;
  OdArray<OdProxyReference> references(const OdDbObject* proxy) const override;
};

class OdDbProxyEntityExt : public OdDbProxyExt {
 public:
  int proxyFlags(const OdDbObject* proxy) const override;
  void originalClassName(const OdDbObject* proxy, OdString& name) const override;
  void originalDxfName(const OdDbObject* proxy, OdString& name) const override;
  void applicationDescription(const OdDbObject* proxy, OdString& name) const override;
  OdArray<OdProxyReference> references(const OdDbObject* proxy) const override;
};

// Registration by the database module after the proxy classes: the class "OdDbProxyExt" (312 on
// a second registration) and the two extensions; the retirement removes them (254 without one).
void odDbRegisterProxyExtensions();
void odDbUnregisterProxyExtensions();
