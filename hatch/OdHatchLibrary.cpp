#include "hatch/OdHatchLibrary.h"

#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/object/OdDbClassRegistration.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "hatch/OdDbHatch.h"
#include "hatch/OdDbHatchContextData.h"
#include "hatch/OdDbMPolygon.h"
#include "hatch/OdHatchXDataFiler.h"
#include "platform/Turn.h"

OdDbEntityPtr rebuildHatchFromReference(OdDbBlockReference* reference, const OdResBuf* acadData);

namespace {

constexpr OdDbBuiltinClass kHatchClasses[] = {ODDB_BUILTIN_CLASS(OdDbHatch)};

// The hooks installed before this library; its own fill arc areas and pass every other call on.
OdDbEntityHooks g_previousHooks;
OdDbEntityHooks g_hatchHooks;

// The solid fill of a sector's or chord's area: one outermost loop in the plane of the normal, the
// arc through its three points, then straight back through the centre (a sector) or at once.
OdDbEntityPtr arcAreaFill(const OdGeVector3d& normal, const OdGePoint3d& center, const OdGePoint3d& start,
                          const OdGePoint3d& middle, const OdGePoint3d& end, bool sector) {
  if (normal.isNegligible() || !OdDbHatch::desc()) return OdDbEntityPtr();
  const OdGeVector3d n = normal.normal();
  const OdGeMatrix3d toPlane = OdGeMatrix3d::normalFrameToWorld(n).inverse();
  const auto inPlane = [&toPlane](const OdGePoint3d& p) {
    const OdGePoint3d q = OdGeMatrix3d::transformPoint(toPlane, p);
    return OdGeFlatPoint(q.x, q.y);
  };
  const OdGeFlatPoint c = inPlane(center), a = inPlane(start), m = inPlane(middle), b = inPlane(end);
  OdDbHatchPtr hatch = OdDbHatch::newInstance();
  hatch->assignNormal(n);
  hatch->assignElevation(OdGeMatrix3d::transformPoint(toPlane, center).z);
  hatch->assignPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
  OdDbHatchEdgeArray edges;
  try {
    if (a.isEqualTo(b)) {
      // A whole turn closes the disc, whatever the kind.
      edges.append(new OdGeCircArc2d(c, (a - c).length(), 0.0, kTurn, OdGeFlatVector(1.0, 0.0), false));
    } else {
      edges.append(new OdGeCircArc2d(a, m, b));
      if (sector) edges.append(new OdGeLineSeg2d(b, c));
      edges.append(new OdGeLineSeg2d(sector ? c : b, a));
    }
  } catch (...) {
    for (OdGeCurve2d* edge : edges) delete edge;
    throw;
  }
  hatch->addEdgeLoop(OdDbHatch::kOutermost, edges);
  return OdDbEntityPtr(hatch.get());
}

}  // namespace

void odDbRegisterHatchLibrary() {
  registerBuiltinClasses(kHatchClasses);
  odDbAttachAnnotativePE(OdDbHatch::desc(), &odDbAnnotativeEntityPE());
  OdDbHatchPE::rxInit();
  OdDbMPolygon::rxInit();
  HatchXDataFiler::rxInit();
  odDbInstallOldEntityRebuild(rebuildHatchFromReference);
  odDbRegisterHatchContextDataClasses();
  g_previousHooks = odDbEntityHooks();
  g_hatchHooks = g_previousHooks;
  g_hatchHooks.arcAreaFill = arcAreaFill;
  odDbInstallEntityHooks(&g_hatchHooks);
}

void odDbUnregisterHatchLibrary() {
  odDbInstallEntityHooks(&g_previousHooks);
  odDbUnregisterHatchContextDataClasses();
  odDbInstallOldEntityRebuild(nullptr);
  HatchXDataFiler::rxUninit();
  OdDbMPolygon::rxUninit();
  OdDbHatchPE::rxUninit();
  odDbDetachAnnotativePE(OdDbHatch::desc());
  unregisterBuiltinClasses(kHatchClasses);
}
