#pragma once
// Vertex caches of heavy polylines: after a load with PLINECACHE on, a polyline keeps its vertex
// data in parallel arrays and its vertex objects are unloaded; each vertex id holds a resolver
// that rebuilds the vertex from the cache when it is opened. The cache listens to its polyline
// and goes away, rebuilding every vertex, when the polyline is about to be changed.

#include "database/object/OdDbObjectReactor.h"
#include "entities/polylines/OdDbPolylineImpl.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/containers/OdArray.h"

class OdDb2dPolyline;
class OdDb2dVertex;
class OdDb3dPolyline;
class OdDb3dPolylineVertex;
class OdDbPolyline;

class OdDb2dPolylineCache : public OdDbObjectReactor {
 public:
  // Builds the cache of a polyline open for write and unloads the vertices it covers; none for a
  // polyline without vertices, and dropped again when more than half of the vertices carry
  // extended data or an extension dictionary.
  static void build(OdDb2dPolyline* polyline);
  // The entry of one vertex after it changed.
  void update(const OdDb2dPolyline* polyline, const OdDb2dVertex* vertex);
  // The lightweight polyline that the 2D polyline draws as, from the cache alone.
  void fillLightweight(const OdDb2dPolyline* polyline, OdDbPolyline* lightweight) const;
  // The vertex of index i rebuilt from the cache; OdError_InvalidIndex past the positions.
  OdSmartPtr<OdDb2dVertex> makeVertex(const OdDb2dPolyline* polyline, OdUInt32 i) const;

  void openedForModifyNotice(const OdDbObject* object) override;
  // The build's steps for the first vertex and for each vertex in order.
  void start(const OdDb2dVertex* first);
  void append(const OdDb2dVertex* vertex, OdUInt32 i);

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
  void assign(const OdDb2dVertex* vertex, OdUInt32 i);
};

// The same for 3D polylines: vertex flags (other than 0 and 0x20) and positions.
class OdDb3dPolylineCache : public OdDbObjectReactor {
 public:
  static void build(OdDb3dPolyline* polyline);
  void update(const OdDb3dPolyline* polyline, const OdDb3dPolylineVertex* vertex);
  OdSmartPtr<OdDb3dPolylineVertex> makeVertex(const OdDb3dPolyline* polyline, OdUInt32 i) const;

  void openedForModifyNotice(const OdDbObject* object) override;
  void start(const OdDb3dPolylineVertex* first);
  void append(const OdDb3dPolylineVertex* vertex, OdUInt32 i);

  OdArray<OdUInt8> m_flags;
  OdArray<OdGePoint3d> m_positions;
  bool m_vertexNotice = false;
};

// A vertex change reaching the polyline: the cache's entry follows the vertex, and the write notice
// that the polyline's own handling then sends is no change of the polyline, so the cache stays.
template <class Vertex, class Polyline, class Cache, class Base>
void odDbPassVertexChange(Cache* cache, OdDbObject* object, const OdDbObject* subObject, Base&& base) {
  // Without a cache there is nothing to follow (as while a file is read): no interface queries.
  if (!cache) {
    base();
    return;
  }
  OdSmartPtr<Polyline> polyline = OdSmartPtr<Polyline>::cast(object);
  OdSmartPtr<Vertex> vertex = OdSmartPtr<Vertex>::cast(const_cast<OdDbObject*>(subObject));
  if (!cache || polyline.isNull() || vertex.isNull()) {
    base();
    return;
  }
  OdSmartPtr<Cache> held(cache);
  held->update(polyline.get(), vertex.get());
  held->m_vertexNotice = true;
  try {
    base();
  } catch (...) {
    held->m_vertexNotice = false;
    throw;
  }
  held->m_vertexNotice = false;
}
