#pragma once
// The implementation of a proxy object: the object part and the proxy data block.

#include "database/object/OdDbObjectImpl.h"
#include "database/proxies/OdProxyStuff.h"

class OdDbProxyObject;

class OdDbProxyObjectImpl : public OdDbObjectImpl, public OdProxyStuff {
 public:
  OdDbProxyObjectImpl();
  static OdDbProxyObjectImpl* getImpl(const OdDbProxyObject* object);

  OdProxyStuff* proxyStuffPart() override { return this; }
  OdRxClass* passThroughValue(OdRxClass* cls) const override { return classForWriting(cls); }
  OdDbObjectPtr owningProxy() const override;
  // A DXF file of the kept data's version gets the record as it came.
  void beforeDxfWrite(OdDbDxfFiler* filer) override;
  // Saved to a file older than its data, the proxy becomes a wrapper that names its real class.
  void downgradeForSave(OdDbObject* object, int format, int version) override;

 protected:
  OdDbDatabase* ownDatabase() const override { return m_pDatabase; }
  ~OdDbProxyObjectImpl() override;
};
