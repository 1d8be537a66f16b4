#pragma once
// The data of the 2D polyline, shared by its filing, its conversions and its vertex cache.

#include <vector>

#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "entities/polylines/OdDbVertex.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"

class OdDb2dPolylineCache;

class OdDb2dPolylineImpl : public OdPolylineBaseImpl {
 public:
  static OdDb2dPolylineImpl* getImpl(const OdDb2dPolyline* polyline) {
    return static_cast<OdDb2dPolylineImpl*>(OdDbObjectImpl::getImpl(polyline));
  }
  OdRxClass* vertexClass() const override { return OdDb2dVertex::desc(); }

  // The vertices that are not spline control points, in order.
  std::vector<OdDb2dVertexPtr> geometryVertices() const {
    std::vector<OdDb2dVertexPtr> result;
    for (const OdDbObjectPtr& object : openVertices()) {
      OdDb2dVertexPtr vertex = OdDb2dVertexPtr::cast(object.get());
      if (vertex.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDb2dVertex::desc());
      if (vertex->vertexType() != OdDb2dVertex::kControlVertex) result.push_back(vertex);
    }
    return result;
  }
  OdDbHeavyChain chain() const override {
    OdDbHeavyChain c;
    for (const OdDb2dVertexPtr& v : geometryVertices()) {
      const OdGePoint3d p = v->fetchPosition();
      c.points.push_back(OdGePoint3d(p.x, p.y, m_elevation));
      c.bulges.push_back(v->fetchBulge());
    }
    c.closed = (m_flags & 0x01) != 0;
    c.toWorld = OdGeMatrix3d::normalFrameToWorld(m_normal);
    return c;
  }

  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void childModifiedImpl(OdDbObject* object, const OdDbObject* subObject) override;
  ~OdDb2dPolylineImpl() override;

  double m_startWidth = 0.0;
  double m_endWidth = 0.0;
  double m_elevation = 0.0;
  // Set while the vertices live in the cache instead of objects of their own.
  OdDb2dPolylineCache* m_cache = nullptr;
};
