#pragma once
// The object a drawable draws into. It keeps the traits the drawable set apart from the effective
// traits that geometry carries, and resolves the effective record on demand: ByLayer and ByBlock
// values replaced, the layer's visibility folded into two flag bits, defaults filled in.

#include "gs/vectorizer/OdGiMaterialTraitsTaker.h"
#include "gi/conveyor/OdGiConveyorConnector.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiLayerTraits.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

class OdGiContext;
class OdGiBaseVectorizer;
class OdGiLinetyper;
class OdGiModelToViewProc;
class OdGiSelfGdiDrawable;
class OdGiXform;

// Learns a layer's traits: the layer sets them on it through OdGiLayerTraits.
class OdGiLayerTraitsTaker : public OdGiLayerTraits, public OdGiWorldDraw {
 public:
  void reset() { m_data = OdGiLayerTraitsData(); }
  OdGiLayerTraitsData& data() { return m_data; }
  const OdGiLayerTraitsData& data() const { return m_data; }

  OdRxObject* queryInterface(const OdRxClass* asked) const override;
  void addReference() override {}
  void releaseReference() override {}

  int layerLineweight() const override { return m_data.lineweight; }
  OdDbIdStub* layerLinetype() const override { return m_data.linetype; }
  OdUInt32 layerPlotStyleKind() const override { return m_data.plotStyleKind; }
  OdDbIdStub* layerPlotStyleId() const override { return m_data.plotStyleId; }
  OdDbIdStub* layerMaterial() const override { return m_data.material; }
  OdUInt32 layerTransparency() const override { return m_data.transparency; }
  void assignLayerColor(const OdCmRawColor& color) override { m_data.color = color; }
  void assignLayerLineweight(int lineweight) override { m_data.lineweight = lineweight; }
  void assignLayerLinetype(OdDbIdStub* id) override { m_data.linetype = id; }
  void assignLayerPlotStyle(OdUInt32 kind, OdDbIdStub* id) override {
    m_data.plotStyleKind = kind;
    m_data.plotStyleId = id;
  }
  void assignLayerMaterial(OdDbIdStub* id) override { m_data.material = id; }
  void assignLayerTransparency(OdUInt32 transparency) override { m_data.transparency = transparency; }
  void layerTrueColor(OdCmRawColor& color) const override { color = m_data.color; }

  OdGiBaseVectorizer* owner = nullptr;

 private:
  OdGiLayerTraitsData m_data;
};

// Each drawing call becomes a conveyor primitive: model geometry enters the model-to-view stage,
// device geometry the output transform; both end in the vectorizer's output, which a derived class
// routes to its device geometry.
class OdGiBaseVectorizer : public OdGiWorldDraw,
                           public OdGiWorldGeometry,
                           public OdGiSubEntityTraits,
                           public OdGiConveyorContext,
                           public OdGiDeviation {
 public:
  // Drawing switches.
  enum : OdUInt32 {
    kNoViewportDraw = 0x1,
    kDrawInvisible = 0x2,
    kDrawOffLayers = 0x4,
    kDrawFrozenLayers = 0x8,
    kInDimension = 0x10,
    kDimensionSavedByFlag2 = 0x20,
    kAttributesFollow = 0x40
  };

  OdGiBaseVectorizer();
  ~OdGiBaseVectorizer() override;

  OdRxObject* queryInterface(const OdRxClass* asked) const override;

  // Drawing context.
  OdInt32 regenerationKind() const override { return kGiRegenStandardDisplay; }
  bool isAbortRequested() const override { return m_abortRequested; }
  // The attribute flags of the drawable drawn last (0x100: it is to be drawn again every time).
  OdUInt32 lastAttributeFlags() const { return m_lastAttributeFlags; }
  // An abort stops the drawing and the passes between drawables; it holds until cleared.
  void setAbortRequest(bool on) { m_abortRequested = on; }
  OdGiSubEntityTraits* entityTraits() const override { return const_cast<OdGiBaseVectorizer*>(this); }
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<OdGiBaseVectorizer*>(this); }
  OdGiContext* drawContext() const override { return m_context; }

  virtual void useGiContext(OdGiContext* context);
  // The linetype stage forgets the patterns it cached and the linetype it last took.
  void clearLinetypeCache();
  virtual OdDbIdStub* fetchLayerTraits(OdDbIdStub* layerId);
  // A layer whose traits depend on the viewport (its world drawing answered false) sets them for
  // the viewport being drawn; a vectorizer bound to no view has none, and the world traits stand.
  virtual void readViewportLayerTraits(const OdGiDrawable& layer, OdGiLayerTraitsData& traits) {
    (void)layer, (void)traits;
  }
  const OdGiLayerTraitsData& currentLayerTraits() const { return m_layerTaker.data(); }
  virtual bool isLayerVisibleInView(OdDbIdStub* layerId) const;
  void markTraitsChanged(OdUInt32 bits, bool on) { m_pending = on ? (m_pending | bits) : (m_pending & ~bits); }
  void markAllTraitsChanged() { m_pending = kGiChangedAll; }
  virtual void resolveEffectiveTraits(const OdGiEffectiveTraitsData* parent, OdGiEffectiveTraitsData& record);
  // The effective traits, resolved first when a change is pending.
  const OdGiEffectiveTraitsData& effectiveTraits();
  const OdGiEffectiveTraitsData& setTraits() const { return m_set; }
  // Also asks the drawing context whether it filters drawables in this pass.
  virtual void startViewPass();
  // The drawing context's filter refuses the drawable: it is not drawn.
  bool refusedByFilter(const OdGiDrawable* drawable) const;
  virtual void finishViewPass();
  // The material traits kept for the devices; the records are emptied at the end of each pass.
  OdGiMaterialTraitsCache& materialTraitsCache() { return m_materialTraits; }
  virtual OdUInt32 beginDrawable(const OdGiDrawable* drawable);
  virtual bool drawDrawable(OdUInt32 attributeFlags, const OdGiDrawable* drawable);
  bool needsDrawing(OdUInt32 attributeFlags);
  // Whether geometry is drawn under the effective traits.
  bool drawsUnder();

  OdUInt32 drawingSwitches() const { return m_switches; }
  void setDrawingSwitches(OdUInt32 switches) { m_switches = switches; }
  OdInt32 selectionMarker() const { return m_marker; }
  // Told after the selection marker changed; nothing here.
  virtual void selectionMarkerChanged() {}
  const OdGiDrawableDesc* currentDescriptor() const { return m_desc; }
  // Where a local descriptor pushes itself, so that a cached drawing played for a drawable is
  // played on its path.
  OdGiDrawableDesc*& descriptorSlot() { return m_desc; }
  // The model transforms and clips stacked through this vectorizer and not yet unstacked; a pass
  // pops what a drawable that failed left (through the unstack operations a derived one records).
  OdUInt32 stackedMatrixCount() const { return m_matrixDepth; }
  OdUInt32 stackedClipCount() const { return m_clipDepth; }
  void unstackDownTo(OdUInt32 matrices, OdUInt32 clips);

  // The one policy of every pass (drawing, the cache's regeneration, measuring) for a drawable that
  // fails: draw() runs; when it throws, what it stacked through this vectorizer and did not pop is
  // popped and undo() takes back what the pass had made of it. Memory that ran out then reaches the
  // caller: the picture fails as a whole. Any other error is the drawable's own: leftOut(error) is
  // told it once (an exception that is no OdError as one with the message "Unknown error") and false
  // answered, the pass going on without the drawable.
  template <class Draw, class Undo, class LeftOut>
  bool guardDrawable(Draw&& draw, Undo&& undo, LeftOut&& leftOut) {
    const OdUInt32 matrices = m_matrixDepth, clips = m_clipDepth;
    try {
      draw();
      return true;
    } catch (...) {
      unstackDownTo(matrices, clips);
      undo();
      leftOut(drawableOwnFailure());
    }
    return false;
  }
  // Tells the drawing context of a drawable a pass left out, by the object it names for it (null:
  // none), so that the drawing names what it left out.
  void tellDrawableLeftOut(OdDbIdStub* named, OdResult code) const;

  // What a drawable nested at this point resolves its traits against, so that another vectorizer
  // at the top of its drawing can draw it as this one would.
  struct NestedTraits {
    OdGiEffectiveTraitsData set;
    OdGiEffectiveTraitsData parent;
    bool hasParent = false;
    OdInt32 marker = 0;
  };
  // False when the nesting cannot be given to another vectorizer (inside a dimension, or while
  // attributes follow and take markers of their own).
  bool captureNestedTraits(NestedTraits& out);
  // Loads captured traits for drawables nested at the top of the drawing; the scope puts back
  // what it replaced.
  class NestedTraitsScope {
   public:
    NestedTraitsScope(OdGiBaseVectorizer& v, const NestedTraits& traits);
    ~NestedTraitsScope();
    NestedTraitsScope(const NestedTraitsScope&) = delete;
    NestedTraitsScope& operator=(const NestedTraitsScope&) = delete;

   private:
    OdGiBaseVectorizer& m_v;
    const OdGiEffectiveTraitsData m_set;
    const OdGiEffectiveTraitsData* m_parent;
    const bool m_reset;
    const OdInt32 m_marker;
  };

  // Geometry.
  void drawNestedDrawable(const OdGiDrawable* drawable) override;
  void markAttributesFollow() override;
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                          OdInt32 baseMarker) override;
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override;
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override;
  void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                      const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void drawCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third) override;
  void drawArcBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                        OdInt32 arcKind) override;
  void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                       const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind) override;
  void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override;
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                    const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides, OdInt32 arcKind) override;
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override;
  void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      double height, double widthFactor, double obliqueAngle, const OdChar* text) override;
  void drawLineInWorldCoords(const OdGePoint3d* twoPoints) override;
  void stackClipOutlineWithInverse(const OdGiClipBoundary& boundary,
                                   const OdGiAbstractClipBoundary* extraBoundary) override;
  void stackClipOutline(const OdGiClipBoundary& boundary) override;
  void unstackClipOutline() override;
  void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) override;
  // The u (along the text) and v (up the glyphs) vectors of a text: height, width factor, the
  // mirror flags of the style and an oblique angle up to 85 degrees either way carried by them.
  static void textBasisVectors(const OdGeVector3d& normal, const OdGeVector3d& direction, double height,
                               double widthFactor, double obliqueAngle, bool backward, bool upsideDown, OdGeVector3d& u,
                               OdGeVector3d& v);
  // The style the glyphs are drawn in once those vectors carry the style's height, width, oblique
  // angle and mirrors: the same fonts and flags, at unit size, upright and unmirrored.
  static void makeGlyphStyle(OdGiTextStyle& style);
  OdGeMatrix3d stackedModelMatrix() const override;
  OdGeMatrix3d stackedInverseModelMatrix() const override;
  void stackMatrix(const OdGeMatrix3d& xform) override;
  void stackMatrixFromNormal(const OdGeVector3d& normal) override;
  void unstackMatrix() override;
  const OdGiPathNode* activeDrawPath() const override;

  // The conveyor context the stages ask.
  OdGiContext* contextOfDrawing() override { return m_context; }
  OdGiSubEntityTraits& drawableTraits() override { return *this; }
  const OdGiEffectiveTraitsData& resolvedTraitsRecord() const override {
    return const_cast<OdGiBaseVectorizer*>(this)->effectiveTraits();
  }
  void applyTraitsData(const OdGiEffectiveTraitsData& traits) override;
  bool drawsUnderCurrentTraits() const override { return const_cast<OdGiBaseVectorizer*>(this)->drawsUnder(); }
  const OdGiDrawableDesc* activeDrawableDescriptor() const override { return m_desc; }
  const OdGiDrawable* activeDrawable() const override { return m_desc ? m_desc->drawable : nullptr; }
  const OdGiViewport* activeViewportInterface() const override { return nullptr; }
  OdGsView* activeGsView() const override { return nullptr; }
  void traitsChangedNotice() override {}
  void threeArgumentNotification(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) override {}
  bool isAbortRequested() override { return m_abortRequested; }
  const OdGiDeviation& deviationSource() const override { return *this; }
  const OdGiDeviation& deviationInModelUnits() const override;
  const OdGiDeviation& deviationInEyeUnits() const override;
  OdUInt32 drawOptionBits() const override { return m_modeFlags; }
  double toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const override {
    (void)kind, (void)point;
    return 0.0;
  }

  // Drawing outside any drawable, behind the view's geometry: polygons (filled) and images in eye
  // coordinates, and polygons in device coordinates.
  void drawEyePolygon(OdInt32 count, const OdGePoint3d* points);
  void drawEyeShadedQuad(const OdGePoint3d* corners, const OdCmRawColor* colors);
  void drawEyeRaster(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                     const OdGiRasterImage* image);
  void drawDevicePolygon(OdInt32 count, const OdGePoint3d* points);
  void drawEyePolyline(OdInt32 count, const OdGePoint3d* points);
  void drawDevicePolyline(OdInt32 count, const OdGePoint3d* points);
  void drawDeviceRaster(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                        const OdGiRasterImage* image, OdUInt32 boundaryCount, const OdGeFlatPoint* boundary,
                        bool transparency, double brightness, double contrast, double fade);
  // An object that paints itself on a device context, placed by origin and the edge vectors u and
  // v in the drawable's coordinates. Only devices that paint with GDI draw it.
  virtual void drawOwnerDrawn(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                              const OdGiSelfGdiDrawable* object, bool dcAligned, bool allowClipping) {
    (void)origin, (void)u, (void)v, (void)object, (void)dcAligned, (void)allowClipping;
  }
  // Where eye-coordinate geometry enters the chain now.
  OdGiConveyorGeometry& eyeGeometry() { return m_eyeEntry.geometry(); }

  // The chain.
  OdGiConveyorOutput& vectorizerOutput() { return m_output; }
  OdGiModelToViewProc& modelToView() const { return *m_modelToView; }
  void setOutputTransform(const OdGeMatrix3d& matrix);
  void setModeFlag(OdUInt32 bits, bool on) { m_modeFlags = on ? (m_modeFlags | bits) : (m_modeFlags & ~bits); }

  // Traits setters: each records its change bit when the value changes.
  void assignColorIndex(OdUInt16 index) override;
  void assignTrueColor(const OdCmRawColor& color) override;
  void assignLayer(OdDbIdStub* id) override;
  void assignLinetype(OdDbIdStub* id) override;
  void assignSelectionMarker(OdInt32 marker) override;
  void assignFillMode(OdInt32 mode) override;
  void assignLineWeight(int lineweight) override;
  void assignLinetypeScale(double scale) override;
  void assignThickness(double thickness) override;
  void assignPlotStyle(OdUInt32 kind, OdDbIdStub* id) override;
  void assignMaterial(OdDbIdStub* id) override;
  void assignVisualStyle(OdDbIdStub* id) override;
  // A copy of the mapper, or none for null.
  void assignMapper(const OdGiMapper* mapper) override;
  void assignTransparency(OdUInt32 transparency) override;
  void assignDrawFlags(OdUInt32 flags) override;
  void assignSelectionOnly(bool on) override;
  void assignShadowMode(OdUInt32 flags) override;
  void assignSectionable(bool on) override;
  void assignSelectionFlags(OdUInt8 flags) override;
  void assignSecondaryColor(const OdCmRawColor& color) override { m_secondary = color; }

  OdUInt16 currentColorIndex() const override;
  OdCmRawColor currentTrueColor() const override { return m_set.color; }
  OdDbIdStub* currentLayer() const override { return m_set.layer; }
  OdDbIdStub* currentLinetype() const override { return m_set.linetype; }
  OdInt32 currentFillMode() const override { return m_set.fillType; }
  int currentLineWeight() const override { return m_set.lineweight; }
  double currentLinetypeScale() const override { return m_set.linetypeScale; }
  double currentThickness() const override { return m_set.thickness; }
  OdUInt32 currentPlotStyleKind() const override { return m_set.plotStyleKind; }
  OdDbIdStub* currentPlotStyleId() const override { return m_set.plotStyleId; }
  OdDbIdStub* currentMaterial() const override { return m_set.material; }
  OdDbIdStub* currentVisualStyle() const override { return m_set.visualStyle; }
  OdUInt32 currentTransparency() const override { return m_set.transparency; }
  const OdGiMapper* currentMapper() const override { return m_set.mapperPresent ? &m_set.mapper : nullptr; }
  OdUInt32 currentDrawFlags() const override { return m_set.drawFlags; }
  bool currentSelectionOnly() const override { return (m_set.selectionWord & 0x100) != 0; }
  OdUInt32 currentShadowMode() const override { return m_set.shadowFlags; }
  bool currentSectionable() const override { return (m_set.selectionWord & 0x200) != 0; }
  OdUInt8 currentSelectionFlags() const override { return OdUInt8(m_set.selectionWord & 0xFF); }
  OdCmRawColor currentSecondaryColor() const override { return m_secondary; }

 protected:
  // The visibility, abort and notice steps before a primitive; false when it is not sent.
  bool beforePrimitive();
  OdGiConveyorGeometry& modelGeometry() { return m_modelEntry.geometry(); }
  // The normal scaled to the effective thickness, or null without thickness.
  const OdGeVector3d* normalExtrusion(const OdGeVector3d* normal, OdGeVector3d& storage);
  // The unit normal of the plane through three points times the thickness, or null.
  const OdGeVector3d* threePointExtrusion(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                                          OdGeVector3d& storage);
  // Copies the style into the vectorizer's own with the mirror, oblique, height and width values
  // neutral: the text basis vectors carry them.
  const OdGiTextStyle* prepareTextStyle(const OdGiTextStyle& style);
  void sendText(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& u, const OdGeVector3d& v,
                const OdChar* text, OdInt32 length, bool raw);
  // In a handler: the handled error as the failure of the drawable that threw it; memory that ran
  // out is thrown on.
  static OdError drawableOwnFailure();
  // The outline of a clip boundary as closed polylines.
  void drawClipBoundaryOutline(const OdGiClipBoundary& boundary, const OdGiAbstractClipBoundary* extra);
  void pushClip(const OdGiClipBoundary& boundary, const OdGiAbstractClipBoundary* extra);
  // Model and eye geometry end in the empty geometry while a clip leaves nothing visible.
  void cutEntries();
  void restoreEntries();

  // Called after each drawable that was drawn; a view-bound vectorizer routes it to its view.
  virtual void drawableDrawn(const OdGiDrawable* drawable) { (void)drawable; }
  void resolveLayerState(OdGiEffectiveTraitsData& record);
  void resolveMaterialState(OdDbIdStub* materialId);
  // The linetype of the traits with ByLayer and ByBlock resolved (null: continuous).
  OdDbIdStub* resolvedLinetype(OdDbIdStub* linetypeId, const OdGiEffectiveTraitsData* parent);
  // The effective linetype and scale go to the linetype stage before each primitive.
  void applyLinetype();
  // A linetype pattern shorter than this (model units) draws continuous; below 0 every linetype
  // does (extents and other vectorizers that show nothing need no dashes).
  virtual double linetypeDensityThreshold() const { return -1.0; }
  // A dashed linetype met the threshold: what was drawn depends on the view's pixel size.
  virtual void linetypeDecidedByView() {}
  // What the view multiplies linetype scales by (a paper-space viewport with paper-scaled
  // linetypes: model units per paper unit).
  virtual double viewLinetypeScale() const { return 1.0; }
  // The multiplier of a linetype that asks for the alternate one.
  virtual double viewAlternateLinetypeScale() const { return 1.0; }
  // Whether the plot style of the traits replaces the linetype (the device draws its own).
  virtual bool plotStyleReplacesLinetype() { return false; }

  OdGiContext* m_context;
  OdGiEffectiveTraitsData m_set;
  OdGiEffectiveTraitsData m_effective;
  const OdGiEffectiveTraitsData* m_parentTraits = nullptr;
  OdDbIdStub* m_lastLayer = nullptr;
  OdDbIdStub* m_currentLayer = nullptr;
  OdGiLayerTraitsTaker m_layerTaker;
  OdDbIdStub* m_lastMaterial = nullptr;
  OdDbIdStub* m_byLayerMaterial = nullptr;
  OdDbIdStub* m_byBlockMaterial = nullptr;
  // The linetype records found to stand for ByLayer and ByBlock, and the last plain one.
  OdDbIdStub* m_byLayerLinetype = nullptr;
  OdDbIdStub* m_byBlockLinetype = nullptr;
  OdDbIdStub* m_plainLinetype = nullptr;
  OdUInt32 m_materialFlags = 0;
  OdGiMaterialTraitsCache m_materialTraits{true};
  OdInt32 m_marker = 0;
  OdInt32 m_previousMarker = 0;
  OdCmRawColor m_secondary = OdCmRawColor(0xC3000007u);
  bool m_resetTraits = true;
  OdUInt32 m_pending = kGiChangedAll;
  OdGiDrawableDesc* m_desc = nullptr;
  OdUInt32 m_matrixDepth = 0;
  OdUInt32 m_clipDepth = 0;
  OdUInt32 m_lastAttributeFlags = 0;
  OdUInt32 m_switches = kNoViewportDraw;
  OdUInt32 m_modeFlags = 0;
  int m_nestingDepth = 0;
  bool m_entriesCut = false;
  bool m_abortRequested = false;
  bool m_drawableFilter = false;
  OdGiTextStyle m_textStyle;

  OdSmartPtr<OdGiModelToViewProc> m_modelToView;
  // Model geometry is dashed by its linetype before it is taken to the view.
  OdSmartPtr<OdGiLinetyper> m_linetyper;
  OdSmartPtr<OdGiXform> m_outputXform;
  OdGiConveyorConnector m_modelEntry;
  OdGiConveyorConnector m_eyeEntry;
  OdGiConveyorEntryPoint m_deviceEntry;
  OdGiConveyorConnector m_output;
};
