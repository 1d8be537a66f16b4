#pragma once
// The hatch's data: plane, loops, pattern and gradient, and the caches of its last evaluation.

#include "database/color/OdCmColor.h"
#include "database/entity/OdDbEntityImpl.h"
#include "hatch/OdDbHatch.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/curves/OdGeSegmentChain2d.h"
#include "geometry/math/OdGeTolerance.h"

class OdGeFlatMatrix;
class OdGeMatrix3d;
class OdDbDwgFiler;
class OdDbDxfFiler;
class OdGiCommonDraw;
class OdGiGeometry;

// The solid, gradient or background fill of an evaluation, as a shell in plane coordinates.
struct HatchFillCache {
  OdGePoint3dArray vertices;
  OdGeIntArray faces;
  OdArray<OdUInt8> edgeVisibility;
  OdArray<OdCmRawColor> vertexColors;  // gradient fills only
  OdInt32 references = 1;
};

class OdDbHatchImpl : public OdDbEntityImpl {
 public:
  // One boundary loop: a segment chain when flag 2 is set, else owned edges.
  class Loop {
   public:
    Loop() = default;
    Loop(const Loop& other);
    Loop& operator=(const Loop& other);
    virtual ~Loop();

    bool isPolyline() const { return (flags & OdDbHatch::kPolyline) != 0; }
    bool hasGeometry() const { return polyline != nullptr || (edges != nullptr && !edges->isEmpty()); }
    void freeGeometry();
    // Edges of an edge loop, made when missing.
    OdDbHatchEdgeArray& edgeList();
    void readDwgGeometry(OdDbDwgFiler* filer, bool full);
    void writeDwgGeometry(OdDbDwgFiler* filer, bool full) const;

    OdArray<OdDbObjectId> sourceIds;
    OdInt32 flags = 0;
    OdGeSegmentChain2d* polyline = nullptr;
    OdDbHatchEdgeArray* edges = nullptr;
  };

  static OdDbHatchImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbHatchImpl*>(OdDbObjectImpl::getImpl(object));
  }

  ~OdDbHatchImpl() override;

  // Overrides of the entity implementation.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  void proxyGraphicsFor(const OdDbEntity* entity, OdArray<OdUInt8>& bytes, int version) const override;

  // Own operations.
  virtual OdResult transformHatchData(const OdGeMatrix3d& xform);
  virtual OdResult readHatchDxfGroups(OdDbDxfFiler* filer);

  // Model.
  void dropEvaluationCaches();
  void releaseFillCache();
  bool isGradient() const { return m_gradient; }
  double builtinArea() const;
  // Both readers run it last: a gradient is always solid and predefined.
  void enforceGradientSolidFill(OdDbFiler* filer);

  // Patterns and gradients.
  void rebuildPatternLines();
  void chainLoopsForSolid();
  OdGeFlatPoint patternOrigin() const;
  OdCmColor backgroundColor() const;
  bool hasBackgroundFill() const;
  void gradientKindOfName(OdInt32& kind, bool& inverted) const;
  void gradientEndColors(OdUInt8& r1, OdUInt8& g1, OdUInt8& b1, OdUInt8& r2, OdUInt8& g2, OdUInt8& b2) const;
  double gradientValueAt(const OdGeFlatPoint& min, const OdGeFlatPoint& max, const OdGeFlatPoint& point, OdInt32 kind,
                         bool inverted) const;

  // Filing.
  OdResult readHatchDwgFields(OdDbDwgFiler* filer);
  OdResult writeHatchDwgFields(OdDbDwgFiler* filer) const;
  void writeHatchDxfGroups(OdDbDxfFiler* filer) const;
  void readHatchDxfLoop(OdDbDxfFiler* filer);

  // Evaluation, drawing and the gradient mesh.
  OdResult evaluateHatch(OdUInt32 strokeLimit);
  void prepareBoundarySegments(OdArray<OdGeLineSeg2d>& segments, OdGeIntArray& loopOfSegment,
                               OdGeIntArray& loopFlags) const;
  bool buildGradientMesh(OdUInt32 strokeLimit);
  void drawHatch(const OdGiCommonDraw* draw, OdGiGeometry* geometry, const OdDbHatch* hatch, bool isViewport);
  // The loops as one polygon (a single loop) or as a shell of the loops a solid fill uses, nested
  // by the hatch style; false when nothing was sent.
  bool drawLoopsAsPolygons(OdGiGeometry* geometry) const;
  // Stroke limit of the hatch's database's host services, else of the given one, else 100000.
  OdUInt32 strokeLimitFor(OdDbDatabase* drawingDatabase) const;

  // Round trips of older file versions.
  OdDbObjectPtr buildSaveRoundTrip(OdDbHatch* hatch, int version);
  // The gradient in the round-trip xrecord for versions before gradients, and back after loading
  // (the xrecord is then dropped). OdError 28 with fewer than two colours.
  void writeGradientRoundTrip(OdDbHatch* hatch);
  // The "ACAD" extended data of the replacement from which loading rebuilds the hatch; boundary
  // objects of an associative pattern hatch get a back-reference and lose the hatch as reactor.
  OdResBufPtr saveRoundTripXData(OdDbHatch* hatch);
  void readGradientRoundTrip(OdDbObject* object);
  bool readRoundTripXData(const OdResBuf* chain, OdDbEntity* blockReference);
  OdUInt32 polygonizeLoops(OdArray<OdArray<OdGeLineSeg2d>>& loops) const;
  // Marks kDuplicate on every loop that walks the same segments as an earlier unmarked one, from
  // any of its vertices and in either direction (solid hatches of files older than R2004).
  void markDuplicateLoops();

  OdGeVector3d m_normal = OdGeVector3d(0.0, 0.0, 1.0);
  double m_elevation = 0.0;
  OdString m_patternName;
  OdArray<Loop> m_loops;
  double m_patternAngle = 0.0;
  double m_patternScale = 1.0;
  bool m_associative = true;
  bool m_solidFill = false;
  bool m_gradient = false;
  bool m_patternDouble = false;
  double m_pixelSize = 0.0;
  OdGeFlatPointArray m_seedPoints;
  OdInt32 m_hatchStyle = 0;
  OdInt32 m_patternType = 0;
  OdGeFlatPointArray m_segmentStarts;
  OdGeFlatPointArray m_segmentEnds;
  HatchFillCache* m_fillCache = nullptr;
  double m_evaluationDeviation = 1e10;
  bool m_evaluated = false;
  bool m_tooDense = false;
  bool m_singleColorGradient = true;
  double m_gradientShift = 0.0;
  double m_gradientTint = 0.0;
  OdString m_gradientName;
  OdArray<OdCmColor> m_gradientColors;
  OdGeDoubleArray m_gradientValues;
  OdGeFlatVector m_mpolygonOffset;
  OdHatchPattern m_patternLines;
  // Set when the cap on strokes stopped the last evaluation.
  OdResult m_lastEvaluation = eOk;
  // The fill's sweep gave up on the boundary (segments crossing beyond reason): the hatch is left
  // out, with this code, rather than drawn without its fill.
  OdResult m_fillFailure = eOk;
};

// The duplicate-loop pass (hatch/OdDbHatchRoundTrip.cpp): the order of segment ends (by x, then
// y, exactly) and whether two segments are the same, in either direction.
bool compareLoopPointRefs(const OdGeFlatPoint& a, const OdGeFlatPoint& b);
bool loopSegmentsMatch(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b);

// Loop geometry (hatch/OdDbHatchLoops.cpp).
// The 2d edges of an entity in the plane; empty when it gives nothing.
OdDbHatchEdgeArray boundaryEdgesOfEntity(const OdDbEntity* entity, const OdGePlane& plane);
// Orders and orients the edges (or checks a polyline's closure); OdError 5 when they do not close.
void chainLoopEdges(OdDbHatchImpl::Loop& loop);
void transformLoop(OdDbHatchImpl::Loop& loop, const OdGeMatrix3d& xform, bool skipPolylines);
void buildLoopFromObjects(OdDbHatchImpl::Loop& loop, const OdArray<OdDbObjectId>& ids, const OdGePlane& plane,
                          OdInt32 flags, bool associative, const OdDbObjectId& hatchId, bool hatchNotifyPending,
                          bool solid);
// The points of a loop sampled with the deviation, every edge from its lower to its upper bound.
void sampleLoopPoints(const OdDbHatchImpl::Loop& loop, OdGeFlatPointArray& points, double deviation);
// Extents of all loops: vertices, bulge arcs, arc boxes, line ends, spline control points.
void loopExtents2d(OdGeFlatExtents& extents, const OdDbHatchImpl& hatch);
// The tolerance of the sweep for boundary extents.
OdGeTolerance toleranceFromExtents(const OdGeFlatExtents& extents, double factor);
// A fill shell of closed contours (each with its loop flags), nested by the hatch style, in the
// plane at z = 0; false when the contours give no face.
bool buildFillShellFromLoops(const OdArray<OdGeFlatPointArray>& contours, const OdGeIntArray& contourFlags,
                             OdInt32 hatchStyle, OdGePoint3dArray& vertices, OdGeIntArray& faces,
                             const OdGeTolerance& tol);

// Edge and pattern line codecs shared with the round-trip filer (OdDbHatchFiling.cpp).
void writeHatchEdgeDwg(OdDbDwgFiler* filer, const OdGeCurve2d* edge);
// The edge of the type with its data; null (nothing read) for an unknown type.
OdGeCurve2d* readHatchEdgeDwg(OdDbDwgFiler* filer, int type);
int hatchEdgeType(const OdGeCurve2d* edge);
void writeHatchPolylineDwg(OdDbDwgFiler* filer, const OdGeSegmentChain2d& chain);
void readHatchPolylineDwg(OdDbDwgFiler* filer, OdGeSegmentChain2d& chain);
void writeHatchPatternLinesDwg(OdDbDwgFiler* filer, const OdHatchPattern& lines);
void readHatchPatternLinesDwg(OdDbDwgFiler* filer, OdHatchPattern& lines);
void writeHatchPatternLinesDxf(OdDbDxfFiler* filer, const OdHatchPattern& lines);
void readHatchPatternLinesDxf(OdDbDxfFiler* filer, OdHatchPattern& lines);
// The DXF forms of a polyline loop (72 bulges, 73 closed, 93 count, then 10 and 42 per vertex) and
// of one edge (72 type, then its groups). The readers take each group by its code: a list whose
// groups stop short of its count keeps what it has, an edge whose groups are not its type's is
// left out (null, with the groups stopped) and the edges after it read on, groups past a count are
// passed over, and the record is counted as one whose counts disagree with its groups. The reader
// of an edge raises OdError 67 for an unknown type.
void writeHatchPolylineDxf(OdDbDxfFiler* filer, const OdGeSegmentChain2d& chain);
void readHatchPolylineDxf(OdDbDxfFiler* filer, OdGeSegmentChain2d& chain);
void writeHatchEdgeDxf(OdDbDxfFiler* filer, const OdGeCurve2d* edge);
class OdDbDxfCountedGroups;
OdGeCurve2d* readHatchEdgeDxf(OdDbDxfFiler* filer, int type, OdDbDxfCountedGroups& groups);
// A loop's edge list: its count (93), then its edges.
void readHatchEdgesDxf(OdDbDxfFiler* filer, OdDbHatchEdgeArray& list);
// Drops a closed chain's last vertex (and bulge) when it repeats the first.
void dropRepeatedClosingVertex(OdGeSegmentChain2d& chain);

// Gradient helpers (OdDbHatchPattern.cpp).
OdCmRawColor blendGradientColor(double t, OdUInt8 r1, OdUInt8 g1, OdUInt8 b1, OdUInt8 r2, OdUInt8 g2, OdUInt8 b2);
