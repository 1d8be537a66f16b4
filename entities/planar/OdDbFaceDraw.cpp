// Drawing of the 3D face: a 2 x 2 mesh whose edges carry the face's edge markers and visibility.

#include <algorithm>

#include "database/entity/OdDbEntityLookups.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/planar/OdDbFace.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiWorldDraw.h"

bool OdDbFace::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  OdGePoint3d corner[4];
  for (OdUInt16 i = 0; i < 4; ++i) fetchVertexAt(i, corner[i]);

  // An extents pass needs only the box around the four corners, so it ends before any traits are
  // set or a mesh is built.
  if (worldDraw->regenerationKind() == kGiRegenForExtents) {
    OdGePoint3d low = corner[0], high = corner[0];
    for (const OdGePoint3d& c : corner) {
      low.set(std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z));
      high.set(std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z));
    }
    if (OdGiWorldGeometry* geometry = worldDraw->worldGeometry()) geometry->declareDrawableBox(low, high);
    return true;
  }

  bool honourFlags = true;
  if (OdDbDatabase* db = entdraw::drawingDatabaseFor(this, worldDraw)) {
    if (OdGiSubEntityTraits* traits = worldDraw->entityTraits())
      traits->assignLinetype(odDbEntityLookups::continuousLinetype(db).stub());
    // A nonzero SPLFRAME shows hidden edges too. Without a database the face's own flags are
    // honoured.
    honourFlags = db->getSPLFRAME() == 0;
  }

  // Rows (corner 1, corner 2) and (corner 4, corner 3); edges row 1, row 2, column 1, column 2.
  const OdGePoint3d vertices[4] = {corner[0], corner[1], corner[3], corner[2]};
  static const OdInt32 kMarkers[4] = {1, 2, 3, 4};
  OdUInt8 visible[4] = {1, 1, 1, 1};
  OdGiEdgeData edges;
  edges.selectionMarkers = kMarkers;
  if (honourFlags) {
    // Translates mesh edges to face edge bits. Row 2 runs between corners 4 and 3, which is face
    // edge 2; column 1 joins corners 1 and 4, the closing edge 3; column 2 joins corners 2 and 3,
    // edge 1. This table and the swapped last two vertices have to change together.
    static const int kEdgeBit[4] = {0, 2, 3, 1};
    for (int e = 0; e < 4; ++e) visible[e] = isEdgeVisibleAt(static_cast<OdUInt16>(kEdgeBit[e])) ? 1 : 0;
    edges.visibilities = visible;
  }
  if (OdGiGeometry* geometry = worldDraw->baseGeometry())
    geometry->drawMeshGrid(2, 2, vertices, &edges, nullptr, nullptr);
  return true;
}
