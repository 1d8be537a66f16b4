#pragma once
// The implementations of the vertex entities that other vertex kinds build on: the common flags and
// position, and the 3D polyline vertex whose data the mesh vertices share.

#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/polylines/OdDbVertex.h"
#include "geometry/math/OdGePoint3d.h"

// The kind groups of a vertex (after its class marker): read and written by the vertex kind.
class OdDbVertexImpl : public OdDbEntityImpl {
 public:
  static OdDbVertexImpl* getImpl(const OdDbVertex* vertex) {
    return static_cast<OdDbVertexImpl*>(OdDbObjectImpl::getImpl(vertex));
  }
  virtual void readKindGroups(OdDbDxfFiler* filer) = 0;
  virtual void writeKindGroups(OdDbDxfFiler* filer) const = 0;

  OdUInt8 m_flags = 0;
  OdGePoint3d m_position;
};

class OdDb3dPolylineVertexImpl : public OdDbVertexImpl {
 public:
  // A 3D polyline's vertex carries the 3D polyline vertex flag from the start.
  OdDb3dPolylineVertexImpl() { m_flags = 0x20; }
  static OdDb3dPolylineVertexImpl* getImpl(const OdDb3dPolylineVertex* vertex) {
    return static_cast<OdDb3dPolylineVertexImpl*>(OdDbObjectImpl::getImpl(vertex));
  }
  // The two fields that close the DWG record of a 3D polyline or mesh vertex, flags first, for
  // every filer and version alike; a filer that runs out throws with the flags already taken.
  OdResult readDwgVertexFields(OdDbDwgFiler* filer) {
    m_flags = filer->readUInt8();
    m_position = filer->readPoint3d();
    return eOk;
  }
  void writeDwgVertexFields(OdDbDwgFiler* filer) const {
    filer->writeUInt8(m_flags);
    filer->writePoint3d(m_position);
  }
  void readKindGroups(OdDbDxfFiler* filer) override {
    while (!filer->atDataSectionEnd()) {
      switch (filer->nextGroupCode()) {
        case 10: m_position = filer->readPoint3d(); break;
        case 70: m_flags = static_cast<OdUInt8>(filer->readInt16()); break;
        default: break;
      }
    }
  }
  void writeKindGroups(OdDbDxfFiler* filer) const override {
    const bool bag = entfile::isBagFiler(filer);
    filer->writePoint3d(10, m_position);
    if (bag) {
      filer->writeDouble(40, 0.0);
      filer->writeDouble(41, 0.0);
      filer->writeDouble(42, 0.0);
    }
    if (bag || m_flags != 0) filer->writeInt16(70, m_flags);
    if (bag) {
      filer->writeAngle(50, 0.0);
      for (int code = 71; code <= 74; ++code) filer->writeInt16(code, 0);
    }
  }
};
