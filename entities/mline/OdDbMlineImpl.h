#pragma once
// Multiline data: the vertices with their directions, miters and per-element parameters, and the
// geometry that rebuilds them from the style.

#include <cfloat>

#include "database/entity/OdDbEntityImpl.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"

class OdDbMlineStyle;
class OdDbMlineStyleImpl;

struct OdDbMlineElementParams {
  OdArray<double> fillParams;  // DXF 42; carried, not generated
  OdArray<double> segmentParams;  // along the miter, then along the segment (DXF 41)
};

struct OdDbMlineVertex {
  OdGePoint3d position;
  OdGeVector3d direction;
  OdGeVector3d miter;
  OdArray<OdDbMlineElementParams> elements;
};

// Whether u lies counter-clockwise of v by less than a half turn about n, or points against it.
bool isLeftOfDirection(const OdGeVector3d& normal, const OdGeVector3d& u, const OdGeVector3d& v);

// The miter at a vertex between the incoming and outgoing directions, towards positive offsets.
OdGeVector3d computeMiterDirection(const OdGeVector3d& incoming, const OdGeVector3d& normal,
                                   const OdGeVector3d& outgoing);

// What the multiline's geometry produces, one call per primitive; element -1 for a fill piece.
class OdDbMlineGeometrySink {
 public:
  virtual ~OdDbMlineGeometrySink() = default;
  virtual void polyline(int element, const OdGePoint3d* points, OdUInt32 count) = 0;
  virtual void arc(int element, const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                   const OdGeVector3d& startVector, double sweep, bool sector) = 0;
  virtual void polygon(const OdGePoint3d* points, OdUInt32 count) = 0;
};

class OdDbMlineImpl : public OdDbEntityImpl {
 public:
  static OdDbMlineImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbMlineImpl*>(OdDbObjectImpl::getImpl(object));
  }

  static constexpr double kNotComputed = DBL_MAX;

  // The "Standard" style, else the first style of the dictionary.
  void resolveDefaultStyle();
  // OdError_NotThatKindOfClass when the style is not a multiline style.
  void syncElementCountFromStyle();
  double justificationOffset();
  void recomputeAll();
  // OdError 4 without vertices.
  void updateAfterVertexMove(int index);
  bool recomputeDirectionsAndMiters(const OdDbMlineStyleImpl& style);
  // OdError_InvalidIndex outside the vertices.
  bool updateAroundVertex(int index, const OdDbMlineStyleImpl& style);
  void fillElementParameters(const OdDbMlineStyleImpl& style);
  // Drops every vertex's element records.
  void clearElementRecords();
  // The primitives of the multiline with the style; explode leaves the fill out and splits pieces.
  void produceGeometry(const OdDbMlineStyleImpl& style, bool explode, OdDbMlineGeometrySink& sink) const;

  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // R12 has no multiline record: the multiline is replaced by what it draws.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  bool isClosed() const { return (m_flags & 0x0002) != 0; }

  double m_justificationOffset = kNotComputed;
  double m_scale = 1.0;
  OdGePoint3d m_basePoint;
  OdGeVector3d m_normal = OdGeVector3d(0.0, 0.0, 1.0);
  OdInt16 m_flags = 0;
  OdUInt8 m_justification = 1;  // zero: the reference line runs through the style's zero offset
  OdUInt8 m_elementCount = 0;
  OdArray<OdDbMlineVertex> m_vertices;
  OdDbObjectId m_styleId;
};
