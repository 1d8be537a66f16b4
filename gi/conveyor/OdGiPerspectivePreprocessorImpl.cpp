// The perspective preprocessor: curves, text and extruded polylines are tessellated by the
// simplifier part, straight primitives pass, metafiles are dropped.

#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/conveyor/OdGiPerspectivePreprocessor.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// The node base keeps the sources and the destination, and the simplifier base does the
// tessellation. A primitive with no override here, such as a circle, an arc or text, lands in the
// inherited simplifier, and its straight pieces come back through emitPolylinePoints and
// emitPolygonPoints.
class OdGiPerspectivePreprocessorImpl
    : public OdGiConveyorNodeImpl<OdGiPerspectivePreprocessorImpl, OdGiPerspectivePreprocessor>,
      public OdGiGeometrySimplifier {
  using Node = OdGiConveyorNodeImpl<OdGiPerspectivePreprocessorImpl, OdGiPerspectivePreprocessor>;

 public:
  // The deviation goes to the simplifier because that is the part which tessellates.
  void attachDeviation(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  void assignDeviationValues(const OdArray<double>& values) override {
    // The qualified name is required: a plain call would find this override again and recurse
    // without end.
    OdGiGeometrySimplifier::assignDeviationValues(values);
  }
  void bindConveyorContext(OdGiConveyorContext* context) override {
    // Both bases are given the context, so they must be set together or the node and the
    // simplifier would work with different ones.
    Node::m_context = context;
    bindContext(context);
  }
  void setEnabled(bool enabled) override {
    // The flag is stored first because feedTarget reads it to choose where the sources go.
    m_enabled = enabled;
    pointSourcesAt(feedTarget());
  }
  bool isEnabled() const override { return m_enabled; }
  // When disabled this dereferences m_destination, so that pointer must be valid before the
  // sources are pointed.
  OdGiConveyorGeometry& feedTarget() { return m_enabled ? static_cast<OdGiConveyorGeometry&>(*this) : *m_destination; }

  // The simplifier's straight output.
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override {
    // Goes straight to the destination, not back through this class. The callback gets no marker,
    // normal or extrusion, hence -1 and the nulls.
    m_destination->receivePolyline(count, points, nullptr, nullptr, -1);
  }
  void emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*) override {
    m_destination->receivePolygon(count, points, nullptr, nullptr);
  }

  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 marker) override {
    // An extruded polyline sweeps out a surface, so the simplifier takes it, by a qualified call
    // that avoids re-entering this override. Without extrusion the caller's own points and marker
    // go on, but the normal is replaced by null.
    if (extrusion)
      OdGiGeometrySimplifier::receivePolyline(count, points, normal, extrusion, marker);
    else
      m_destination->receivePolyline(count, points, nullptr, nullptr, marker);
  }
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override {
    // The same split as for polylines: only the extruded case needs the simplifier.
    if (extrusion)
      OdGiGeometrySimplifier::receivePolygon(count, points, normal, extrusion);
    else
      m_destination->receivePolygon(count, points, nullptr, nullptr);
  }
  void receiveInfiniteLine(const OdGePoint3d& a, const OdGePoint3d& b) override {
    m_destination->receiveInfiniteLine(a, b);
  }
  void receiveRay(const OdGePoint3d& a, const OdGePoint3d& b) override { m_destination->receiveRay(a, b); }
  void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override {
    m_destination->receiveInfiniteLineByDirection(base, direction);
  }
  void receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override {
    m_destination->receiveRayByDirection(base, direction);
  }
  // Overridden so that meshes skip the inherited handling; the caller's arrays and their edge,
  // face and vertex data go on without a copy.
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    m_destination->receiveMesh(rows, columns, vertices, edges, faces, vertexData);
  }
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    m_destination->receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
  }
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override {
    m_destination->receiveFaceShell(vertexCount, vertices, faceListSize, faceList, pointKinds, faces);
  }
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override { m_destination->receiveNurbsCurve(curve); }
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override {
    m_destination->receiveRasterImage(origin, u, v, image, boundary, boundaryCount, transparency, brightness, contrast,
                                      fade);
  }
  void receiveExtents(const OdGePoint3d* box, bool transformable) override {
    m_destination->receiveExtents(box, transformable);
  }
  // The parameters are ignored, so metafiles stop here while the stage is enabled. When it is
  // disabled the sources bypass it and metafiles reach the destination.
  void receiveMetafile(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiMetafile*, bool,
                       bool) override {}
  OdInt32 queryDownstream() override { return 0; }
  bool offerPointWithBox(OdUInt32, const OdGePoint3d&, const OdGeBoundBlock3d*) override { return false; }
  // The box ends here and the caller's flags stay as they were.
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d&, OdUInt32&) override {}

 private:
  // A new stage tessellates until setEnabled(false) is called.
  bool m_enabled = true;
};

// The implementation class is local to this file, so outside code gets an instance through the
// registered class, which calls this function.
OdRxObjectPtr createPerspectivePreprocessor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiPerspectivePreprocessorImpl, OdGiPerspectivePreprocessor>::createObject());
}

}  // namespace

// Placed outside the unnamed namespace because it defines members of the public interface class,
// and below the factory because it refers to it.
ODRX_DEFINE_MEMBERS(OdGiPerspectivePreprocessor, OdGiConveyorNode, OD_T("OdGiPerspectivePreprocessor"),
                    createPerspectivePreprocessor, 0, 0, 0, OD_T(""), OD_T(""), 0)
