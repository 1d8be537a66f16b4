#pragma once
// The linetype stage. Every curve that reaches its geometry face under a dashed linetype becomes a
// geometry curve (exact or tessellated) that the linetype applier walks; the applier hands each
// dot, dash and symbol back through the stage's segment-taker face, which sends the pieces on:
// exact arcs, elliptical arcs and NURBS pieces where the curve allows it, polylines otherwise,
// closed outlines for the dashes of wide polylines, and one text or shape per symbol.
//
// The implementation is shared with the DGN-style stage, whose interface extends OdGiLinetyper;
// it is written once over the interface and built for both.

#include <map>
#include <memory>

#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/conveyor/OdGiConveyorPassThrough.h"
#include "gi/interfaces/OdGiLinetypeTraits.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiTextStyleTraits.h"
#include "gi/linetype/OdGiLinetyper.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gi/stages/OdGiLinetypeApplier.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdGeCurve3d;
class OdGiDrawable;
class OdGeLineSeg3d;
class OdGePolyline3d;
class OdGiCompositeCurve3d;
class OdGiSubEntityTraits;
class CompositeCurveWidthEvaluatorBase;

// The offset from a curve to one edge of a wide polyline's band at a parameter: half the width,
// perpendicular to the curve in its plane.
class LinetypeWidthEvaluator {
 public:
  virtual OdGeVector3d halfWidthVectorAt(double parameter, const OdGePoint3d& point) = 0;
  virtual ~LinetypeWidthEvaluator() = default;
};

// The stage's geometry face: the simplifier, with what the stage does not change passed on. A class
// of its own, so that the stage template sees the simplifier as a plain base.
class OdGiLinetyperGeometry : public OdGiConveyorPassThrough<OdGiLinetyperGeometry, OdGiGeometrySimplifier> {
 public:
  virtual OdGiConveyorGeometry& passTarget() = 0;
};

template <class TInterface>
class OdGiLinetyperImplT : public OdGiConveyorNodeImpl<OdGiLinetyperImplT<TInterface>, TInterface>,
                           public OdGiLinetyperGeometry,
                           public OdGiLinetypeApplier::SegTaker {
  using NodeBase = OdGiConveyorNodeImpl<OdGiLinetyperImplT<TInterface>, TInterface>;

 public:
  OdGiLinetyperImplT();
  ~OdGiLinetyperImplT() override;

  // OdGiLinetyper.
  void bindConveyorContext(OdGiConveyorContext* context) override;
  void setDeviationObject(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  void setDeviationValues(const OdArray<double>& values) override { assignDeviationValues(values); }
  OdUInt32 setLinetype(OdDbIdStub* linetypeId, double scale, double densityThreshold) override;
  OdGiLinetypeTraits& linetypeTraits() override { return m_linetypeFace; }
  void enable() override;
  bool isEnabled() const override { return (m_nodeFlags & kGiLtDisabled) == 0; }
  void disable() override;
  void setAnalyticArcs(bool on) override { m_analyticArcs = on; }
  bool analyticArcs() const override { return m_analyticArcs; }
  void setAnalyticCurves(bool on) override { m_analyticCurves = on; }
  bool analyticCurves() const override { return m_analyticCurves; }
  OdGiConveyorGeometry* activeGeometry() override;
  void enableCache() override;
  void disableCache() override;
  bool isCacheEnabled() const override { return (m_nodeFlags & kGiLtCacheOn) != 0; }
  void clearCache() override;
  void setDestinationGeometry(OdGiConveyorGeometry& destination) override { this->storeDestination(destination); }

  // Where the sources point: this stage while it works, its destination otherwise.
  OdGiConveyorGeometry& feedTarget();
  // What the stage does not change passes to the destination.
  OdGiConveyorGeometry& passTarget() override { return this->destination(); }
  double effectiveScale() const { return m_effectiveScale; }
  OdGiLinetypeApplier& applier() { return *m_applier; }

  // Geometry.
  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override;
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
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

  // Texts with extents and metafiles are the simplifier's; an infinite line by direction comes back
  // as an infinite line; nothing is asked of or offered to the stages downstream.
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* extentsBox) override {
    OdGiGeometrySimplifier::receiveTextExtended(position, direction, upVector, characters, count, raw, style, extrusion,
                                                extentsBox);
  }
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) override {
    OdGiGeometrySimplifier::receiveMetafile(origin, u, v, metafile, dcAligned, allowClipping);
  }
  void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override {
    OdGiConveyorGeometry::receiveInfiniteLineByDirection(base, direction);
  }
  OdInt32 queryDownstream() override { return 0; }
  bool offerPointWithBox(OdUInt32, const OdGePoint3d&, const OdGeBoundBlock3d*) override { return false; }

  // The simplifier's point runs of decomposed meshes and shells are dashed pair by pair.
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override;

  // Segment taker.
  void takeDotAt(double parameter) override;
  void takeDashBetween(double from, double to) override;
  void takeSymbolHook(double parameter, const OdGiLinetypeDash& dash) override;
  bool segmentQuery() override;

  // Makes loadedSymbolStyle the style of the id; true when its record opened.
  bool loadSymbolStyle(OdDbIdStub* styleId);
  // Fills symbolStyle and the symbol's axes; false for a symbol of no size or direction to draw by.
  bool prepareSymbolAxes(OdGeVector3d& u, OdGeVector3d& v, const OdGeVector3d& direction, double scale);
  // The closed outline of a wide piece: points p become p + w and, backwards, p - w.
  void widthOutline(OdGePoint3dArray& points, const OdGeDoubleArray& parameters, LinetypeWidthEvaluator& evaluator);

 protected:
  struct LinetypeCacheEntry {
    OdUInt32 flags = 0;
    double scaleRatio = 1.0;
    OdGiLinetypeDashes pattern;
    OdGiLinetypeDashes prepared;
  };

  // The faces through which records write into the stage.
  class LinetypeTraitsFace : public OdStaticRxObject<OdGiLinetypeTraits> {
   public:
    explicit LinetypeTraitsFace(OdGiLinetyperImplT& node) : m_node(node) {}
    void setDashes(const OdGiLinetypeDashArray& dashes) override { m_node.traitsSetDashes(dashes); }
    void setPatternLength(double length) override { m_node.traitsSetPatternLength(length); }
    double scale() const override { return m_node.m_effectiveScale; }
    void setScale(double scale) override { m_node.m_effectiveScale = scale; }

   private:
    OdGiLinetyperImplT& m_node;
  };
  class TextStyleTraitsFace : public OdStaticRxObject<OdGiTextStyleTraits> {
   public:
    explicit TextStyleTraitsFace(OdGiLinetyperImplT& node) : m_node(node) {}
    void setTextStyle(const OdGiTextStyle& style) override { m_node.m_loadedSymbolStyle = style; }

   private:
    OdGiLinetyperImplT& m_node;
  };

  virtual void traitsSetDashes(const OdGiLinetypeDashArray& dashes);
  virtual void traitsSetPatternLength(double length);
  // The drawable of an id through the drawing context, or null.
  OdSmartPtr<OdGiDrawable> openDrawable(OdDbIdStub* id) const;
  OdGiConveyorContext* context() const { return OdGiGeometrySimplifier::conveyorContext(); }
  OdGiConveyorGeometry& destination() const { return *this->m_destination; }
  bool inPassThrough() const { return (m_nodeFlags & kGiLtPassThrough) != 0; }
  void repointSources() { this->pointSourcesAt(feedTarget()); }
  // Walks the pattern along the curve through the applier (closure 0 the curve says, 1 closed, 2 open).
  bool applyTo(const OdGeCurve3d& curve, int closure);
  // Dots at the two ends of a curve that the pattern did not fit.
  void dotsAtEnds(const OdGeCurve3d& curve);
  // The normal of a point set, when one can be found.
  void normalFromPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal);
  // The piece from..to of a curve (currentCurve or one of its parts).
  void dashOf(const OdGeCurve3d& curve, double from, double to);
  void dotOf(const OdGeCurve3d& curve, double parameter);
  void dashLightweightSegments(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 first,
                               OdUInt32 end, bool wholeClosed, bool hasWidths, bool hasConstantWidth, bool noTransform,
                               bool uniformTransform, bool markers);

  OdGiLinetypeDashes m_pattern;
  OdDbIdStub* m_lastLinetypeId = nullptr;
  double m_givenScale = 1.0;
  double m_effectiveScale = 1.0;
  OdGiTextStyle m_loadedSymbolStyle;
  OdGiTextStyle m_symbolStyle;
  OdDbIdStub* m_lastSymbolStyleId = nullptr;
  bool m_symbolStyleLoaded = false;
  const OdGeVector3d* m_currentExtrusion = nullptr;
  bool m_normalUnknown = true;
  OdGeVector3d m_planeNormal;
  OdGePoint3dArray m_samplePoints;
  OdGeDoubleArray m_sampleParams;
  OdGeVector3dArray m_derivatives;
  OdGeVector3d m_segmentFrame[3];
  OdInt32 m_segmentFrameIndex = -1;
  OdUInt32 m_nodeFlags = kGiLtContinuous;
  bool m_analyticArcs = false;
  bool m_analyticCurves = false;
  OdInt32 m_closureMode = 2;
  bool m_normalFromView = false;
  OdGiLinetypeApplierPtr m_applier;
  const OdGeCurve3d* m_currentCurve = nullptr;
  double m_startWidth = 0.0;
  double m_endWidth = 0.0;
  bool m_thinDashes = true;
  bool m_splitAtVertices = false;
  LinetypeWidthEvaluator* m_widthEvaluator = nullptr;
  // The width evaluator again when it follows the sub-curves of a composite.
  CompositeCurveWidthEvaluatorBase* m_compositeEvaluator = nullptr;
  std::map<OdDbIdStub*, LinetypeCacheEntry> m_linetypeCache;
  std::unique_ptr<OdGeLineSeg3d> m_cachedLineSegment;
  LinetypeTraitsFace m_linetypeFace{*this};
  TextStyleTraitsFace m_textStyleFace{*this};
};

class OdGiLinetyperImpl : public OdGiLinetyperImplT<OdGiLinetyper> {
 public:
  static OdRxObjectPtr pseudoConstructor();
};

extern template class OdGiLinetyperImplT<OdGiLinetyper>;
