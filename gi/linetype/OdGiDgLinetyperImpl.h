#pragma once
// The DGN-style linetype stage, its pattern walker, its recorded symbols and the polyline adapter
// their replay uses.

#include <list>
#include <map>

#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiXform.h"
#include "gi/clip/OdGiOrthoPrismIntersector.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/linetype/OdGiDgLinetyper.h"
#include "gi/linetype/OdGiLinetyperImpl.h"
#include "gi/metafile/OdGiGeometryRecorder.h"
#include "gi/stages/OdGiLinetypeApplierImpl.h"

class OdGiContext;

// The pattern walker of DGN linetypes: every component of the current definition along the curve.
class OdGiDgLinetypeApplierImpl : public OdGiLinetypeApplierImpl {
 public:
  // What the walker hands the stage.
  class DgSegTaker : public OdGiLinetypeApplier::SegTaker {
   public:
    virtual void takeDot(double parameter, const DgStroke& stroke) = 0;
    // endClamp: the element's end, where a dash that runs past it is cut; startCut: the element's
    // start, where a dash that began before it (phase, centring) is cut. Either may be null.
    virtual void takeStroke(double from, double to, const DgStroke& stroke, const double* endClamp,
                            const double* startCut) = 0;
    virtual void takeSymbol(double from, double to, const DgStroke& stroke, const double* endClamp,
                            const double* startCut) = 0;
    virtual void setCurrentCurve(const OdGeCurve3d* curve) = 0;
    // Copies the plane normal out; answers whether it is unknown.
    virtual bool fetchPlaneNormal(OdGeVector3d& normal) const = 0;
    // An unknown normal becomes the Z axis; a normal pointing down is turned up.
    virtual void orientNormal() = 0;
    virtual double componentScale(bool useViewWidth) = 0;

   protected:
    ~DgSegTaker() = default;
  };

  // The stage sets the definition and the scale directly.
  void assignPattern(const OdGiLinetypeDashes&, double) override {}
  void pattern(OdGiLinetypeDashes&) const override {}
  void assignPatternAsIs(const OdGiLinetypeDashes&, double) override {}
  // Walks every component; false as soon as one walk fails. The taker argument is not used: the
  // pieces go to the stroke taker.
  bool applyToCurve(const OdGeCurve3d& curve, SegTaker& taker, int closedMode) override;

  void setDefinition(const DgLinetypeDefinition* definition, double scale) {
    m_definition = definition;
    m_scale = scale;
  }
  void setStrokeTaker(DgSegTaker* taker) { m_strokeTaker = taker; }
  bool segmentModeAllowed() const { return m_segmentModeAllowed; }
  void setSegmentModeAllowed(bool allowed) { m_segmentModeAllowed = allowed; }
  OdInt32 repetitions() const { return m_repetitions; }

 private:
  bool walkComponent(const DgLinetypeComponent& component, const OdGeCurve3d& curve);
  bool walkSegments(const DgLinetypeComponent& component, const OdGeCurve3d& curve);
  bool countRepetitions(const DgLinetypeComponent& component, const OdGeCurve3d& measured, double scale);
  bool walkStrokes(const DgLinetypeComponent& component, const OdGeCurve3d& measured);
  // The start, before x, of a stroke of length a that began a phase before the curve; y its end.
  double phasedStart(const OdGeCurve3d& measured, double x, double a, double& y) const;
  void placeElementSymbols(const DgLinetypeComponent& component, const OdGeCurve3d& original,
                           const OdGeCurve3d& measured);
  double chooseScale(const DgLinetypeComponent& component);

  double m_walkScale = 0.0;
  OdInt32 m_repetitions = 0;
  const DgLinetypeDefinition* m_definition = nullptr;
  DgSegTaker* m_strokeTaker = nullptr;
  bool m_clampToEnd = false;
  OdInt32 m_stretchCount = 0;
  double m_stretchLength = 0.0;
  bool m_segmentModeAllowed = true;
  bool m_suppressElementSymbols = false;
  OdInt32 m_firstElementSymbolStroke = -1;
  double m_phaseRemaining = 0.0;
  bool m_hasPhase = false;
  bool m_centred = false;
};

// A symbol drawn once and kept as a compact stream of geometry and trait changes.
class OdGiDgSymDrawable : public OdGiDrawable {
 public:
  // The stream: geometry records, lightweight polylines as data (opcode 6) and trait changes
  // (opcode 19).
  struct Container : public OdGiGeometryRecorder {
    OdUInt32 changedTraits = 0;
    // Copies of the text styles the recorded text refers to, alive as long as the symbol.
    std::list<OdGiTextStyle> styles;

    void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                           OdUInt32 segmentCount) override;
    void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                     const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                     const OdGeVector3d* extrusion) override;
    void receiveShape(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, OdInt32, const OdGiTextStyle*,
                      const OdGeVector3d*) override {}
    void receiveRasterImage(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiRasterImage*,
                            const OdGeFlatPoint*, OdUInt32, bool, double, double, double) override {}
    void receiveMetafile(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdGiMetafile*, bool,
                         bool) override {}
    // A trait change: kind 1 colour (sub-kind 0x10 index, 0x20 true colour), 8 fill mode, 0x10
    // lineweight, 0x1000 draw flags, 0x20000 secondary colour.
    void recordTrait(OdInt32 kind, OdUInt32 value, OdUInt16 colorKind = 0);
  };

  OdGeExtents3d extents;
  Container container;

  OdResult drawableExtents(OdGeExtents3d& out) const override;
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache*) override {}
  OdGsCache* attachedGsNode() const override { return nullptr; }
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return false; }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
};

// Draws the source drawable into the symbol; false when drawing failed or drew nothing valid.
bool recordSymbol(OdGiDgSymDrawable& symbol, const OdGiDrawable& source, OdGiContext* context);
// Plays the symbol into the output; its own colours and lineweights only when asked to keep them.
void replaySymbol(const OdGiDgSymDrawable& symbol, OdGiConveyorGeometry& output, OdGiConveyorContext* context,
                  bool keepColors, bool keepLineweights);

// A lightweight polyline read back from its recorded segment records.
class OdGiDgPlineProc : public OdGiPolyline {
 public:
  struct Segment {
    OdInt32 type = 0;
    OdGeFlatPoint start, end;
    double bulge = 0.0;
    double startWidth = 0.0, endWidth = 0.0;
  };
  bool closed = false;
  OdGeVector3d normal{0, 0, 1};
  double thickness = 0.0;
  double constantWidth = 0.0;
  bool continuous = false;
  double elevation = 0.0;
  std::vector<Segment> segments;

  OdUInt32 vertexCount() const override { return static_cast<OdUInt32>(segments.size()); }
  bool isClosedLoop() const override { return closed; }
  OdGeVector3d planeNormal() const override { return normal; }
  double thicknessValue() const override { return thickness; }
  double constantWidthValue() const override { return constantWidth; }
  bool hasVertexWidths() const override;
  bool hasContinuousLinetype() const override { return continuous; }
  double elevationValue() const override { return elevation; }
  OdInt32 segmentKind(OdUInt32 index) const override { return at(index).type; }
  void lineSegment2d(OdUInt32 index, OdGeLineSeg2d& segment) const override;
  void arcSegment3d(OdUInt32 index, OdGeCircArc3d& arc) const override;
  void arcSegment2d(OdUInt32 index, OdGeCircArc2d& arc) const override;
  void point2dAt(OdUInt32 index, OdGeFlatPoint& point) const override { point = at(index).start; }
  void widthsAt(OdUInt32 index, double& startWidth, double& endWidth) const override;

 private:
  // OdError_InvalidIndex outside the records.
  const Segment& at(OdUInt32 index) const;
};

class OdGiDgLinetyperImpl : public OdGiLinetyperImplT<OdGiDgLinetyper>, public OdGiDgLinetypeApplierImpl::DgSegTaker {
  using Base = OdGiLinetyperImplT<OdGiDgLinetyper>;

 public:
  OdGiDgLinetyperImpl();
  ~OdGiDgLinetyperImpl() override;

  static OdRxObjectPtr pseudoConstructor();

  OdGiDgLinetypeTraits& dgLinetypeTraits() override { return m_dgTraitsFace; }
  void bindConveyorContext(OdGiConveyorContext* context) override;
  void setDeviationObject(const OdGiDeviation* deviation) override;
  void setDeviationValues(const OdArray<double>& values) override;
  OdUInt32 setLinetype(OdDbIdStub* linetypeId, double scale, double densityThreshold) override;
  void clearCache() override;

  // Curves that must not be split segment by segment.
  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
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

  // Segment takers.
  void takeDotAt(double parameter) override { Base::takeDotAt(parameter); }
  void takeDashBetween(double, double) override {}
  void takeSymbolHook(double, const OdGiLinetypeDash&) override {}
  bool segmentQuery() override { return Base::segmentQuery(); }
  void takeDot(double parameter, const DgStroke&) override { takeDotAt(parameter); }
  void takeStroke(double from, double to, const DgStroke& stroke, const double* endClamp,
                  const double* startCut) override;
  void takeSymbol(double from, double to, const DgStroke& stroke, const double* endClamp,
                  const double* startCut) override;
  void setCurrentCurve(const OdGeCurve3d* curve) override { m_currentCurve = curve; }
  bool fetchPlaneNormal(OdGeVector3d& normal) const override;
  void orientNormal() override;
  double componentScale(bool useViewWidth) override;

  DgLinetypeEntry& currentEntry() { return *m_currentEntry; }
  OdGiDgLinetypeApplierImpl& dgApplier() { return *m_dgApplier; }

 protected:
  void traitsSetPatternLength(double length) override { m_currentEntry->definition.patternLength = length; }

 private:
  class DgTraitsFace : public OdStaticRxObject<OdGiDgLinetypeTraits> {
   public:
    explicit DgTraitsFace(OdGiDgLinetyperImpl& node) : m_node(node) {}
    void components(OdArray<DgLinetypeComponent>& components) const override {
      components = m_node.m_currentEntry->definition.components;
    }
    void setComponents(const OdArray<DgLinetypeComponent>& components) override {
      m_node.m_currentEntry->definition.components = components;
    }
    double patternLength() const override { return m_node.m_currentEntry->definition.patternLength; }
    void setPatternLength(double length) override { m_node.m_currentEntry->definition.patternLength = length; }
    double linetypeScale() const override { return m_node.m_effectiveScale; }
    void setLinetypeScale(double scale) override { m_node.m_effectiveScale = scale; }

   private:
    OdGiDgLinetyperImpl& m_node;
  };

  // Runs a base curve operation with segment mode cleared, giving the byte back afterwards.
  template <class F>
  void withoutSegmentMode(F operation);
  // Fills the entry after the provider ran: its no-components bit and its recorded symbols.
  void prepareEntry(DgLinetypeEntry& entry);
  void recordSymbols(DgLinetypeEntry& entry);
  // The scale of the active viewport's model-to-eye matrix (1 without a viewport).
  double viewportScale() const;
  // Samples the piece of the current curve by the deviation of its kind.
  double strokeDeviation(const OdGeCurve3d& curve) const;

  DgLinetypeEntry m_defaultEntry;
  std::map<OdDbIdStub*, DgLinetypeEntry> m_entryCache;
  DgLinetypeEntry* m_currentEntry = &m_defaultEntry;
  OdGiXformPtr m_symbolTransform;
  OdGiOrthoPrismIntersectorPtr m_symbolClipper;
  OdGiConveyorEntryPoint m_directSymbolEntry;
  OdGiConveyorEntryPoint m_clippedSymbolEntry;
  OdGiDgLinetypeApplierImpl* m_dgApplier = nullptr;
  DgTraitsFace m_dgTraitsFace{*this};
};
