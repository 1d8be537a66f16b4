#pragma once
// The data of the lightweight polyline and the helpers its drawing, geometry and filing share.

#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/polylines/OdDbBulgeSegment.h"
#include "entities/polylines/OdDbPolyline.h"

class OdDb2dPolyline;
class OdGiPolyline;

// The polyline entity a drawn polyline primitive shows; null for a primitive of any other source.
const OdDbPolyline* odDbPolylineBehind(const OdGiPolyline& primitive);
// The entities library's hooks for the lightweight polyline records of recorded graphics.
OdDbEntityPtr odDbReadRecordedPolyline(OdDbDwgFiler* filer);
bool odDbWriteRecordedPolyline(const OdGiPolyline& primitive, const OdGeMatrix3d* xform, OdDbDwgFiler* filer);
#include "geometry/flat/OdGeFlatPoint.h"
#include "runtime/containers/OdArray.h"

struct OdDbPolylineWidths {
  double start = 0.0;
  double end = 0.0;
};

class OdDbPolylineImpl : public OdDb2dEntityImpl {
 public:
  static OdDbPolylineImpl* getImpl(const OdDbPolyline* polyline) {
    return static_cast<OdDbPolylineImpl*>(OdDbObjectImpl::getImpl(polyline));
  }

  // The vertex data of the 2D polyline (spline frame points left out): 4 when a vertex carries
  // extended data and that is not accepted. The properties are taken first, whatever the result.
  OdResult convertFrom2dPolyline(OdDbPolyline* self, const OdDb2dPolyline* source, bool acceptXData);
  // Versions before the lightweight polyline get a 2D polyline in its place; versions without
  // vertex identifiers get them parked in the round-trip xrecord (with SAVEROUNDTRIP on).
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  // Takes parked vertex identifiers back.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  void parkIdentifiers(OdDbObject* object);

  // The vertex count and the lengths of the lists against it.
  void auditPolyline(OdDbPolyline* polyline, OdDbAuditInfo* auditInfo);

  OdUInt32 vertexCount() const { return m_points.size(); }
  // Segments: n - 1 open, n closed.
  OdUInt32 segmentCount() const;
  double bulgeAt(OdUInt32 i) const { return i < m_bulges.size() ? m_bulges[i] : 0.0; }
  OdDbPolylineWidths widthsAt(OdUInt32 i) const;
  OdInt32 identifierAt(OdUInt32 i) const { return i < m_ids.size() ? m_ids[i] : 0; }
  // The vertex after i along the polyline (0 after the last of a closed one); false at the open end.
  bool nextVertex(OdUInt32 i, OdUInt32& next) const;
  int segmentKind(OdUInt32 i) const;
  OdDbBulgeSegment segment(OdUInt32 i) const;
  // Plane coordinates (x, y, elevation) to world.
  OdGePoint3d toWorld(const OdGeFlatPoint& p) const;
  OdGeVector3d toWorld(const OdGeFlatVector& v) const;

  void assignWidths(OdUInt32 i, double start, double end);
  void insertVertex(OdUInt32 i, const OdGeFlatPoint& point, double bulge, double start, double end, OdInt32 id);
  // Nothing gives (0, 0) twice, one vertex is doubled.
  void padToTwoVertices();
  // Segment index and fraction of a parameter for the distance and derivative queries; false
  // outside [0, end parameter].
  bool segmentPosition(double t, OdUInt32& i, double& f) const;

  OdArray<OdGeFlatPoint> m_points;
  OdArray<double> m_bulges;
  OdArray<OdInt32> m_ids;
  OdArray<OdDbPolylineWidths> m_widths;
  double m_elevation = 0.0;
  double m_constantWidth = 0.0;
  bool m_closed = false;
  bool m_plinegen = false;
};
