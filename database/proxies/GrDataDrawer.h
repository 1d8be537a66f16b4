#pragma once
// The player of recorded graphics: plays the records of an entity's graphics buffer back as calls of
// the graphics interface. Every count, size and offset is checked against the bytes left; a damaged
// record ends in an OdError inside the player and never stops the drawing of other entities.

#include <string>

#include "database/object/OdDbObjectId.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/containers/OdArray.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbEntity;
class OdGiContext;

// Per-edge, per-face and per-vertex data of a mesh or shell; a null array is data not given.
struct GrDataEdgeData {
  const OdUInt16* colors = nullptr;
  const OdDbObjectId* layers = nullptr;
  const OdDbObjectId* linetypes = nullptr;
  const OdInt32* selectionMarkers = nullptr;
  const OdUInt8* visibilities = nullptr;
};
struct GrDataFaceData {
  const OdUInt16* colors = nullptr;
  const OdDbObjectId* layers = nullptr;
  const OdInt32* selectionMarkers = nullptr;
  const OdGeVector3d* normals = nullptr;
  const OdUInt8* visibilities = nullptr;
};
struct GrDataVertexData {
  const OdGeVector3d* normals = nullptr;
  bool hasOrientation = false;
  OdInt32 orientation = 0;
};

// A clip boundary as the graphics interface takes it; zero vectors, no points, identity matrices.
struct GrDataClipBoundary {
  OdGeVector3d normal{0.0, 0.0, 0.0};
  OdGePoint3d origin{0.0, 0.0, 0.0};
  OdArray<OdGeFlatPoint> points;
  OdGeMatrix3d toClipSpace;
  OdGeMatrix3d inverseBlockTransform;
  bool frontClipOn = false;
  bool backClipOn = false;
  double frontClipDistance = 0.0;
  double backClipDistance = 0.0;
  bool drawBoundary = false;
};

// A material mapper: projection, tiling (u and v alike), auto-transform and the transform.
struct GrDataMapper {
  OdInt32 projection = 1;
  OdInt32 tiling = 1;
  OdInt32 autoTransform = 1;
  OdGeMatrix3d transform;
};

// The world draw that the player draws into. Every operation does nothing here; a world draw of the
// graphics interface is reached through GrDataDrawer::playInto, which forwards these calls to its
// world geometry and traits.
class GrDataWorldDraw : public OdGiWorldDraw {
 public:
  ODRX_DECLARE_MEMBERS(GrDataWorldDraw);

  // Drawing context.
  OdInt32 regenerationKind() const override;
  OdGiContext* drawContext() const override;
  // PROXYSHOW of the host: 0 nothing, 1 the graphics, 2 a bounding box. The host services do not
  // offer it yet, so the world draw answers it; 1 here.
  virtual OdInt32 proxyShowSetting() const;

  // World geometry.
  virtual void declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint);
  virtual void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal);
  virtual void drawCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third);
  virtual void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                               const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind);
  virtual void drawArcBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                                OdInt32 arcKind);
  // normal is null when the record has none.
  virtual void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                  OdInt32 baseSelectionMarker);
  virtual void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points);
  virtual void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* points, const GrDataEdgeData* edges,
                            const GrDataFaceData* faces, const GrDataVertexData* vertices);
  virtual void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* points, OdInt32 faceListSize,
                              const OdInt32* faceList, const GrDataEdgeData* edges, const GrDataFaceData* faces,
                              const GrDataVertexData* vertices);
  virtual void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                              double height, double widthFactor, double obliqueAngle, const OdString& text);
  virtual void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                              const OdString& text, OdInt32 length, bool raw, const OdGiTextStyle& style);
  virtual void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second);
  virtual void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through);
  virtual void stackClipOutline(const GrDataClipBoundary& boundary);
  virtual void unstackClipOutline();
  virtual void stackMatrix(const OdGeMatrix3d& xform);
  virtual void stackMatrixFromNormal(const OdGeVector3d& normal);
  virtual void unstackMatrix();
  // An entity that a record carries (a lightweight polyline), drawn with the current traits.
  virtual void drawRecordedEntity(const OdDbEntity* entity);

  // Sub-entity traits.
  virtual void assignColorIndex(OdUInt16 colorIndex);
  virtual void assignTrueColor(const OdCmRawColor& color);
  virtual void assignLayer(const OdDbObjectId& layerId);
  virtual void assignLinetype(const OdDbObjectId& linetypeId);
  virtual void assignSelectionMarker(OdInt32 marker);
  virtual void assignFillMode(OdInt32 fillMode);
  virtual void assignLineWeight(OdInt32 lineweight);
  virtual void assignLinetypeScale(double scale);
  virtual void assignThickness(double thickness);
  virtual void assignPlotStyle(OdInt32 kind, const OdDbObjectId& plotStyleId);
  virtual void assignMaterial(const OdDbObjectId& materialId);
  virtual void assignMapper(const GrDataMapper& mapper);

 protected:
  GrDataWorldDraw() = default;
  ~GrDataWorldDraw() override = default;
};

class GrDataDrawer {
 public:
  // Over the bytes (not copied; they must outlive the player) with the drawing whose tables resolve
  // layer, linetype, plot style and material references; null takes the world draw's drawing.
  GrDataDrawer(const OdUInt8* data, OdUInt32 size, OdDbDatabase* database);
  GrDataDrawer(const GrDataDrawer&) = delete;
  GrDataDrawer& operator=(const GrDataDrawer&) = delete;

  // Plays every record; always true. Damaged records are skipped or end the playback; a playback
  // that failed pops the transforms its records pushed.
  bool playBack(GrDataWorldDraw* worldDraw);
  // Plays into any world draw: a GrDataWorldDraw directly, any other through its world geometry and
  // sub-entity traits (what it lacks is not drawn).
  bool playInto(OdGiWorldDraw* worldDraw);
  // Whether the last playback met a damaged record.
  bool failed() const { return m_failed; }

  // Readers of the current record. Each checks the bytes left and throws OdError 46 past the end.
  OdInt32 readInt32();
  double readDouble();
  OdGePoint3d readPoint();
  OdGeVector3d readVector();
  OdGeMatrix3d readMatrix();
  // The next int32, or 0 when the buffer is exhausted.
  OdInt32 readFlagWord();
  // Advance past count items (8, 24, 16, 128 bytes; uint16 arrays padded to 4 bytes) and return
  // where they start, copied out of the buffer (the bytes need no alignment).
  OdArray<double> takeDoubles(OdUInt32 count);
  OdArray<OdGePoint3d> takePoints(OdUInt32 count);
  OdArray<OdGeFlatPoint> takePoints2d(OdUInt32 count);
  OdArray<OdGeMatrix3d> takeMatrices(OdUInt32 count);
  OdArray<OdUInt16> takeUInt16s(OdUInt32 count);
  OdArray<OdInt32> takeInt32s(OdUInt32 count);
  // A zero-terminated byte text padded to 4 bytes, and one of 16-bit units.
  std::string readAnsiText();
  OdString readWideText();
  // Passes over bytes of the record; OdError 46 past the end.
  void skipBytes(OdUInt64 bytes) { take(bytes); }
  // The next bytes of the record, in place; OdError 46 past the end.
  const OdUInt8* takeBytes(OdUInt64 bytes) { return take(bytes); }
  // Eight bytes of handle resolved in the drawing; the null id without a drawing.
  OdDbObjectId readIdByHandle();

  OdDbDatabase* database() const { return m_database; }
  OdUInt64 position() const { return m_position; }
  OdUInt64 length() const { return m_length; }
  // Bytes left to the end of the current record (or of the buffer outside a record).
  OdUInt64 remaining() const { return m_position < m_limit ? m_limit - m_position : 0; }
  OdUInt32 recordEnd() const { return m_recordEnd; }
  OdInt32 opcode() const { return m_opcode; }
  OdInt32 pushedTransforms() const { return m_pushedTransforms; }
  void countPush(int delta) { m_pushedTransforms += delta; }

 private:
  const OdUInt8* take(OdUInt64 bytes);

  const OdUInt8* m_data;
  OdUInt64 m_length;
  OdUInt64 m_position = 0;
  OdUInt64 m_limit = 0;
  bool m_overran = false;
  OdDbDatabase* m_database;
  OdUInt32 m_recordEnd = 0;
  OdInt32 m_opcode = 0;
  OdInt32 m_pushedTransforms = 0;
  bool m_failed = false;
};
