#pragma once
// The proxy graphics recorder: an entity draws itself into it as into a device, and each geometry
// call, transform, clip and traits change becomes one record of the proxy graphics stream, written
// little-endian through a flat filer:
//   int32 total size, int32 record count, then records of int32 size, int32 opcode and fields.
// Strings in records are 8-bit text up to version code 25, UTF-16 from 26 on, followed by 1 to 4
// zero bytes so that they end on a multiple of 4.

#include "database/object/OdDbObjectId.h"
#include "database/filers/OdFlatFiler.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/containers/OdArray.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdStreamBuf.h"

class OdDbDatabase;
class OdDbEntity;
class OdGiTextStyle;
class OdGeExtents3d;

// The traits that records are written for; the last written ones are compared field by field.
struct OdGrDataTraits {
  OdUInt16 colorIndex = 256;
  OdCmRawColor color;
  OdDbIdStub* layer = nullptr;
  OdDbIdStub* linetype = nullptr;
  OdInt32 fillMode = kGiFillNever;
  int lineweight = -1;
  double linetypeScale = 1.0;
  double thickness = 0.0;
  OdUInt32 plotStyleKind = 0;
  OdDbIdStub* plotStyle = nullptr;
  OdDbIdStub* material = nullptr;
  bool mapperPresent = false;
  OdGiMapper mapper;
};

class OdGrDataSaver : public OdGiWorldGeometry {
 public:
  // Opcodes of the records.
  enum Opcode : OdInt32 {
    kExtents = 1,
    kCircle = 2,
    kCircle3P = 3,
    kCircularArc = 4,
    kCircularArc3P = 5,
    kPolyline = 6,
    kPolygon = 7,
    kMesh = 8,
    kShell = 9,
    kText = 10,
    kText2 = 11,
    kXline = 12,
    kRay = 13,
    kSubentColor = 14,
    kSubentLayer = 16,
    kSubentLinetype = 18,
    kSubentMarker = 19,
    kSubentFillon = 20,
    kSubentTrueColor = 22,
    kSubentLnweight = 23,
    kSubentLtscale = 24,
    kSubentThickness = 25,
    kSubentPlotStyleName = 26,
    kPushClip = 27,
    kPopClip = 28,
    kPushModelXform = 29,
    kPushModelXformByNormal = 30,
    kPopModelXform = 31,
    kPlineNormal = 32,
    kLwPline = 33,
    kSubentMaterial = 34,
    kSubentMapper = 35,
    kUnicodeText = 36,
    kUnicodeText2 = 38
  };

  OdGrDataSaver();
  ~OdGrDataSaver() override;

  // Binds the recorder to the stream, the database and the target version code; the current
  // traits become the last written ones.
  void attachOutput(OdStreamBuf* stream, OdDbDatabase* database, OdInt32 version);
  // With PROXYGRAPHICS on, the entity's drawing; otherwise a placeholder box around its extents with
  // its class name. A failure to get the extents is returned.
  OdResult recordEntity(const OdDbEntity* entity);
  // The entity's drawing, whatever PROXYGRAPHICS says.
  void drawEntity(const OdDbEntity* entity);
  OdInt32 recordCount() const { return m_recordCount; }
  OdInt32 version() const { return m_version; }

  // The draw context and traits the entity draws with.
  OdGiWorldDraw* worldDraw();
  OdGiSubEntityTraits* traits();

  // Geometry.
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override;
  void drawCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third) override;
  void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                       const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind) override;
  void drawArcBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                        OdInt32 arcKind) override;
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                          OdInt32 baseSelectionMarker) override;
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override;
  // The polyline entity behind a whole primitive as its own record from version code 24 on;
  // otherwise what the geometry simplifier makes of it: polylines and polygons.
  void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override;
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                    const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                      const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      double height, double widthFactor, double obliqueAngle, const OdChar* text) override;
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override;
  void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) override;
  // The format has no curve records: elliptical arcs and NURBS curves go through the geometry
  // simplifier, sampled within the recorder's deviation, and come back as polylines and polygons.
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides, OdInt32 arcKind) override;
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void drawNestedDrawable(const OdGiDrawable* drawable) override;
  void declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) override;
  void stackMatrix(const OdGeMatrix3d& xform) override;
  void stackMatrixFromNormal(const OdGeVector3d& normal) override;
  void unstackMatrix() override;
  void stackClipOutline(const OdGiClipBoundary& boundary) override;
  // Only the first boundary is recorded.
  void stackClipOutlineWithInverse(const OdGiClipBoundary& boundary,
                                   const OdGiAbstractClipBoundary* extraBoundary) override;
  void unstackClipOutline() override;

  // Written at once when a selection marker is set.
  void writeSelectionMarker(OdInt32 marker);

 protected:
  // The transformer's hooks: what geometry becomes before it is written.
  virtual OdGePoint3d mapPoint(const OdGePoint3d& p) const { return p; }
  virtual OdGeVector3d mapVector(const OdGeVector3d& v) const { return v; }
  virtual double mapLength(double length) const { return length; }
  virtual void mapBox(OdGePoint3d& minPoint, OdGePoint3d& maxPoint) const { (void)minPoint, (void)maxPoint; }
  // The matrix a recorder that changes geometry applies, which a recorded entity takes before it
  // is written; null when the geometry is recorded as drawn.
  virtual const OdGeMatrix3d* recordedTransform() const { return nullptr; }

  OdFlatFiler& filer() { return m_filer; }
  // Writes the traits records for what changed since the last written traits.
  void flushTraits();
  // Starts a record of known size and counts it.
  void beginRecord(OdInt32 size, OdInt32 opcode);
  void writeMappedPoints(OdInt32 count, const OdGePoint3d* points);
  // The string and its 1 to 4 zero bytes; returns the bytes written.
  OdUInt32 writeRecordString(const OdChar* text, OdInt32 length, bool wide);
  static OdUInt32 recordStringSize(OdInt32 byteLength) {
    return static_cast<OdUInt32>(byteLength + 4 - byteLength % 4);
  }
  // The position of a table record in its table, -1 when it has none.
  OdInt32 symbolTableIndex(const OdDbObjectId& tableId, OdDbIdStub* record) const;
  // The position of the plot style among the entries of the drawing's plot style name dictionary, 0
  // without one.
  OdInt32 plotStyleIndex(OdDbIdStub* plotStyle) const;

  OdDbDatabase* m_database = nullptr;
  OdInt32 m_version = 31;

 private:
  class Draw;
  class Traits;
  class Simplifier;
  friend class Traits;
  friend class Simplifier;

  OdStaticRxObject<OdFlatFiler> m_filer;
  OdStreamBufPtr m_stream;
  OdInt32 m_recordCount = 0;
  OdGrDataTraits m_lastWritten;
  Draw* m_draw;
  Traits* m_traits;
  Simplifier* m_simplifier;
  int m_nesting = 0;
};

// The placeholder of an entity whose graphics are not shown: its class name at the box's minimum
// corner, in the style given (a default style without one), and the box's outline (with its
// vertical edges when the box has depth).
void odDbDrawProxyBoundingBox(OdGiGeometry& geometry, const OdDbEntity* entity, const OdGeExtents3d& box,
                              const OdGiTextStyle* style = nullptr);

// Builds the proxy graphics of an entity for the target version code into the bytes (the R14 form,
// everything in world coordinates, below code 22).
void odDbBuildProxyGraphics(const OdDbEntity* entity, OdArray<OdUInt8>& bytes, OdInt32 version);
// The entity's drawing recorded through a recorder that transforms it by the matrix (the R14 form
// below code 22).
void odDbBuildTransformedGraphics(const OdDbEntity* entity, const OdGeMatrix3d& xform, OdArray<OdUInt8>& bytes,
                                  OdInt32 version);
