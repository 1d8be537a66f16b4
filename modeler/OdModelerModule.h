#pragma once
// The module "ModelerGeometry": registers the modeler bodies and the creator, and publishes the
// creator's class under "OdModelerGeometryCreator".

#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "runtime/rx/OdRxModule.h"

class OdDbEntity;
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
  OdResult readBodiesFromStream(OdModelerGeometryArray& bodies, OdStreamBuf* stream, bool modelStreamFlag) override;
  // The bodies' models merged into one stream.
  virtual OdResult writeBodiesToStream(const OdArray<OdModelerGeometry*>& bodies, OdStreamBuf* stream,
                                       OdUInt32 typeAndVersion, bool modelStreamFlag);
  // The models of the 3D solids, bodies and regions among the entities merged into one stream
  // (other entities are passed over), each face and edge coloured as its entity draws, in the
  // units of the first entity's drawing.
  virtual OdResult writeEntitiesToStream(const OdArray<OdDbEntity*>& entities, OdStreamBuf* stream,
                                         OdUInt32 typeAndVersion, bool modelStreamFlag);
  OdResult regionsFromCurves(const OdRxObjectPtrArray& curves, OdModelerGeometryArray& regions) override;
  // A plain creator makes no bodies; the published one does.
  OdModelerGeometryPtr createModelerGeometry() override { return OdModelerGeometryPtr(); }
};

class OdModelerGeometryCreatorABImpl : public OdModelerGeometryCreatorImpl {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryCreatorABImpl);
  OdModelerGeometryCreatorABImpl() : m_moduleHold(desc()) {}
  OdModelerGeometryPtr createModelerGeometry() override;
  OdRxModule* owningModuleHeld() const { return m_moduleHold.module(); }

 private:
  OdOwningModuleHold m_moduleHold;
};

// The static module table's entry for "ModelerGeometry".
OdRxModule* createModelerGeometryModule(const OdString& moduleName);
