#pragma once
// The receiver at the end of a conveyor that turns every primitive into polylines, polygons and
// triangles given as points (plus raster images): curves sampled within the deviation, text drawn
// through the drawing's fonts, extruded primitives made meshes and shells, shells and meshes made
// faces, edges and triangles, wide lightweight polylines made filled quadrilaterals.
//
// Device outputs derive from it and override at least emitPolylinePoints and one of
// emitPolygonPoints, emitTriangle or receiveShell. An output that overrides none of the three gets
// the faces of its polygons as closed outlines through emitPolylinePoints.

#include <memory>
#include <vector>

#include "geometry/math/OdGeArrays.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiConveyorGeometry.h"
#include "runtime/containers/OdArray.h"

class OdGiConveyorContext;
class OdGiSubEntityTraits;
class OdGiDeviation;
class OdGiContext;
struct OdGiEffectiveTraitsData;
class OdGeLineSeg2d;
class OdGeLine2d;
class OdGeCircArc2d;
class OdGeCircArc3d;
class OdGeEllipArc3d;

using OdGiDeviationValues = OdArray<double>;

class OdGiGeometrySimplifier : public OdGiConveyorGeometry {
 public:
  OdGiGeometrySimplifier();
  ~OdGiGeometrySimplifier() override;
  OdGiGeometrySimplifier(const OdGiGeometrySimplifier&) = delete;
  OdGiGeometrySimplifier& operator=(const OdGiGeometrySimplifier&) = delete;

  // The receiver operations, in their fixed order.
  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override;
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
  void receiveInfiniteLine(const OdGePoint3d&, const OdGePoint3d&) override {}
  void receiveRay(const OdGePoint3d&, const OdGePoint3d&) override {}
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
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
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* extentsBox) override;
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                    OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override;
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  void receiveMetafile(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiMetafile*, bool,
                       bool) override {}
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override;

  // The hooks that outputs override, in their fixed order.
  virtual int fillQueryHook(OdUInt32, OdUInt32, OdUInt32, OdUInt32) { return 0; }
  // Whether polyline arcs are handed on as arcs: bit 0x200 of the draw option bits.
  virtual bool arcsPassThrough(OdUInt32 drawOptionBits) const { return (drawOptionBits & 0x200) != 0; }
  // The current vertices named by the indices; OdError 28 for an index beyond them.
  virtual void emitPolylineByIndices(OdInt32 count, const OdInt32* indices);
  // Nothing here: every output that draws lines overrides it.
  virtual void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points);
  // Three points or more: a one-face shell; fewer: a polyline.
  virtual void emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal);
  virtual void emitMeshEdgeLines(OdInt32 rows, OdInt32 columns, const OdGiEdgeData* edges, const OdGiFaceData* faces);
  virtual void emitMeshQuads(OdInt32 rows, OdInt32 columns, const OdGiFaceData* faces);
  // Triangles (p, q, r) and (s, r, q).
  virtual void emitQuadAsTriangles(const OdInt32* indices, const OdGeVector3d* normal);
  virtual void emitShellEdges(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* edges,
                              const OdGiFaceData* faces);
  virtual void emitShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* edges,
                              const OdGiFaceData* faces);
  // entryCount entries: the face, then its holes.
  virtual void emitFaceWithHoles(OdInt32 entryCount, const OdInt32* entries, const OdGeVector3d* normal);
  virtual void emitTriangle(const OdInt32* indices, const OdGeVector3d* normal);
  virtual void triangulateFace(OdInt32 faceListSize, const OdInt32* faceList, const OdGiFaceData* faces,
                               OdInt32 largestWholeCount);
  // countAndIndices: the vertex count, then the indices; edgeIndices one per vertex (-1 none).
  virtual void emitIndexedPolygon(const OdInt32* countAndIndices, const OdInt32* edgeIndices,
                                  const OdGeVector3d* normal);
  // Nothing here; an output that draws images takes the image.
  virtual void rasterOutputHook(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                const OdGiRasterImage* image, bool transparency, double brightness, double contrast,
                                double fade);
  // Called when the image fallback is finished; nothing here.
  virtual void finishOutputHook() {}

  // Binds the conveyor context (or none); answers the traits sink.
  OdGiSubEntityTraits* bindContext(OdGiConveyorContext* context);
  OdGiConveyorContext* conveyorContext() const { return m_context; }
  // Whether a TrueType text is being broken into geometry now.
  bool drawingText() const { return m_textFlag; }
  // Replaces the per-kind values and drops a deviation source.
  void assignDeviationValues(const OdGiDeviationValues& values);
  // Every deviation is then asked of the source.
  void attachDeviationSource(const OdGiDeviation* source);
  // OdError 28 for a kind beyond the stored values.
  double deviationForKind(OdUInt32 kind, const OdGePoint3d& point) const;
  void loadVertexArrays(OdInt32 count, const OdGePoint3d* vertices, const OdGiVertexData* vertexData);
  // Answers whether faces are filled; drawEdges and secondaryFill come out.
  bool decideFillAndEdges(bool& drawEdges, bool& secondaryFill) const;
  bool fillsFaces() const;
  // Whether the face (edge) is drawn after its attributes became traits.
  bool applyFaceTraits(const OdGiFaceData* faces, OdInt32 faceNumber);
  bool applyEdgeTraits(const OdGiEdgeData* edges, OdInt32 edgeNumber);
  void emitArcByKind(OdInt32 arcKind, const OdGePoint3d& center, OdGePoint3dArray& points, const OdGeVector3d* normal,
                     const OdGeVector3d* extrusion);

  // The rendering style (0 to 6, -1 none) of the view being drawn.
  OdInt32 renderStyle() const { return m_renderStyle; }
  void setRenderStyle(OdInt32 style) { m_renderStyle = style; }

 protected:
  OdGiSubEntityTraits* traitsSink() const { return m_traits; }
  OdGiContext* drawingContext() const;
  OdUInt32 drawOptions() const;
  const OdGiEffectiveTraitsData* effectiveTraits() const;
  void notifyTraitsChanged();
  const OdGePoint3d* currentVertices() const { return m_vertices; }
  OdInt32 currentVertexCount() const { return m_vertexCount; }
  const OdGiVertexData* currentVertexData() const { return m_vertexData; }

 private:
  class FillTraitsSaver;
  struct LwPolylineRun;

  // Whether a closed curve goes out as a polygon (the area rule).
  bool closedCurveIsArea(OdInt32 pointCount) const;
  void sampleArc(const OdGeEllipArc3d& arc, double deviation, OdGePoint3dArray& points);
  // The full circle of the scratch arc, closed exactly, by the area rule.
  void emitSampledCircle(double deviation, const OdGeVector3d* extrusion);
  const OdGePoint3d& vertexAt(OdInt32 index) const;
  void emitLoopAsPolyline(OdInt32 count, const OdInt32* indices);
  // The edges of visibility 2 that lie on the outline of the shell seen from the view.
  void emitSilhouetteEdges(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* edges,
                           const OdGiFaceData* faces);
  void triangulateLoops(OdInt32 entryCount, const OdInt32* entries, const OdGeVector3d& projectionNormal,
                        const OdGeVector3d* outputNormal, bool indexed, bool shellOutput);
  void drawWideLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 first, OdUInt32 count);

  OdGiConveyorContext* m_context = nullptr;
  OdGiSubEntityTraits* m_traits = nullptr;
  OdInt32 m_baseMarker = -1;
  bool m_textFlag = false;
  OdInt32 m_vertexCount = 0;
  const OdGePoint3d* m_vertices = nullptr;
  const OdGiVertexData* m_vertexData = nullptr;
  std::vector<OdGeFlatPoint> m_flatPoints;
  OdGePoint3dArray m_points;
  const OdGiDeviation* m_deviationSource = nullptr;
  OdGiDeviationValues m_deviationValues;
  OdInt32 m_renderStyle = 0;
  // Depth of base polygon output; guards the polygon -> shell -> triangle -> polygon loop.
  int m_polygonDepth = 0;
  // The samples of the circle being emitted, and how deep circles are being emitted.
  OdGePoint3dArray m_circlePoints;
  int m_circleDepth = 0;
  std::unique_ptr<OdGeCircArc3d> m_circArc;
  std::unique_ptr<OdGeEllipArc3d> m_ellipArc;
};
