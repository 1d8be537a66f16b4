#pragma once
// The renderer of one body's B-rep: edges, wires with isolines, or shaded faces, chosen by a flag
// word; shaded faces are kept in a render cache between draws while the settings hold.

#include <memory>

#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/base/OdTypes.h"

class OdGiCommonDraw;
class OdGiViewportDraw;
struct wrRenderSettings;
class wrRenderCache;

enum OdBrepRendererFlags : OdUInt32 {
  kBrepDrawDefaultIsolines = 0x01,
  kBrepDrawEdges = 0x02,
  kBrepDrawShaded = 0x04,
  kBrepDrawFaceEdges = 0x08,
  kBrepDrawIsolines = 0x10,
};

class OdBrepRenderer {
 public:
  virtual ~OdBrepRenderer() = default;
  virtual void attachBrep(const OdBrBrep* brep) = 0;
  virtual void attachSettings(wrRenderSettings* settings) = 0;
  // isolines: (u, v) counts or null for the draw's own count.
  virtual bool drawBrep(OdGiCommonDraw* draw, OdUInt32 flags, const OdInt32* isolines) = 0;
  virtual bool drawSilhouettes(OdGiViewportDraw* draw) = 0;
  virtual void turnCacheOn() = 0;
  virtual void turnCacheOff(bool deleteCache) = 0;
  virtual bool isCacheOn() const = 0;
  virtual void transformCache(const OdGeMatrix3d& matrix) = 0;
};

class OdBrepRendererImpl : public OdBrepRenderer {
 public:
  OdBrepRendererImpl();
  ~OdBrepRendererImpl() override;
  void attachBrep(const OdBrBrep* brep) override { m_brep = brep; }
  void attachSettings(wrRenderSettings* settings) override { m_settings = settings; }
  bool drawBrep(OdGiCommonDraw* draw, OdUInt32 flags, const OdInt32* isolines) override;
  bool drawSilhouettes(OdGiViewportDraw* draw) override;
  void turnCacheOn() override { m_cacheOn = true; }
  void turnCacheOff(bool deleteCache) override;
  bool isCacheOn() const override { return m_cacheOn; }
  void transformCache(const OdGeMatrix3d& matrix) override;
  const wrRenderCache* cache() const { return m_cache.get(); }

 private:
  const OdBrBrep* m_brep = nullptr;
  bool m_cacheOn = false;
  wrRenderSettings* m_settings = nullptr;
  std::unique_ptr<wrRenderCache> m_cache;
};
