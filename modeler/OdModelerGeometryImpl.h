#pragma once
// The modeler bodies: one ACIS model each. The NR body answers queries and edits over the model
// without drawing; the full body adds the B-rep renderer and the B-rep bound at the first draw.

#include <memory>

#include "entities/OdDbModelerGeometryInterfaces.h"
#include "modeler/render/OdBrepRenderer.h"

namespace ACIS {
class File;
}

class OdModelerGeometryNRImpl : public OdModelerGeometry {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryNRImpl);
  OdModelerGeometryNRImpl();
  ~OdModelerGeometryNRImpl() override;

  OdResult readModel(OdStreamBuf* stream, OdUInt32* typeAndVersion, bool modelStreamFlag) override;
  OdResult writeModel(OdStreamBuf* stream, OdUInt32 typeAndVersion, bool modelStreamFlag) const override;
  bool fillBrep(OdBrBrep& brep) const override;
  bool bodyTransform(OdGeMatrix3d& matrix) const override;
  void transformModel(const OdGeMatrix3d& matrix) override;
  void makeBox(double xLength, double yLength, double zLength) override;
  void makeFrustum(double height, double baseXRadius, double baseYRadius, double topXRadius) override;
  void makeSphere(double radius) override;
  void makeTorus(double majorRadius, double minorRadius) override;
  void makeWedge(double xLength, double yLength, double zLength) override;
  bool hasTrueColor() const override;
  OdResult regionPlane(OdGePlane& plane) const override;
  OdInt32 bodyClassification() const override;
  OdResult edgeLengthSum(double& length) const override;
  OdResult clearModel() override;
  bool isNullModel() const override { return !m_model; }
  OdResult flushCaches() override;
  OdIBrFile* brepFile() const override;
  bool setFileReal(double scale);
  bool fileReal(double& scale) const;

  // Takes the model over (may be null); the old one goes after the caches are flushed.
  virtual void setFile(ACIS::File* model);
  virtual void turnRenderCacheOn() {}
  virtual void turnRenderCacheOff(bool deleteCache) { (void)deleteCache; }
  virtual bool isRenderCacheOn() const { return false; }
  ACIS::File* file() const { return m_model.get(); }

 protected:
  template <class Build>
  void rebuild(Build build);
  std::unique_ptr<ACIS::File> m_model;
};

class OdModelerGeometryImpl : public OdModelerGeometryNRImpl {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryImpl);
  OdModelerGeometryImpl();
  ~OdModelerGeometryImpl() override;

  bool setFacetResolution(double resolution) override;
  bool drawGeometry(OdGiCommonDraw* draw, OdUInt32 flags, const OdInt32* isolines) override;
  bool drawSilhouettes(OdGiViewportDraw* draw) override;
  void transformModel(const OdGeMatrix3d& matrix) override;
  OdResult flushCaches() override;
  void turnRenderCacheOn() override;
  void turnRenderCacheOff(bool deleteCache) override;
  bool isRenderCacheOn() const override;
  OdBrepRendererImpl* renderer() const { return m_renderer.get(); }

 private:
  bool prepareRenderer();
  std::unique_ptr<OdBrepRendererImpl> m_renderer;
  OdBrBrep m_cachedBrep;
};
