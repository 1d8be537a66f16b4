/*
 * Forms a conveyor stage that is both a node and a geometry simplifier. While enabled, it offers
 * its own simplifier as the target for incoming geometry; while disabled, it hands out the
 * destination instead, so geometry bypasses it. Simplified pieces come back through the emit
 * overrides, and the plot style, width and resolution held here are shared by them and the outline
 * methods. The outline and piece arrays are reused members, so a caller has to finish with one
 * result before asking for the next.
 */
#pragma once
// The plot generator's stage object, with the outline geometry of wide lines (caps, joins, dots)
// and the receivers that take linetype pieces and fill-pattern dashes.

#include "geometry/math/OdGeArrays.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gi/stages/OdGiLinetypeApplierImpl.h"
#include "gi/stages/OdGiPlotGenerator.h"
#include "gi/stages/OdPsPlotStyleValues.h"
#include "runtime/rx/OdStaticRxObject.h"

// One line family of a fill pattern: lines at the angle through the base point, the next one
// moved by the offset; dashes as a linetype (positive dash, negative gap), none = continuous.
struct OdGiPlotFillLine {
  double angle = 0.0;
  OdGeFlatPoint base;
  OdGeFlatVector offset;
  OdGeDoubleArray dashes;
};
using OdGiPlotFillPattern = OdArray<OdGiPlotFillLine>;

class OdGiPlotGeneratorImpl : public OdGiConveyorNodeImpl<OdGiPlotGeneratorImpl, OdGiPlotGenerator>,
                              public OdGiGeometrySimplifier {
  using Node = OdGiConveyorNodeImpl<OdGiPlotGeneratorImpl, OdGiPlotGenerator>;

 public:
  // Widths up to this many device units are thin: plain polylines.
  static constexpr double kThinWidth = 1.25;
  // A mitre whose tip lies farther than this many half widths from its vertex becomes a bevel.
  static constexpr double kMitreLimit = 10.0;

  OdGiPlotGeneratorImpl();
  static OdRxObjectPtr pseudoConstructor();

  void attachDeviation(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  // The qualified call is needed: the bare name would find this override again and recurse without
  // end.
  void assignDeviationValues(const OdArray<double>& values) override {
    OdGiGeometrySimplifier::assignDeviationValues(values);
  }
  // Both bases need the context: the node keeps its pointer and the simplifier gets its own
  // through bindContext. Setting just one would leave the two halves working from different
  // contexts.
  void bindConveyorContext(OdGiConveyorContext* context) override {
    Node::m_context = context;
    bindContext(context);
  }
  void setEnabled(bool enabled) override;
  bool isEnabled() const override { return m_enabled; }
  double dotsPerInch() const override { return m_dotsPerInch; }
  void assignDotsPerInch(double dotsPerInch) override;
  void assignPlotStyle(const OdPsPlotStyleValues& values) override;
  void assignPolylineOut(PolylineOut* out) override { m_polylineOut = out; }
  PolylineOut* polylineOut() const override { return m_polylineOut; }

  // The inner cast picks the simplifier's geometry interface, not another one reachable through
  // the node. While the stage is disabled the destination is dereferenced, so it must be set
  // before this is called.
  OdGiConveyorGeometry& feedTarget() {
    return m_enabled ? static_cast<OdGiConveyorGeometry&>(static_cast<OdGiGeometrySimplifier&>(*this)) : *m_destination;
  }

  double width() const { return m_width; }
  double lineweightToWidth(double lineweight) const;
  // Both 0 and 31 count as off; any other value leaves the plot style's linetype in force.
  bool isLinetypeOff() const { return m_values.m_linetype == 0 || m_values.m_linetype == 31; }
  bool adaptive() const { return m_adaptive; }
  const OdPsPlotStyleValues& plotStyle() const { return m_values; }
  // Valid for fill styles 65 to 72, which map to entries 0 to 7: style 67 reads entry 2. The index
  // is not checked here, so the caller must rule out other styles first.
  const OdGiPlotFillPattern& fillPattern(int fillStyle) const { return m_fillPatterns[fillStyle - 65]; }
  OdGiLinetypeApplierImpl& applier() { return m_applier; }

  // Receiver.
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override;
  // Unbounded lines and rays are swallowed: the empty bodies pass nothing on.
  void receiveInfiniteLine(const OdGePoint3d&, const OdGePoint3d&) override {}
  void receiveRay(const OdGePoint3d&, const OdGePoint3d&) override {}
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) override;
  void receiveExtents(const OdGePoint3d* box, bool transformable) override;
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override;
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) override;

  // Simplifier outputs.
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override;
  void emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal) override;
  void emitMeshQuads(OdInt32 rows, OdInt32 columns, const OdGiFaceData* faces) override;

  // Outlines.
  void outlineWidePolyline(OdInt32 count, const OdGePoint3d* points, bool closed, OdInt32 startCap, OdInt32 endCap,
                           OdInt32 join);
  void outlineCap(OdInt32 count, const OdGePoint3d* points, OdInt32 endIndex, OdInt32 cap, double halfWidth);
  void outlineJoin(const OdGePoint3d* vertex, OdInt32 join, const OdGeVector3d& previousOffset,
                   const OdGeVector3d& offset, double halfWidth);
  void outlineDot(const OdGePoint3d& point, OdInt32 shape, OdInt32 join, double halfWidth);
  bool outwardEndDirection(OdInt32 count, const OdGePoint3d* points, bool atEnd, OdGeVector3d& direction) const;
  // The outline polygon built by the last cap or join.
  const OdGePoint3dArray& outline() const { return m_outline; }

  // Pieces for the segment receivers.
  void sendPolygon(const OdGePoint3dArray& points);
  void sendThin(OdInt32 count, const OdGePoint3d* points);
  // Hands out the stage's own array for filling in place, so two users building a piece at the
  // same time would overwrite each other.
  OdGePoint3dArray& piece() { return m_piece; }
  bool abortRequested();

 private:
  void buildFillPatterns();
  void hatchPolygon(OdInt32 count, const OdGePoint3d* points);
  void roundShape(const OdGePoint3d& centre, const OdGeVector3d& reference, double radius, double sweep);
  bool wantsOwnProcessing(const OdGiVertexData* vertexData);
  void cutAdaptive(OdInt32 count, const OdGePoint3d* points);

  bool m_enabled = true;
  // A bare pointer, null until assignPolylineOut is called; the receiver must stay alive for as
  // long as it is set here.
  PolylineOut* m_polylineOut = nullptr;
  // Holds until assignDotsPerInch replaces it.
  double m_dotsPerInch = 48.0;
  OdPsPlotStyleValues m_values;
  [[maybe_unused]] double m_unusedOne = 1.0;
  double m_width = 0.0;
  bool m_adaptive = false;
  OdGePoint3dArray m_points;
  // Overwritten by the next cap or join, so outline() has to be read or copied before another one
  // is built.
  OdGePoint3dArray m_outline;
  OdGePoint3dArray m_piece;
  // One pattern for each of the fill styles 65 to 72, in that order; fillPattern subtracts 65 to
  // find the entry.
  OdGiPlotFillPattern m_fillPatterns[8];
  // Held by value, so it lives exactly as long as the stage; a reference from applier() must not
  // outlast it.
  OdStaticRxObject<OdGiLinetypeApplierImpl> m_applier;
};
