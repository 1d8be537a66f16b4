/*
 * A grabber built over a draw context hands out its own traits and geometry in place of the
 * wrapped ones. Markers set through those traits are noted there, and the geometry's recorder
 * reads them, together with the wrapped traits' colour, when a primitive arrives. The wire is
 * appended first and the call then goes on to the wrapped geometry, so marker and colour must be
 * set before the primitive they belong to. World and viewport drawing have parallel classes built
 * on the same traits class, recorder and macro of recording overrides.
 */
#pragma once
// The geometry grabber: wraps the draw context a solid-model entity is drawn with, passes every
// call on unchanged, and on the way records each circle, arc and polyline as a wire, so that the
// entity can keep what the modeler drew and replay it without asking the modeler again.

#include "solid/OdSolidWires.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/rx/OdStaticRxObject.h"

// Traits passed on, with the last selection marker noted.
class wrGrabberTraits : public OdGiSubEntityTraits {
 public:
  // A null pointer is accepted here. The grabbers pass on whatever their context returns, and
  // hasWrapped tells them later whether these traits may be handed out.
  explicit wrGrabberTraits(OdGiSubEntityTraits* wrapped) : m_wrapped(wrapped) {}
  // The recorder reads this for each new wire, and the grabbers republish it to their caller. It
  // stays 0 until a marker is assigned.
  OdInt32 currentMarker() const { return m_marker; }
  bool hasWrapped() const { return m_wrapped != nullptr; }
  // Asks the wrapped traits at the moment of recording, so no colour is cached here that could go
  // stale. Without wrapped traits a default-constructed colour is used, which lets the recorder
  // work even then.
  OdCmRawColor wrappedTrueColor() const { return m_wrapped ? m_wrapped->currentTrueColor() : OdCmRawColor(); }

  // The marker is stored before it is forwarded, and it is stored even when nothing is wrapped.
  // Wires recorded from now on take their id from it until the next assignment; wires already
  // recorded keep theirs.
  void assignSelectionMarker(OdInt32 marker) override {
    m_marker = marker;
    if (m_wrapped) m_wrapped->assignSelectionMarker(marker);
  }
  // A fixed answer: the wrapped traits are not asked.
  OdUInt32 contextMode() const override { return 3; }
  // The value is dropped here and does not reach the wrapped traits.
  void assignLastOption(OdUInt32) override {}
  // From here on the setters and getters use the wrapped pointer without a null check. That holds
  // because a grabber's entityTraits gives out null instead of this object when nothing is
  // wrapped. Any new way of handing these traits out must keep that condition.
  void assignColorIndex(OdUInt16 colorIndex) override { m_wrapped->assignColorIndex(colorIndex); }
  // Nothing is noted for the recorder. It sees a new colour only through what the wrapped traits
  // then report as their current true colour, and the same goes for a colour set by index.
  void assignTrueColor(const OdCmRawColor& color) override { m_wrapped->assignTrueColor(color); }
  void assignLayer(OdDbIdStub* layerId) override { m_wrapped->assignLayer(layerId); }
  void assignLinetype(OdDbIdStub* linetypeId) override { m_wrapped->assignLinetype(linetypeId); }
  void assignFillMode(OdInt32 fillMode) override { m_wrapped->assignFillMode(fillMode); }
  void assignFillPlane(const OdGeVector3d* normal) override { m_wrapped->assignFillPlane(normal); }
  void assignLineWeight(int lineweight) override { m_wrapped->assignLineWeight(lineweight); }
  void assignLinetypeScale(double scale) override { m_wrapped->assignLinetypeScale(scale); }
  void assignUnusedOption(OdUInt32 value) override { m_wrapped->assignUnusedOption(value); }
  void assignThickness(double thickness) override { m_wrapped->assignThickness(thickness); }
  void assignPlotStyle(OdUInt32 kind, OdDbIdStub* plotStyleId) override {
    m_wrapped->assignPlotStyle(kind, plotStyleId);
  }
  void assignMaterial(OdDbIdStub* materialId) override { m_wrapped->assignMaterial(materialId); }
  void assignMapper(const OdGiMapper* mapper) override { m_wrapped->assignMapper(mapper); }
  void assignVisualStyle(OdDbIdStub* visualStyleId) override { m_wrapped->assignVisualStyle(visualStyleId); }
  void assignTransparency(OdUInt32 transparency) override { m_wrapped->assignTransparency(transparency); }
  void assignDrawFlags(OdUInt32 drawFlags) override { m_wrapped->assignDrawFlags(drawFlags); }
  void assignSelectionOnly(bool selectionOnly) override { m_wrapped->assignSelectionOnly(selectionOnly); }
  void assignShadowMode(OdUInt32 shadowFlags) override { m_wrapped->assignShadowMode(shadowFlags); }
  void assignSectionable(bool sectionable) override { m_wrapped->assignSectionable(sectionable); }
  void assignSelectionFlags(OdUInt8 selectionFlags) override { m_wrapped->assignSelectionFlags(selectionFlags); }
  // The getters answer from the wrapped traits, so an entity that saves a setting, changes it and
  // restores it works on the real state and not on a copy.
  OdUInt16 currentColorIndex() const override { return m_wrapped->currentColorIndex(); }
  OdCmRawColor currentTrueColor() const override { return m_wrapped->currentTrueColor(); }
  OdDbIdStub* currentLayer() const override { return m_wrapped->currentLayer(); }
  OdDbIdStub* currentLinetype() const override { return m_wrapped->currentLinetype(); }
  OdInt32 currentFillMode() const override { return m_wrapped->currentFillMode(); }
  bool currentFillPlane(OdGeVector3d& normal) const override { return m_wrapped->currentFillPlane(normal); }
  int currentLineWeight() const override { return m_wrapped->currentLineWeight(); }
  double currentLinetypeScale() const override { return m_wrapped->currentLinetypeScale(); }
  double currentThickness() const override { return m_wrapped->currentThickness(); }
  OdUInt32 currentPlotStyleKind() const override { return m_wrapped->currentPlotStyleKind(); }
  OdDbIdStub* currentPlotStyleId() const override { return m_wrapped->currentPlotStyleId(); }
  OdDbIdStub* currentMaterial() const override { return m_wrapped->currentMaterial(); }
  const OdGiMapper* currentMapper() const override { return m_wrapped->currentMapper(); }
  OdDbIdStub* currentVisualStyle() const override { return m_wrapped->currentVisualStyle(); }
  OdUInt32 currentTransparency() const override { return m_wrapped->currentTransparency(); }
  OdUInt32 currentDrawFlags() const override { return m_wrapped->currentDrawFlags(); }
  bool currentSelectionOnly() const override { return m_wrapped->currentSelectionOnly(); }
  OdUInt32 currentShadowMode() const override { return m_wrapped->currentShadowMode(); }
  bool currentSectionable() const override { return m_wrapped->currentSectionable(); }
  OdUInt8 currentSelectionFlags() const override { return m_wrapped->currentSelectionFlags(); }
  void assignSecondaryColor(const OdCmRawColor& color) override { m_wrapped->assignSecondaryColor(color); }
  OdCmRawColor currentSecondaryColor() const override { return m_wrapped->currentSecondaryColor(); }

 private:
  // Not owned, and null when the context has no traits.
  OdGiSubEntityTraits* m_wrapped;
  // Last marker assigned. It is not reset between primitives, so several primitives drawn under
  // one marker yield several wires with the same id.
  OdInt32 m_marker = 0;
};

// What the geometry parts share: the wires and the recording of one primitive.
class wrWireRecorder {
 public:
  // Keeps a pointer to the array and a reference to the traits, so both must outlive the recorder.
  // The traits are read afresh for each wire, which is how a marker assigned after construction
  // still takes effect.
  wrWireRecorder(wrWireArray* wires, const wrGrabberTraits& traits) : m_wires(wires), m_traits(traits) {}
  // A new wire for the current marker and colour.
  wrWire& newWire();
  // The three points are stored in the order given, with no check that they are distinct or off
  // one line.
  void circleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c);
  // Reduces centre, radius and normal to three points on the circle, so both circle forms leave
  // the same kind of wire. The radius and normal themselves are not kept.
  void circleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal);
  // Takes no arc kind: the drawing override forwards that value to the wrapped geometry, but the
  // wire does not hold it.
  void arcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c);
  // Stores the start, middle and end of the arc. The middle point is what tells the arc from its
  // complement: with the ends of a quarter turn alone, the three-quarter arc would fit equally
  // well.
  void arcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& start,
                   double sweep);
  // Copies the points, so the caller's buffer is needed only during the call. A count of zero or
  // less, or a null pointer, still adds a wire, but one without points.
  void polyline(OdInt32 count, const OdGePoint3d* points);

 private:
  // Not owned. Wires are only ever appended through it, so entries already in the array stay in
  // front of the new ones.
  wrWireArray* m_wires;
  // A reference to the live traits, not a snapshot of them.
  const wrGrabberTraits& m_traits;
};

// clang-format off
#define WR_GRABBED_GEOMETRY_OPERATIONS                                                                         \
  void drawCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third)     \
      override {                                                                                              \
    m_recorder.circleBy3Points(first, second, third);                                                        \
    m_wrapped->drawCircleBy3Points(first, second, third);                                                     \
  }                                                                                                           \
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override {     \
    m_recorder.circleByCenter(center, radius, normal);                                                        \
    m_wrapped->drawCircleByCenter(center, radius, normal);                                                    \
  }                                                                                                           \
  void drawArcBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,        \
                        OdInt32 arcKind) override {                                                           \
    m_recorder.arcBy3Points(first, second, third);                                                            \
    m_wrapped->drawArcBy3Points(first, second, third, arcKind);                                               \
  }                                                                                                           \
  void drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,                  \
                       const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind) override {        \
    m_recorder.arcByCenter(center, radius, normal, startVector, sweepAngle);                                  \
    m_wrapped->drawArcByCenter(center, radius, normal, startVector, sweepAngle, arcKind);                     \
  }                                                                                                           \
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,               \
                          OdInt32 baseSelectionMarker) override {                                             \
    m_recorder.polyline(count, points);                                                                       \
    m_wrapped->drawPolylinePoints(count, points, normal, baseSelectionMarker);                                \
  }                                                                                                           \
  /* The extra boundary is dropped; the wrapped geometry gets the outline alone. */                           \
  void stackClipOutlineWithInverse(const OdGiClipBoundary& boundary, const OdGiAbstractClipBoundary*)         \
      override {                                                                                              \
    stackClipOutline(boundary);                                                                               \
  }                                                                                                           \
  const OdGiPathNode* activeDrawPath() const override { return nullptr; }
// clang-format on

class wrGrabbedWorldGeometry : public OdGiWorldGeometry {
 public:
  // The wrapped geometry is stored without a check and used by nearly every override, so it must
  // not be null. The array and traits go straight to the recorder.
  wrGrabbedWorldGeometry(OdGiWorldGeometry* wrapped, wrWireArray* wires, const wrGrabberTraits& traits)
      : m_wrapped(wrapped), m_recorder(wires, traits) {}
  // Brings in the five recording overrides. Each records before it forwards, so an exception from
  // the recorder keeps the call from the wrapped geometry, while one from the wrapped geometry
  // leaves the wire in the array. A polyline's normal and base selection marker are forwarded but
  // not recorded; its id comes from the traits' marker. The draw path is always reported as null.
  WR_GRABBED_GEOMETRY_OPERATIONS
  OdGeMatrix3d stackedModelMatrix() const override { return m_wrapped->stackedModelMatrix(); }
  OdGeMatrix3d stackedInverseModelMatrix() const override { return m_wrapped->stackedInverseModelMatrix(); }
  // The matrix goes to the wrapped geometry alone. The recorder is not told, so wires hold the
  // points exactly as the caller passed them, before any stacked transform. The same is true of
  // the matrix made from a normal.
  void stackMatrix(const OdGeMatrix3d& xform) override { m_wrapped->stackMatrix(xform); }
  void stackMatrixFromNormal(const OdGeVector3d& normal) override { m_wrapped->stackMatrixFromNormal(normal); }
  void unstackMatrix() override { m_wrapped->unstackMatrix(); }
  // Polygons are forwarded without a wire. To record another primitive, its override would have to
  // call the recorder as the macro's overrides do.
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override {
    m_wrapped->drawPolygonPoints(count, points);
  }
  // This polyline form leaves no wire; only drawPolylinePoints reaches the recorder.
  void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override {
    m_wrapped->drawLwPolyline(polyline, fromIndex, segmentCount);
  }
  // Meshes and shells pass straight through, so drawing faces adds nothing to the wires.
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                    const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    m_wrapped->drawMeshGrid(rows, columns, vertices, edges, faces, vertexData);
  }
  void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                      const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    m_wrapped->drawShellFaces(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
  }
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override {
    m_wrapped->drawTextStyled(position, normal, direction, text, length, raw, style);
  }
  void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      double height, double widthFactor, double obliqueAngle, const OdChar* text) override {
    m_wrapped->drawTextScaled(position, normal, direction, height, widthFactor, obliqueAngle, text);
  }
  void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override {
    m_wrapped->drawInfiniteLine(first, second);
  }
  void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) override {
    m_wrapped->drawRayLine(origin, through);
  }
  // Not recorded: a curve reaches the wires only if the entity draws it as a circle, an arc or a
  // polyline.
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override { m_wrapped->drawNurbsCurve(curve); }
  // Also forwarded only, so an elliptical arc leaves no wire even when its two radii are equal.
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides, OdInt32 arcKind) override {
    m_wrapped->drawEllipticalArc(arc, endPointOverrides, arcKind);
  }
  // The drawable itself is handed to the wrapped geometry. This class adds no wire for it.
  void drawNestedDrawable(const OdGiDrawable* drawable) override { m_wrapped->drawNestedDrawable(drawable); }
  // The macro's two-boundary override ends up here too, after dropping its second argument.
  void stackClipOutline(const OdGiClipBoundary& boundary) override { m_wrapped->stackClipOutline(boundary); }
  void unstackClipOutline() override { m_wrapped->unstackClipOutline(); }
  // Two points given this way are forwarded without a wire, unlike a two-point drawPolylinePoints
  // call.
  void drawLineInWorldCoords(const OdGePoint3d* twoPoints) override { m_wrapped->drawLineInWorldCoords(twoPoints); }
  void declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) override {
    m_wrapped->declareDrawableBox(minPoint, maxPoint);
  }
  void markAttributesFollow() override { m_wrapped->markAttributesFollow(); }

 private:
  // Not owned; it has to stay valid for as long as this object is drawn to.
  OdGiWorldGeometry* m_wrapped;
  // Held by value, but it points at the caller's array and at the grabber's traits.
  wrWireRecorder m_recorder;
};

// The viewport counterpart of the world geometry class. It records the same five primitives
// through the same macro and adds plain forwarding for the eye and device coordinate calls. The
// forwarding bodies are written out in both classes, so a change to one usually needs the same
// change in the other.
class wrGrabbedViewportGeometry : public OdGiViewportGeometry {
 public:
  // The same preconditions as for the world geometry: a non-null wrapped geometry, and an array
  // and traits that outlive this object.
  wrGrabbedViewportGeometry(OdGiViewportGeometry* wrapped, wrWireArray* wires, const wrGrabberTraits& traits)
      : m_wrapped(wrapped), m_recorder(wires, traits) {}
  // The macro relies on the member names m_recorder and m_wrapped and on a stackClipOutline
  // override, so a class that expands it must supply all three.
  WR_GRABBED_GEOMETRY_OPERATIONS
  OdGeMatrix3d stackedModelMatrix() const override { return m_wrapped->stackedModelMatrix(); }
  OdGeMatrix3d stackedInverseModelMatrix() const override { return m_wrapped->stackedInverseModelMatrix(); }
  // As in the world geometry, recorded points do not have this matrix applied.
  void stackMatrix(const OdGeMatrix3d& xform) override { m_wrapped->stackMatrix(xform); }
  void stackMatrixFromNormal(const OdGeVector3d& normal) override { m_wrapped->stackMatrixFromNormal(normal); }
  void unstackMatrix() override { m_wrapped->unstackMatrix(); }
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override {
    m_wrapped->drawPolygonPoints(count, points);
  }
  void drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) override {
    m_wrapped->drawLwPolyline(polyline, fromIndex, segmentCount);
  }
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                    const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    m_wrapped->drawMeshGrid(rows, columns, vertices, edges, faces, vertexData);
  }
  void drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                      const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    m_wrapped->drawShellFaces(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
  }
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override {
    m_wrapped->drawTextStyled(position, normal, direction, text, length, raw, style);
  }
  void drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      double height, double widthFactor, double obliqueAngle, const OdChar* text) override {
    m_wrapped->drawTextScaled(position, normal, direction, height, widthFactor, obliqueAngle, text);
  }
  void drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override {
    m_wrapped->drawInfiniteLine(first, second);
  }
  void drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) override {
    m_wrapped->drawRayLine(origin, through);
  }
  // Forwarded without a wire, as are the elliptical arc and the nested drawable below.
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override { m_wrapped->drawNurbsCurve(curve); }
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides, OdInt32 arcKind) override {
    m_wrapped->drawEllipticalArc(arc, endPointOverrides, arcKind);
  }
  void drawNestedDrawable(const OdGiDrawable* drawable) override { m_wrapped->drawNestedDrawable(drawable); }
  void stackClipOutline(const OdGiClipBoundary& boundary) override { m_wrapped->stackClipOutline(boundary); }
  void unstackClipOutline() override { m_wrapped->unstackClipOutline(); }
  void drawLineInWorldCoords(const OdGePoint3d* twoPoints) override { m_wrapped->drawLineInWorldCoords(twoPoints); }
  // Eye coordinate points are not recorded. A wire carries no note of its coordinate system, so
  // they could not be told apart from the points of ordinary polylines in the array.
  void drawPolylineInEyeCoords(OdInt32 count, const OdGePoint3d* points) override {
    m_wrapped->drawPolylineInEyeCoords(count, points);
  }
  void drawPolygonInEyeCoords(OdInt32 count, const OdGePoint3d* points) override {
    m_wrapped->drawPolygonInEyeCoords(count, points);
  }
  // Device coordinate points stay out of the wires for the same reason.
  void drawPolylineInDeviceCoords(OdInt32 count, const OdGePoint3d* points) override {
    m_wrapped->drawPolylineInDeviceCoords(count, points);
  }
  void drawPolygonInDeviceCoords(OdInt32 count, const OdGePoint3d* points) override {
    m_wrapped->drawPolygonInDeviceCoords(count, points);
  }
  // Images, metafiles and owner-drawn items go to the wrapped geometry with their arguments
  // untouched and leave no wire.
  void drawRasterInDeviceCoords(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                const OdGiRasterImage* image, OdUInt32 boundaryCount, const OdGeFlatPoint* boundary,
                                bool transparency, double brightness, double contrast, double fade) override {
    m_wrapped->drawRasterInDeviceCoords(origin, u, v, image, boundaryCount, boundary, transparency, brightness,
                                        contrast, fade);
  }
  void drawMetafileInDeviceCoords(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                  const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) override {
    m_wrapped->drawMetafileInDeviceCoords(origin, u, v, metafile, dcAligned, allowClipping);
  }
  void drawOwnerDrawnInDeviceCoords(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                    const OdGiSelfGdiDrawable* drawable, bool dcAligned, bool allowClipping) override {
    m_wrapped->drawOwnerDrawnInDeviceCoords(origin, u, v, drawable, dcAligned, allowClipping);
  }

 private:
  OdGiViewportGeometry* m_wrapped;
  wrWireRecorder m_recorder;
};

#undef WR_GRABBED_GEOMETRY_OPERATIONS

// The world drawing grabber: lives on the caller's stack for one drawing; the wrapped context
// must have geometry.
class OdGeomWorldGrabber : public OdGiWorldDraw {
 public:
  // Reads the traits and geometry from the context once, so the context must be non-null and must
  // keep both alive while the grabber is in use. The array is appended to and not cleared: one
  // holding 2 wires has 5 after three recorded primitives.
  OdGeomWorldGrabber(wrWireArray& wires, OdGiWorldDraw* draw)
      : m_draw(draw), m_traits(draw->entityTraits()), m_geometry(draw->worldGeometry(), &wires, m_traits) {}
  // Counting does nothing, because the lifetime is that of the enclosing scope. A smart pointer
  // may take and release the grabber without deleting it, but a pointer kept past that scope
  // dangles.
  void addReference() override {}
  void releaseReference() override {}
  // A constant that matches the empty counting methods; it says nothing about how many holders
  // there are.
  OdInt32 referenceCount() const override { return 1; }
  // Gives the caller the last marker the entity set. If the context has no traits, entityTraits
  // returns null, so no marker arrives through it: this stays 0, and the wires get id 0 and the
  // default colour.
  OdInt32 currentMarker() const { return m_traits.currentMarker(); }

  // Returns null when the context has no traits, so an entity sees the same absence as without the
  // grabber and cannot reach the unchecked forwards. The cast is needed because the method is
  // const while its result is used to change settings; the grabber must therefore not be declared
  // const.
  OdGiSubEntityTraits* entityTraits() const override {
    return m_traits.hasWrapped() ? const_cast<OdStaticRxObject<wrGrabberTraits>*>(&m_traits) : nullptr;
  }
  // Returns the recording geometry, not the wrapped one. Returning the wrapped one would still
  // draw everything but leave the array without wires.
  OdGiWorldGeometry* worldGeometry() const override {
    return const_cast<OdStaticRxObject<wrGrabbedWorldGeometry>*>(&m_geometry);
  }
  // Goes through worldGeometry so that primitives drawn through the base interface are recorded as
  // well.
  OdGiGeometry* baseGeometry() const override { return worldGeometry(); }
  // From here on the queries are answered by the wrapped context, so the entity picks the same
  // regeneration kind, deviation and isoline count as it would without the grabber.
  OdInt32 regenerationKind() const override { return m_draw->regenerationKind(); }
  bool isAbortRequested() const override { return m_draw->isAbortRequested(); }
  bool isInteractiveDrag() const override { return m_draw->isInteractiveDrag(); }
  double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const override {
    return m_draw->tessellationDeviation(kind, point);
  }
  OdUInt32 isolineCount() const override { return m_draw->isolineCount(); }
  OdGiContext* drawContext() const override { return m_draw->drawContext(); }

 private:
  // Not owned; it must outlive the grabber, since the queries use it on each call.
  OdGiWorldDraw* m_draw;
  // Must stay declared before the geometry. Members are initialised in declaration order, and the
  // geometry's recorder takes a reference to this one.
  OdStaticRxObject<wrGrabberTraits> m_traits;
  // Its recorder refers to the traits inside this same grabber, so a copied grabber would go on
  // reading the markers of the original.
  OdStaticRxObject<wrGrabbedWorldGeometry> m_geometry;
};

// The same arrangement for viewport drawing, with the same rules: one drawing, caller's stack, and
// a wrapped context that has geometry. It also forwards the queries about the viewport.
class OdGeomViewportGrabber : public OdGiViewportDraw {
 public:
  // Appends to the given array as the world grabber does, so passing one array to both collects
  // the wires of both drawings in call order.
  OdGeomViewportGrabber(wrWireArray& wires, OdGiViewportDraw* draw)
      : m_draw(draw), m_traits(draw->entityTraits()), m_geometry(draw->viewportGeometry(), &wires, m_traits) {}
  // Empty for the same reason as in the world grabber: the scope owns the object.
  void addReference() override {}
  void releaseReference() override {}
  OdInt32 referenceCount() const override { return 1; }
  OdInt32 currentMarker() const { return m_traits.currentMarker(); }

  // Null when the context has no traits, which again keeps the unchecked setters and getters out
  // of reach.
  OdGiSubEntityTraits* entityTraits() const override {
    return m_traits.hasWrapped() ? const_cast<OdStaticRxObject<wrGrabberTraits>*>(&m_traits) : nullptr;
  }
  // The entity must draw through this object for its primitives to be recorded, so the wrapped
  // geometry is not given out.
  OdGiViewportGeometry* viewportGeometry() const override {
    return const_cast<OdStaticRxObject<wrGrabbedViewportGeometry>*>(&m_geometry);
  }
  // Leads to the same recording geometry, whichever interface the entity asks through.
  OdGiGeometry* baseGeometry() const override { return viewportGeometry(); }
  OdInt32 regenerationKind() const override { return m_draw->regenerationKind(); }
  bool isAbortRequested() const override { return m_draw->isAbortRequested(); }
  bool isInteractiveDrag() const override { return m_draw->isInteractiveDrag(); }
  double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const override {
    return m_draw->tessellationDeviation(kind, point);
  }
  OdUInt32 isolineCount() const override { return m_draw->isolineCount(); }
  OdGiContext* drawContext() const override { return m_draw->drawContext(); }
  // The viewport comes straight from the wrapped context. Wires do not note which viewport they
  // were drawn for, so a caller that needs to know must keep the arrays apart.
  OdGiViewport* currentViewport() const override { return m_draw->currentViewport(); }
  OdUInt32 drawOrdinal() const override { return m_draw->drawOrdinal(); }
  bool isViewportIdInUse(OdUInt32 viewportId) const override { return m_draw->isViewportIdInUse(viewportId); }
  OdDbIdStub* drawnViewportRef() const override { return m_draw->drawnViewportRef(); }

 private:
  OdGiViewportDraw* m_draw;
  // Declared ahead of the geometry, whose recorder binds to it during construction.
  OdStaticRxObject<wrGrabberTraits> m_traits;
  OdStaticRxObject<wrGrabbedViewportGeometry> m_geometry;
};
