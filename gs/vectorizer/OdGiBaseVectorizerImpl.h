#pragma once
// The base vectorizer bound to one view of the graphics system: it answers the viewport queries of
// drawables from that view and notes which view properties they asked about, cuts infinite lines
// and rays to the view's visible field, and gives the plot style values the device draws with.

#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiOrthoClipper.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/stages/OdPsPlotStyleValues.h"
#include "gs/vectorizer/OdGiBaseVectorizer.h"
#include "gs/vectorizer/OdGsViewportDrawAdapter.h"

class OdGsViewImpl;

class OdGiBaseVectorizerImpl : public OdGiBaseVectorizer {
 public:
  // Drawing switch set by the graphics-system vectorizer while a node of a model is recorded.
  static constexpr OdUInt32 kNodeInProcess = 0x200;
  // Drawing switches of the view start: plot styles in use (the drawing context has a plot style
  // table), and a view of the device scales its linetypes.
  static constexpr OdUInt32 kPlotStylesInUse = 0x1000;
  static constexpr OdUInt32 kViewScalesLinetypes = 0x1000000;
  // Draw option bits of every pass: text and NURBS curves converted at the output, and one
  // selection marker per segment on devices with capability 0x10.
  static constexpr OdUInt32 kPassOptions = 0x30;
  static constexpr OdUInt32 kSegmentMarkerOption = 0x40;

  ~OdGiBaseVectorizerImpl() override;
  // Binding a view starts afresh: no view dependency noted, no plot style remembered.
  virtual void attachView(OdGsViewImpl* view);
  // The live section that cuts the sectionable drawables of the regeneration (null: none): each is
  // drawn as what the section makes of it, which the drawing's entity accessor answers.
  void attachSectionObject(const OdSmartPtr<OdGiDrawable>& section) { m_liveSection = section; }
  const OdGiDrawable* liveSection() const { return m_liveSection.get(); }
  OdGsViewImpl* view() const { return m_view; }
  // The conveyor's stages ask these for the viewport being drawn: the view bound for the pass,
  // none while no view is bound.
  const OdGiViewport* activeViewportInterface() const override;
  OdGsView* activeGsView() const override;
  OdInt32 activeViewRenderingStyle() const override;
  bool isLayerVisibleInView(OdDbIdStub* layerId) const override;
  // The kind of the view's rendering style (hidden and shaded styles draw faces); what a drawable
  // draws for it depends on it.
  OdInt32 regenerationKind() const override;
  // Read for the bound view; what is drawn on such a layer depends on the viewport.
  void readViewportLayerTraits(const OdGiDrawable& layer, OdGiLayerTraitsData& traits) override;
  // Infinite lines and rays are cut to the view's visible field in eye coordinates, so that
  // devices receive segments.
  void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) override;
  // Every drawable starts with the fill of the view's rendering style: unfilled in the wireframe
  // styles (0 and 1), filled in the hidden and shaded ones; what fills otherwise says so as it draws
  // (a solid's fill must not carry over to the faces drawn after it).
  OdUInt32 beginDrawable(const OdGiDrawable* drawable) override;
  // What a drawable fills is drawn as the rendering style draws fills.
  void assignFillMode(OdInt32 mode) override;
  // A drawable that asks its model matrices (outside draw flag 0x2) depends on them.
  OdGeMatrix3d stackedModelMatrix() const override;
  OdGeMatrix3d stackedInverseModelMatrix() const override;
  // A drawable that asks a deviation depends on that kind's deviation of the view, and is answered
  // it: half a pixel at the point, or the view's value for the pass while a node is recorded. Without
  // a view, the base's (0: the drawable's own resolution).
  double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const override;
  // The plane a fill lies in (a wide polyline's): a fill seen edge-on or obliquely is drawn as its
  // outline. Null clears it; each drawable starts without one.
  void assignFillPlane(const OdGeVector3d* normal) override;
  bool currentFillPlane(OdGeVector3d& normal) const override;
  void resolveEffectiveTraits(const OdGiEffectiveTraitsData* parent, OdGiEffectiveTraitsData& record) override;
  // How many infinite lines and rays were cut to the visible field so far.
  OdUInt32 unboundedLineCount() const { return m_unboundedLines; }
  // Lines another vectorizer drew for this one's drawing.
  void addUnboundedLines(OdUInt32 count) { m_unboundedLines += count; }
  // Lines this one drew for another vectorizer's drawing.
  void removeUnboundedLines(OdUInt32 count) { m_unboundedLines -= count < m_unboundedLines ? count : m_unboundedLines; }
  // Also forgets the plot style asked last: a pass may draw with another context. Takes the
  // plot style kind, the option bits and the context mode of the view's rendering style.
  void startViewPass() override;
  // 1 (plot style asked) in rendering style 0, 0 in style 1, 2 (materials) in the others; 3
  // before a view is drawn.
  OdUInt32 contextMode() const override { return m_contextMode; }
  // The viewport's third of a pixel at the origin.
  double viewPixelScale() const { return m_viewportDraw.pixelScaleAtOrigin(); }
  // Sent on into the model entry as the drawable's extents.
  void declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) override;
  // The view's deviation in world units, which the model-to-view stage hands on to the stages in
  // model space (the linetyper tessellates the curves it applies a pattern to).
  double toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const override;
  // The view properties the drawing depended on since the last reset.
  OdUInt32 awareness() const { return m_awareness; }
  void resetAwareness() { m_awareness = 0; }
  // Noted by the queries of the drawables, which are const.
  void addAwareness(OdUInt32 bits) const { m_awareness |= bits; }
  void removeAwareness(OdUInt32 bits) const { m_awareness &= ~bits; }
  // The model matrix asked while the set draw flags lack 0x2.
  void noteModelMatrixAsked() const;
  // About a pixel of the view: finer patterns would only grey the line.
  double linetypeDensityThreshold() const override;
  // A recording with dashes is made again when what the pattern was laid at changes.
  void linetypeDecidedByView() override;
  double viewLinetypeScale() const override;
  double viewAlternateLinetypeScale() const override;
  // With plot styles in use, a plot style of a linetype of its own (any code but 31, "use the
  // object's") replaces the drawable's.
  bool plotStyleReplacesLinetype() override;
  // The plot style values of the effective traits, asked of the context only when the style
  // (named id or colour index) changes.
  const OdPsPlotStyleValues& plotStyleForTraits();
  // The values the device draws with: colours resolved through the device palette, screening,
  // grayscale, lineweight and fill style applied. Until the device has a palette there is no
  // background to resolve against: the default colour is answered with the style's other values.
  OdPsPlotStyleValues outputPlotStyleValues();

 protected:
  // After the base's resolution. The linetype is the base's (resolvedLinetype, applyLinetype); here
  // a fill with a plane stays filled only while the view looks along the plane's normal.
  void resolveLinetypeAndFill(const OdGiEffectiveTraitsData* parent, OdGiEffectiveTraitsData& record);
  // A foreground colour (method 0xC4) keeps its index's palette colour in the wireframe style 0;
  // elsewhere, and for an index outside the palette's rows 1 to 255, it is colour index 7.
  void foregroundToTrueColor(OdGiEffectiveTraitsData& record) const;
  // The viewport drawing interface drawables draw into for this view.
  OdGiViewportDraw* viewportDraw() { return &m_viewportDraw; }
  OdGsViewImpl* m_view = nullptr;
  mutable OdUInt32 m_awareness = 0;

 private:
  void sendUnbounded(const OdGePoint3d& base, const OdGeVector3d& direction, bool ray);
  OdGiOrthoClipperPtr m_lineClipper;
  OdGsViewportDrawAdapter m_viewportDraw{*this};
  OdUInt32 m_unboundedLines = 0;
  OdGiConveyorEntryPoint m_lineEntry;
  OdSmartPtr<OdGiDrawable> m_liveSection;
  OdPsPlotStyleValues m_plotStyle;
  OdDbIdStub* m_plotStyleId = nullptr;
  OdInt32 m_plotStyleIndex = -1;
  OdUInt32 m_contextMode = 3;
  OdGeVector3d m_fillPlane;
  bool m_hasFillPlane = false;
  // The view's half pixel at the origin, for the view it was worked out for in this pass.
  mutable const OdGsViewImpl* m_halfPixelView = nullptr;
  mutable double m_halfPixel = 0.0;
};
