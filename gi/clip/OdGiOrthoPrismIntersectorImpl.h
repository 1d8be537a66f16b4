#pragma once
// The orthogonal-prism clipping stage. Polylines, lines and rays are cut by the clip environment;
// polygons, shells, meshes and triangles by the polygon clipper (the XY part through the polygon
// clipping library, the Z caps by cutting planes). Curves, text and shapes are tessellated by the
// simplifier base into a recording: a primitive that nothing cut goes on whole, otherwise the
// recorded pieces are played to the destination.

#include "gi/clip/OdGiClipEnvironment.h"
#include "gi/clip/OdGiOrthoPrismIntersector.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/metafile/OdGiGeometryRecorder.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"

class OdGiOrthoPrismIntersectorImpl
    : public OdGiConveyorNodeImpl<OdGiOrthoPrismIntersectorImpl, OdGiOrthoPrismIntersector>,
      public OdGiGeometrySimplifier {
  using NodeBase = OdGiConveyorNodeImpl<OdGiOrthoPrismIntersectorImpl, OdGiOrthoPrismIntersector>;

 public:
  OdGiOrthoPrismIntersectorImpl();
  ~OdGiOrthoPrismIntersectorImpl() override;

  static OdRxObjectPtr pseudoConstructor();

  // OdGiOrthoPrismIntersector.
  void assignPrism(const OdGeFlatPointArray& points, bool clipLower, double lower, bool clipUpper,
                   double upper) override;
  void assignPrismFromPoints(OdUInt32 count, const OdGeFlatPoint* points, bool clipLower, double lower, bool clipUpper,
                             double upper) override;
  void fetchPrism(OdGeFlatPointArray& points, bool& clipLower, double& lower, bool& clipUpper,
                  double& upper) const override;
  void attachDeviation(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  void assignDeviationValues(const OdArray<double>& values) override {
    OdGiGeometrySimplifier::assignDeviationValues(values);
  }
  void bindConveyorContext(OdGiConveyorContext* context) override;
  void replaceDestination(OdGiConveyorGeometry& destination) override { storeDestination(destination); }

  // Where the sources point: this stage while it clips, its destination while it is bypassed.
  OdGiConveyorGeometry& feedTarget();
  bool isEnabled() const;

  // Geometry.
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
  void receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                              const OdGeVector3d* extrusion) override;
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override;
  void receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, OdInt32 arcKind,
                           const OdGeVector3d* extrusion) override;
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startVector,
                  double sweepAngle, OdInt32 arcKind, const OdGeVector3d* extrusion) override;
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                            const OdGeVector3d* extrusion) override;
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override;
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                    OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override;
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiMetafile* metafile, bool firstFlag, bool secondFlag) override;
  void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override;
  void receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override;
  void receiveExtents(const OdGePoint3d* box, bool transformable) override;
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) override;

  // Simplifier outputs.
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override;
  void emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal) override;
  void emitTriangle(const OdInt32* indices, const OdGeVector3d* normal) override;

  // The polygon clipper: the inside parts of a planar polygon are appended to result, or, when both
  // shell outputs are given and the cut leaves outer contours, delivered as one shell with holes
  // (its Z caps then left to the caller).
  void clipPolygon(OdInt32 count, const OdGePoint3d* points, OdArray<OdGePoint3dArray>& result,
                   OdGePoint3dArray* shellVertices = nullptr, OdGeIntArray* shellFaces = nullptr);
  // A shell cut face by face; at most one shell goes on.
  void clipShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                 const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData);
  // The Z caps alone; false when it cannot deal with the shell (hole loops that need cutting).
  bool clipShellToZ(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData);
  void clipTriangle(const OdInt32* indices, const OdGeVector3d* normal);

  OdGiClip::Environment& environment() { return m_environment; }
  const OdGeFlatPointArray& prismOutline() const { return m_prismOutline; }
  bool curveCut() const { return m_curveCut; }
  bool polygonCut() const { return m_polygonCut; }

 private:
  struct ShellAccumulator;
  template <class Tessellate, class PassOn>
  void recordTessellation(bool checkReentry, Tessellate tessellate, PassOn passOn);
  void playRecording();
  void sendShell(ShellAccumulator& shell, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                 const OdGiVertexData* vertexData);
  void clipLine(double startParameter, const OdGePoint3d& base, const OdGeVector3d& direction);
  // The context bound to the simplifier base.
  OdGiConveyorContext* context() const { return OdGiGeometrySimplifier::conveyorContext(); }
  void repointSources() { pointSourcesAt(feedTarget()); }

  OdGePoint3dArray m_pieceBuffer;
  OdGiClip::Environment m_environment;
  OdGeFlatPointArray m_prismOutline;
  OdGeVector3d m_extrusionScratch;
  bool m_curveCut = false;
  bool m_polygonCut = false;
  bool m_seenLine = false;
  bool m_seenPolyline = false;
  bool m_seenPolygon = false;
  bool m_seenShell = false;
  OdGiGeometryRecorder m_recorder;
};
