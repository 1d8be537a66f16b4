#pragma once
// The module "ModelerGeometry": registers the modeler bodies and the creator, and publishes the
// creator's class under "OdModelerGeometryCreator".

#include "entities/OdDbModelerGeometryInterfaces.h"
#include "runtime/OdRxModule.h"

struct wrRenderSettings;
class OdGeParamInterval;

class ModelerModule : public OdRxModule {
 public:
  void initializeModule() override;
  void uninitializeModule() override;
  // Copies the whole record in (null ignored) or out; 0.
  virtual int setSettings(const wrRenderSettings* settings);
  virtual void getSettings(wrRenderSettings* settings) const;
  virtual OdGeParamInterval* makeDefaultInterval() const;

 private:
  bool m_registeredInterfaces = false;
};

class OdModelerGeometryCreatorImpl : public OdModelerGeometryCreator {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryCreatorImpl);
  OdResult readBodiesFromStream(OdArray<OdModelerGeometryPtr>& bodies, OdStreamBuf* stream,
                                bool modelStreamFlag) override;
  OdResult writeEntitiesToStream(const OdArray<const OdDbEntity*>& entities, OdStreamBuf* stream,
                                 OdUInt32 typeAndVersion, bool modelStreamFlag) override;
  OdResult writeBodiesToStream(const OdArray<const OdModelerGeometry*>& bodies, OdStreamBuf* stream,
                               OdUInt32 typeAndVersion, bool modelStreamFlag) override;
  OdResult regionsFromCurves(const OdArray<const OdDbEntity*>& curves, OdArray<OdModelerGeometryPtr>& regions) override;
  OdModelerGeometryPtr createModelerGeometry() override { return OdModelerGeometryPtr(); }
};

class OdModelerGeometryCreatorABImpl : public OdModelerGeometryCreatorImpl {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryCreatorABImpl);
  OdModelerGeometryPtr createModelerGeometry() override;
};

// The static module table's entry for "ModelerGeometry".
OdRxModule* createModelerGeometryModule(const OdString& moduleName);
