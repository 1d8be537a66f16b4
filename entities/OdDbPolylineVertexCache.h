#pragma once
// Vertex caches of heavy polylines: after a load with PLINECACHE on, a polyline keeps its vertex
// data in parallel arrays and its vertex objects are unloaded; each vertex id holds a resolver
// that rebuilds the vertex from the cache when it is opened. The cache listens to its polyline
// and goes away, rebuilding every vertex, when the polyline is about to be changed.

#include "database/object/OdDbObjectReactor.h"
#include "entities/OdDbPolylineImpl.h"
#include "geometry/OdGeFlatPoint.h"
#include "geometry/OdGePoint3d.h"
#include "runtime/OdArray.h"

class OdDb2dPolyline;
class OdDb2dVertex;
class OdDbPolyline;

class OdDb2dPolylineCache : public OdDbObjectReactor {
 public:
  // Builds the cache of a polyline open for write and unloads the vertices it covers; none for a
  // polyline without vertices, and dropped again when more than half of the vertices carry
  // extended data or an extension dictionary.
  static void build(OdDb2dPolyline* polyline);
  // Rebuilds every vertex and forgets the cache.
  static void drop(OdDb2dPolyline* polyline);
  // The entry of one vertex after it changed.
  void update(const OdDb2dPolyline* polyline, const OdDb2dVertex* vertex);
  // The lightweight polyline that the 2D polyline draws as, from the cache alone.
  void fillLightweight(const OdDb2dPolyline* polyline, OdDbPolyline* lightweight) const;
  // The vertex of index i rebuilt from the cache; OdError_InvalidIndex past the positions.
  OdSmartPtr<OdDb2dVertex> makeVertex(const OdDb2dPolyline* polyline, OdUInt32 i) const;

  void openedForModifyNotice(const OdDbObject* object) override;

  OdArray<OdUInt8> m_flags;
  OdArray<OdGeFlatPoint> m_positions;
  OdArray<double> m_z;
  OdArray<OdDbPolylineWidths> m_widths;
  double m_commonWidth = 0.0;
  OdArray<double> m_bulges;
  OdArray<double> m_tangents;
  OdArray<OdInt32> m_ids;
  // Set while a vertex change is passed to the polyline.
  bool m_vertexNotice = false;

 private:
  void append(const OdDb2dVertex* vertex, OdUInt32 i);
  void assign(const OdDb2dVertex* vertex, OdUInt32 i);
};
