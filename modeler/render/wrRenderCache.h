#pragma once
// The triangulated faces of one body, kept between shaded draws while the settings they were made
// with still hold, and the shaded pass that makes and replays them.

#include <memory>
#include <vector>

#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "modeler/render/wrRenderSettings.h"

class OdGiCommonDraw;

struct wrFaceMesh {
  OdInt32 marker = 0;
  bool hasColor = false;
  OdUInt32 rawColor = 0;
  std::vector<OdGePoint3d> points;
  // Three indices per triangle.
  std::vector<OdInt32> triangles;
};

class wrRenderCache {
 public:
  std::vector<wrFaceMesh> faces;
  wrRenderSettings settings;
  // Triangles left out because the body asked for more than the cap.
  OdUInt64 droppedTriangles = 0;
  void transformBy(const OdGeMatrix3d& matrix);
  OdUInt64 triangleCount() const;
};

// Triangles one body may make; a model asking for more is cut off there.
inline constexpr OdUInt64 kWrMaxTrianglesPerBody = 10000000;

// Tessellates (or replays) the faces. cacheHolder: the renderer's cache, or null for no cache; a
// null draw only fills the cache.
void wrRenderShaded(const OdBrBrep& brep, OdGiCommonDraw* draw, const wrRenderSettings& settings,
                    std::unique_ptr<wrRenderCache>* cacheHolder);
// The faces of the body as triangles, without drawing (what a shaded draw would draw).
void wrTessellateBrep(const OdBrBrep& brep, const wrRenderSettings& settings, double deviation, wrRenderCache& out);
