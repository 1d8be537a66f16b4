/*
 * Turns the stored vertex objects into typed pointers and then into the point chain that the curve
 * queries work on. openVertices() feeds allVertices(), which feeds chain(). The lists are rebuilt
 * on each call, so a changed vertex shows only in the next one.
 */
#pragma once
// The data of the 3D polyline, shared by its filing and its vertex cache.

#include <vector>

#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "entities/polylines/OdDbVertex.h"
#include "runtime/errors/OdError.h"

class OdDb3dPolylineCache;

class OdDb3dPolylineImpl : public OdPolylineBaseImpl {
 public:
  static OdDb3dPolylineImpl* getImpl(const OdDb3dPolyline* polyline) {
    return static_cast<OdDb3dPolylineImpl*>(OdDbObjectImpl::getImpl(polyline));
  }
  OdRxClass* vertexClass() const override { return OdDb3dPolylineVertex::desc(); }

  std::vector<OdDb3dPolylineVertexPtr> allVertices() const {
    std::vector<OdDb3dPolylineVertexPtr> result;
    for (const OdDbObjectPtr& object : openVertices()) {
      OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertexPtr::cast(object.get());
      // An object of another class in the list stops the whole call with an exception instead of
      // being skipped.
      if (vertex.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDb3dPolylineVertex::desc());
      result.push_back(vertex);
    }
    return result;
  }
  // No bulges are filled in, so OdDbHeavyChain treats each segment as straight.
  OdDbHeavyChain chain() const override {
    OdDbHeavyChain c;
    for (const OdDb3dPolylineVertexPtr& v : allVertices())
      if (v->vertexType() != OdDb3dPolylineVertex::kControlVertex) c.points.push_back(v->fetchPosition());
    c.closed = (m_flags & 0x01) != 0;
    return c;
  }
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  void childModifiedImpl(OdDbObject* object, const OdDbObject* subObject) override;
  ~OdDb3dPolylineImpl() override;

  // Needs both the flag and the curve type: flag 4 with type 0 or 8 answers false.
  bool isSplineFit() const { return (m_flags & 0x04) && (m_curveType == 5 || m_curveType == 6); }

  // Set while the vertices live in the cache instead of objects of their own.
  OdDb3dPolylineCache* m_cache = nullptr;
};
