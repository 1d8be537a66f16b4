#pragma once
// The implementation base of the heavy polylines: the vertex container closed by a sequence end,
// the 16-bit flags and curve type, the reading of the VERTEX and SEQEND records that follow the
// polyline's DXF record, and the vertex audit against the owner.

#include <vector>

#include "database/blocks/OdEntitySeqEndContainer.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/polylines/OdDbHeavyPolylineCurve.h"

class OdDbAuditInfo;
class OdDbDxfFiler;
class OdDbEntity;
class OdRxClass;

class OdPolylineBaseImpl : public OdEntitySeqEndContainer, public OdDb2dEntityImpl {
 public:
  static OdPolylineBaseImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdPolylineBaseImpl*>(OdDbObjectImpl::getImpl(object));
  }

  OdDbObjectImpl* ownerImplementation() const override;
  OdEntityContainer* entityContainerPart() override { return this; }
  // Exactly the derived class's vertex class.
  bool acceptsSubEntityClass(const OdRxClass* cls) const override;
  void childModifiedImpl(OdDbObject* object, const OdDbObject* subObject) override;
  // The entity's step, then the sequence end bound to the polyline.
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // The vertex class the polyline holds; null while it is not registered.
  virtual OdRxClass* vertexClass() const = 0;
  // The vertices that are not spline control points, as the chain the curve queries walk.
  virtual OdDbHeavyChain chain() const = 0;

  // The VERTEX records up to the SEQEND that follow the polyline's own record. Only those two
  // names are loaded; any other record among the vertices is reported and passed over unread, so
  // a polyline record there cannot read followers of its own. 69 when a file ends the list
  // without a sequence end.
  OdResult readFollowingRecords(OdDbEntity* polyline, OdDbDxfFiler* filer);
  // The vertex layer, linetype and colour against the owner's, and the curve type.
  void auditVertices(OdDbEntity* polyline, OdDbAuditInfo* auditInfo);
  // The vertices not erased, in order, opened for read.
  std::vector<OdDbObjectPtr> openVertices() const;
  // On close of the polyline: a new or changed one in a database, outside a load, gets its sequence
  // end when it has none, so its DXF record ends where its vertices do.
  void closeVertexList(const OdDbEntity* polyline);

  OdUInt16 m_flags = 0;
  OdUInt16 m_curveType = 0;
};

// The curve queries both heavy polylines answer straight from their chain.
// clang-format off
#define ODDB_HEAVY_POLYLINE_CHAIN_QUERIES(Class)                                          \
  bool Class::isClosedCurve() const {                                                     \
    requireReadable();                                                                    \
    return (OdPolylineBaseImpl::getImpl(this)->m_flags & 0x01) != 0;                      \
  }                                                                                       \
  OdResult Class::fetchEndParam(double& param) const {                                    \
    requireReadable();                                                                    \
    return OdPolylineBaseImpl::getImpl(this)->chain().endParam(param);                    \
  }                                                                                       \
  OdResult Class::pointForParam(double param, OdGePoint3d& point) const {                 \
    requireReadable();                                                                    \
    return OdPolylineBaseImpl::getImpl(this)->chain().pointForParam(param, point);        \
  }                                                                                       \
  OdResult Class::distanceForParam(double param, double& distance) const {                \
    requireReadable();                                                                    \
    return OdPolylineBaseImpl::getImpl(this)->chain().distanceForParam(param, distance);  \
  }
// clang-format on
