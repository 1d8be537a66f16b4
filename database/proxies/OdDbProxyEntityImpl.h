#pragma once
// The implementation of a proxy entity: the entity part (whose graphics buffer holds the recorded
// graphics), the proxy data block and the graphics kind.

#include "database/entity/OdDbEntityImpl.h"
#include "database/proxies/OdProxyStuff.h"

class OdDbProxyEntity;

class OdDbProxyEntityImpl : public OdDbEntityImpl, public OdProxyStuff {
 public:
  OdDbProxyEntityImpl();
  static OdDbProxyEntityImpl* getImpl(const OdDbProxyEntity* entity);

  OdProxyStuff* proxyStuffPart() override { return this; }
  OdRxClass* passThroughValue(OdRxClass* cls) const override { return classForWriting(cls); }
  OdDbEntityImpl* entityPart() override { return this; }
  OdDbObjectPtr owningProxy() const override;
  // A DXF file of the kept data's version gets the record as it came.
  void beforeDxfWrite(OdDbDxfFiler* filer) override;
  // Saved to a file older than its data, the proxy becomes a wrapper that names its real class.
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  // 0 without graphics beyond the empty 8-byte header, else 2 when PROXYGRAPHICS is on and 1 when off.
  OdInt32 m_graphicsKind = 0;

 protected:
  OdDbDatabase* ownDatabase() const override { return m_pDatabase; }
  ~OdDbProxyEntityImpl() override;
};
