/*
 * Turns the draw calls of database objects into primitives for a chain of geometry stages. Model
 * geometry passes the linetyper and the model-to-view stage, eye geometry only the latter, and
 * device geometry only the output transform. Setters write the requested traits to m_set and mark
 * them changed; effectiveTraits() resolves by-layer and by-block values into m_effective when they
 * are next needed. drawNestedDrawable() recurses into contents and guards the marker, the switches
 * and, for compound drawables, the traits. startViewPass() must run before drawing and
 * finishViewPass() after it, since they bind and unbind the stages' context.
 */
#include "gs/vectorizer/OdGiBaseVectorizer.h"

#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "platform/Turn.h"

#include "geometry/surfaces/OdGePlane.h"
#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gi/conveyor/OdGiXform.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiInvertedClipBoundary.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/linetype/OdGiLinetyper.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdOutOfMemory.h"
#include "runtime/strings/OdString.h"

#include <cmath>

namespace {

// Block nesting in a drawing can be cyclic or absurdly deep; deeper contents are not drawn.
constexpr int kMaxNesting = 512;

// By-block has two spellings: its own colour method, or the indexed method with index 0 in the low
// 16 bits. Both must be recognised, or an indexed 0 would be drawn as a colour.
bool isByBlockColor(const OdCmRawColor& c) {
  const OdUInt32 m = c.colorMethod();
  return m == OdCmRawColor::kByBlock || (m == OdCmRawColor::kColorIndex && (c.rawValue() & 0xFFFF) == 0);
}

// The indexed spelling of by-layer is 256, one past the largest value that fits a byte, which is
// why 16 bits are compared.
bool isByLayerColor(const OdCmRawColor& c) {
  const OdUInt32 m = c.colorMethod();
  return m == OdCmRawColor::kByLayer || (m == OdCmRawColor::kColorIndex && (c.rawValue() & 0xFFFF) == 256);
}

}  // namespace

// Each answer is cast to the very base that was asked for, because the bases of one object lie at
// different addresses and the caller will use the pointer as that type. The reference added here
// belongs to the caller.
OdRxObject* OdGiLayerTraitsTaker::queryInterface(const OdRxClass* asked) const {
  if (asked && asked == OdGiLayerTraits::desc()) {
    const_cast<OdGiLayerTraitsTaker*>(this)->addReference();
    return static_cast<OdGiLayerTraits*>(const_cast<OdGiLayerTraitsTaker*>(this));
  }
  if (asked && asked == OdGiWorldDraw::desc()) {
    const_cast<OdGiLayerTraitsTaker*>(this)->addReference();
    return static_cast<OdGiWorldDraw*>(const_cast<OdGiLayerTraitsTaker*>(this));
  }
  return OdGiLayerTraits::queryInterface(asked);
}

OdGiBaseVectorizer::OdGiBaseVectorizer() : m_context(&DummyContext::shared()) {
  // The stages come from their registered classes: the graphics-interface module must run.
  m_modelToView = OdSmartPtr<OdGiModelToViewProc>(odGiCreateThroughClass(OdGiModelToViewProc::desc()));
  // Thrown before anything is attached, so no link is left to an object whose construction failed.
  if (m_modelToView.isNull()) throw OdError_NotThatKindOfClass(nullptr, OdGiModelToViewProc::desc());
  m_outputXform = odGiCreateStage<OdGiXform>();
  m_linetyper = odGiCreateStage<OdGiLinetyper>();
  // The links run from m_modelEntry through the linetyper to the model side, from m_eyeEntry to
  // the eye side, and from m_deviceEntry to the output transform. Both final stages feed m_output.
  // The destructor has to undo each link made here.
  m_modelToView->eyeEntry().attachSource(m_eyeEntry);
  m_modelToView->modelEntry().attachSource(m_linetyper->outputSide());
  m_linetyper->inputSide().attachSource(m_modelEntry);
  m_outputXform->inputSide().attachSource(m_deviceEntry);
  m_output.attachSource(m_modelToView->outputSide());
  m_output.attachSource(m_outputXform->outputSide());
}

OdGiBaseVectorizer::~OdGiBaseVectorizer() {
  // Entries that were cut are already detached. Attaching them again first lets each detach call
  // below match an existing link.
  restoreEntries();
  // Stages hold plain pointers to what feeds them: unlink before they go.
  m_output.detachSource(m_outputXform->outputSide());
  m_output.detachSource(m_modelToView->outputSide());
  m_outputXform->inputSide().detachSource(m_deviceEntry);
  m_linetyper->inputSide().detachSource(m_modelEntry);
  m_modelToView->modelEntry().detachSource(m_linetyper->outputSide());
  m_modelToView->eyeEntry().detachSource(m_eyeEntry);
  // The stages may still be bound to this object if a pass ended without finishViewPass().
  m_linetyper->bindConveyorContext(nullptr);
  m_modelToView->bindConveyorContext(nullptr);
}

// The matrix goes to both stages that feed m_output. If only one had it, device geometry would no
// longer line up with model and eye geometry.
void OdGiBaseVectorizer::setOutputTransform(const OdGeMatrix3d& matrix) {
  m_outputXform->loadMatrix(matrix);
  m_modelToView->setEyeToOutputTransform(matrix);
}

// The model-to-view stage owns both deviations; the linetyper is given the model one in
// startViewPass().
const OdGiDeviation& OdGiBaseVectorizer::deviationInModelUnits() const { return m_modelToView->modelDeviation(); }
const OdGiDeviation& OdGiBaseVectorizer::deviationInEyeUnits() const { return m_modelToView->eyeDeviation(); }

// The gate in front of a primitive: false means that the primitive must be dropped. On true,
// changed traits have been announced and the linetype loaded, so both match what is sent next.
// Callers test their own arguments first, so a call with nothing to draw has no effect on the
// stages.
bool OdGiBaseVectorizer::beforePrimitive() {
  if (!drawsUnder()) return false;
  if (static_cast<const OdGiCommonDraw*>(this)->isAbortRequested()) return false;
  traitsChangedNotice();
  applyLinetype();
  return true;
}

// Loads the linetyper with the effective linetype at the product of entity, drawing and view
// scale: 2.0, 0.5 and 10 give 10. It runs for each primitive because the object may change its
// traits between two of them.
void OdGiBaseVectorizer::applyLinetype() {
  const double threshold = linetypeDensityThreshold();
  // A negative threshold or a plot style with its own linetype switches patterns off by loading a
  // null linetype.
  if (threshold < 0.0 || plotStyleReplacesLinetype()) {
    m_linetyper->setLinetype(nullptr, 1.0, 0.0);
    return;
  }
  const OdGiEffectiveTraitsData& traits = effectiveTraits();
  double scale = traits.linetypeScale;
  try {
    scale *= m_context->drawingLinetypeScale();
  } catch (const OdError&) {
    // A context without a drawing scales by the entity alone.
  }
  // A product that is negative, infinite or not a number becomes 0.0, so the calls below pass on
  // only finite scales. For example, 1e200 times 1e200 overflows and is sent as 0.0.
  const auto scaled = [](double s, double factor) {
    s *= factor;
    return !std::isfinite(s) || s < 0.0 ? 0.0 : s;
  };
  OdUInt32 flags = m_linetyper->setLinetype(traits.linetype, scaled(scale, viewLinetypeScale()), threshold);
  // The first call may answer that the alternate scale is wanted. The linetype is then loaded
  // again with that scale, and the new flags replace the old ones for the test that follows.
  if (flags & kGiLtAlternateScale)
    flags = m_linetyper->setLinetype(traits.linetype, scaled(scale, viewAlternateLinetypeScale()), threshold);
  // Whether a pattern is laid or drawn solid was decided by the view's pixel size.
  if (!(flags & (kGiLtContinuous | kGiLtByBlock | kGiLtByLayer))) linetypeDecidedByView();
}

// Replaces a by-layer or by-block linetype id by the layer's or the parent's linetype and returns
// other ids unchanged. The kind is known only by opening the record, so one id of each kind is
// remembered, with the last plain id beside them. Only an id that matches none of the three opens
// a record, so two plain ids used in turn are opened each time.
OdDbIdStub* OdGiBaseVectorizer::resolvedLinetype(OdDbIdStub* id, const OdGiEffectiveTraitsData* parent) {
  if (!id || id == m_plainLinetype) return id;
  // Reads m_layerTaker, so the layer must have been resolved first, as resolveEffectiveTraits()
  // does. By-block without a parent gives null.
  auto layerOrBlock = [&](bool byLayer) -> OdDbIdStub* {
    if (byLayer) return m_layerTaker.data().linetype;
    return parent ? parent->linetype : nullptr;
  };
  if (id == m_byLayerLinetype) return layerOrBlock(true);
  if (id == m_byBlockLinetype) return layerOrBlock(false);
  OdUInt32 kind = 0;
  try {
    OdSmartPtr<OdGiDrawable> record = m_context->fetchDrawableForId(id);
    kind = record.isNull() ? 0 : record->setDrawTraits(nullptr) & (kGiLtByLayer | kGiLtByBlock);
  } catch (const OdError&) {
    // A linetype that does not open draws continuous, as the stage decides.
  }
  if (kind & kGiLtByLayer) {
    m_byLayerLinetype = id;
    return layerOrBlock(true);
  }
  if (kind & kGiLtByBlock) {
    m_byBlockLinetype = id;
    return layerOrBlock(false);
  }
  // An id that failed to open arrives here with kind 0 and is remembered too, so the next
  // primitive does not try to open it again.
  m_plainLinetype = id;
  return id;
}

// Scales the normal to the length of the thickness: normal (0,0,2) with thickness 3 gives (0,0,3),
// and a negative thickness turns it round. Null means no extrusion: no normal, a thickness of
// practically zero, or a normal without length. The result points to the caller's storage, which
// must live until the primitive has been sent.
const OdGeVector3d* OdGiBaseVectorizer::normalExtrusion(const OdGeVector3d* normal, OdGeVector3d& storage) {
  const double thickness = effectiveTraits().thickness;
  if (!normal || std::fabs(thickness) <= 1e-10) return nullptr;
  const double len = normal->length();
  if (len <= 1e-300) return nullptr;
  storage = *normal * (thickness / len);
  return &storage;
}

// Normally sends the points as one polyline. With a positive base marker and bit 0x100 of
// m_modeFlags it sends separate two-point segments instead, each under its own marker: four points
// with base 10 give the markers 10, 11 and 12.
void OdGiBaseVectorizer::drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                            OdInt32 baseMarker) {
  if (count <= 0 || !points || !beforePrimitive()) return;
  OdGeVector3d ext;
  if (baseMarker <= 0 || !(m_modeFlags & 0x100)) {
    modelGeometry().receivePolyline(count, points, normal, normalExtrusion(normal, ext), baseMarker);
    return;
  }
  // One selection marker per segment.
  if (count < 2) {
    // A single point has no segment, so it goes out as it is under the base marker.
    assignSelectionMarker(baseMarker);
    modelGeometry().receivePolyline(count, points, nullptr, nullptr, -1);
    return;
  }
  // While kAttributesFollow is set, assignSelectionMarker() changes nothing, and the segments then
  // share the marker already in force.
  for (OdInt32 i = 0; i + 1 < count; ++i) {
    assignSelectionMarker(baseMarker + i);
    modelGeometry().receivePolyline(2, points + i, nullptr, nullptr, -1);
  }
}

void OdGiBaseVectorizer::drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) {
  if (count <= 0 || !points || !beforePrimitive()) return;
  modelGeometry().receivePolygon(count, points, nullptr, nullptr);
}

void OdGiBaseVectorizer::drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) {
  if (!beforePrimitive()) return;
  OdGeVector3d ext;
  modelGeometry().receiveCircle(center, radius, normal, normalExtrusion(&normal, ext));
}

// No normal is given, so the direction comes from the cross product of b - a and c - a. Points
// (0,0,0), (1,0,0) and (0,1,0) with thickness 2 give (0,0,2); the opposite order of points gives
// (0,0,-2). Points on one line span no plane and give null.
const OdGeVector3d* OdGiBaseVectorizer::threePointExtrusion(const OdGePoint3d& a, const OdGePoint3d& b,
                                                            const OdGePoint3d& c, OdGeVector3d& storage) {
  const double thickness = effectiveTraits().thickness;
  if (std::fabs(thickness) <= 1e-10) return nullptr;
  const OdGeVector3d n = (b - a).crossProduct(c - a);
  const double len = n.length();
  if (len <= 1e-300) return nullptr;
  storage = n * (thickness / len);
  return &storage;
}

void OdGiBaseVectorizer::drawCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                             const OdGePoint3d& third) {
  if (!beforePrimitive()) return;
  OdGeVector3d ext;
  modelGeometry().receiveCircleBy3Points(first, second, third, threePointExtrusion(first, second, third, ext));
}

void OdGiBaseVectorizer::drawArcBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                                          OdInt32 arcKind) {
  if (!beforePrimitive()) return;
  OdGeVector3d ext;
  modelGeometry().receiveArcBy3Points(first, second, third, arcKind, threePointExtrusion(first, second, third, ext));
}

void OdGiBaseVectorizer::drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                         const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind) {
  if (!beforePrimitive()) return;
  OdGeVector3d ext;
  modelGeometry().receiveArc(center, radius, normal, startVector, sweepAngle, arcKind, normalExtrusion(&normal, ext));
}

void OdGiBaseVectorizer::drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 fromIndex, OdUInt32 segmentCount) {
  if (!beforePrimitive()) return;
  modelGeometry().receiveLwPolyline(polyline, nullptr, fromIndex, segmentCount);
}

void OdGiBaseVectorizer::drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                      const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                      const OdGiVertexData* vertexData) {
  if (rows <= 0 || columns <= 0 || !vertices || !beforePrimitive()) return;
  modelGeometry().receiveMesh(rows, columns, vertices, edges, faces, vertexData);
}

void OdGiBaseVectorizer::drawNurbsCurve(const OdGeNurbCurve3d& curve) {
  if (!beforePrimitive()) return;
  modelGeometry().receiveNurbsCurve(curve);
}

void OdGiBaseVectorizer::drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides,
                                           OdInt32 arcKind) {
  if (!beforePrimitive()) return;
  modelGeometry().receiveEllipticalArc(arc, endPointOverrides, arcKind, nullptr);
}

void OdGiBaseVectorizer::drawLineInWorldCoords(const OdGePoint3d* twoPoints) {
  if (!twoPoints || !beforePrimitive()) return;
  // The model stage applies the current model matrix to whatever enters it. Taking the points
  // through the inverse first cancels that, so they end where the caller put them. The work is
  // done on a copy, as the caller's array is const.
  const OdGeMatrix3d toModel = stackedInverseModelMatrix();
  OdGePoint3d points[2] = {twoPoints[0], twoPoints[1]};
  points[0].transformBy(toModel);
  points[1].transformBy(toModel);
  modelGeometry().receivePolyline(2, points, nullptr, nullptr, -1);
}

// Builds the baseline vector u and the upward vector v, which together carry height, width factor,
// slant and mirroring. Height 2, width factor 0.5, direction (1,0,0) and normal (0,0,1) give u =
// (1,0,0) and v = (0,2,0).
void OdGiBaseVectorizer::textBasisVectors(const OdGeVector3d& normal, const OdGeVector3d& direction, double height,
                                          double widthFactor, double obliqueAngle, bool backward, bool upsideDown,
                                          OdGeVector3d& u, OdGeVector3d& v) {
  // A zero height or width factor would collapse the basis, and the width factor is also a divisor
  // below, so both count as 1 then.
  if (std::fabs(height) <= 1e-10) height = 1.0;
  if (std::fabs(widthFactor) <= 1e-10) widthFactor = 1.0;
  u = direction;
  const double ulen = u.length();
  if (ulen > 1e-300) u = u / ulen;
  // Taken while u still has unit length, so that the height alone sets the length of v. If the
  // direction runs along the normal, the product is zero and stays so, as the length test prevents
  // a division by zero.
  v = normal.crossProduct(u);
  const double vlen = v.length();
  if (vlen > 1e-300 && std::fabs(vlen - 1.0) > 1e-12) v = v / vlen;
  v = v * height;
  u = u * (height * widthFactor);
  // Mirroring comes before the slant, so the slant below leans along u as it is drawn.
  if (backward) u = -u;
  if (upsideDown) v = -v;
  constexpr double kMaxOblique = 1.4835298641951802;  // 85 degrees
  // u already contains the width factor, so dividing by it makes the lean depend on the height
  // alone. With height 2, width factor 0.5 and 45 degrees, u = (1,0,0) is doubled and v becomes
  // (2,2,0). Angles between the two limits leave v upright, because the tangent grows without
  // bound near a right angle.
  if (std::fabs(obliqueAngle) > 1e-10 && (obliqueAngle <= kMaxOblique || kTurn - obliqueAngle <= kMaxOblique))
    v = v + u * (std::tan(obliqueAngle) / widthFactor);
}

// Sets height and width factor to 1 and the slant to 0, since u and v already carry them and the
// style must not state them a second time.
void OdGiBaseVectorizer::makeGlyphStyle(OdGiTextStyle& style) {
  style.switchFlag80(false);
  style.switchFlag02(false);
  style.assignSlantAngle(0.0);
  style.assignTextHeight(1.0);
  style.assignWidthFactor(1.0);
}

// Leaves the prepared style in m_textStyle, where sendText() picks it up. The style passed in may
// be m_textStyle itself, in which case there is nothing to copy. The returned pointer shows the
// next text's style once another text is drawn.
const OdGiTextStyle* OdGiBaseVectorizer::prepareTextStyle(const OdGiTextStyle& style) {
  if (&style != &m_textStyle) m_textStyle = style;
  makeGlyphStyle(m_textStyle);
  return &m_textStyle;
}

void OdGiBaseVectorizer::sendText(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& u,
                                  const OdGeVector3d& v, const OdChar* text, OdInt32 length, bool raw) {
  threeArgumentNotification(position, u, v);
  OdGeVector3d ext;
  // Sends m_textStyle and not a style of the caller's, so the caller must have filled that member
  // first.
  m_modelEntry.geometry().receiveText(position, u, v, text, length, raw, &m_textStyle, normalExtrusion(&normal, ext));
}

void OdGiBaseVectorizer::drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                        const OdGeVector3d& direction, const OdChar* text, OdInt32 length, bool raw,
                                        const OdGiTextStyle* style) {
  if (!text || !beforePrimitive()) return;
  OdGiTextStyle fallback;
  const OdGiTextStyle& given = style ? *style : fallback;
  OdGeVector3d u, v;
  textBasisVectors(normal, direction, given.textHeight(), given.widthFactor(), given.slantAngle(), given.isBackwards(),
                   given.isUpsideDown(), u, v);
  // Must follow textBasisVectors(): if the given style is m_textStyle itself, this call resets the
  // very height, width factor and slant that were read there.
  prepareTextStyle(given);
  sendText(position, normal, u, v, text, length, raw);
}

void OdGiBaseVectorizer::drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                        const OdGeVector3d& direction, double height, double widthFactor,
                                        double obliqueAngle, const OdChar* text) {
  if (!text || !beforePrimitive()) return;
  // Here only the mirroring flags and the remaining style settings come from the context's
  // default; height, width factor and slant are the caller's arguments.
  m_textStyle = OdGiTextStyle();
  m_context->fillDefaultTextStyle(m_textStyle);
  OdGeVector3d u, v;
  textBasisVectors(normal, direction, height, widthFactor, obliqueAngle, m_textStyle.isBackwards(),
                   m_textStyle.isUpsideDown(), u, v);
  m_textStyle.assignTextHeight(1.0);
  // The receiver takes an explicit length, so the characters up to the terminating zero are
  // counted, with a bound that keeps the count within OdInt32.
  OdInt32 length = 0;
  while (text[length] != 0 && length < 0x7FFFFFFF) ++length;
  sendText(position, normal, u, v, text, length, true);
}

// Draws the boundary as a closed loop. Two points are opposite corners of a rectangle: (0,0) and
// (4,3) become (0,0), (0,3), (4,3) and (4,0). Three or more points are the loop itself, and fewer
// than two draw nothing. An inverted boundary supplies its own points in place of the ordinary
// ones.
void OdGiBaseVectorizer::drawClipBoundaryOutline(const OdGiClipBoundary& boundary,
                                                 const OdGiAbstractClipBoundary* extra) {
  const OdGeFlatPointArray* flat = &boundary.points;
  if (extra && extra->boundaryKind() == OdGiAbstractClipBoundary::kInvertedBoundary)
    flat = &static_cast<const OdGiInvertedClipBoundary*>(extra)->points();
  // The points lie in clip space at z = 0. The product first leads them out of clip space and then
  // applies the inverse block transform.
  const OdGeMatrix3d toWorld = boundary.inverseBlockTransform * boundary.toClipSpace.inverse();
  std::vector<OdGePoint3d> loop;
  const OdUInt32 n = flat->size();
  if (n < 3) {
    if (n < 2) return;
    const OdGeFlatPoint& a = (*flat)[0];
    const OdGeFlatPoint& b = (*flat)[1];
    loop = {OdGePoint3d(a.x, a.y, 0), OdGePoint3d(a.x, b.y, 0), OdGePoint3d(b.x, b.y, 0), OdGePoint3d(b.x, a.y, 0)};
  } else {
    loop.reserve(n + 1);
    for (OdUInt32 i = 0; i < n; ++i) loop.emplace_back((*flat)[i].x, (*flat)[i].y, 0.0);
  }
  for (OdGePoint3d& p : loop) p.transformBy(toWorld);
  // Closed after the transform, so that the last point equals the first one exactly.
  loop.push_back(loop.front());
  // Only the notice is given, so the visibility tests and the linetype update of beforePrimitive()
  // do not apply to the outline.
  traitsChangedNotice();
  modelGeometry().receivePolyline(OdInt32(loop.size()), loop.data(), nullptr, nullptr, -1);
}

// While the clipping hides everything, model and eye geometry is sent to an empty receiver:
// callers may go on drawing, and nothing reaches the stages. The flag makes a second call
// harmless. The device entry stays linked, because it does not run through the stage that clips.
void OdGiBaseVectorizer::cutEntries() {
  if (m_entriesCut) return;
  m_entriesCut = true;
  m_linetyper->inputSide().detachSource(m_modelEntry);
  m_modelToView->eyeEntry().detachSource(m_eyeEntry);
  m_output.detachSource(m_modelToView->outputSide());
  m_modelEntry.routeTo(OdGiEmptyGeometry::defaultInstance());
  m_eyeEntry.routeTo(OdGiEmptyGeometry::defaultInstance());
}

// Attaches again what cutEntries() detached. It does nothing when the entries are whole, so the
// destructor can call it without a test.
void OdGiBaseVectorizer::restoreEntries() {
  if (!m_entriesCut) return;
  m_entriesCut = false;
  m_output.attachSource(m_modelToView->outputSide());
  m_modelToView->eyeEntry().attachSource(m_eyeEntry);
  m_linetyper->inputSide().attachSource(m_modelEntry);
}

// The outline is drawn before the boundary is pushed, so the new boundary does not clip its own
// outline.
void OdGiBaseVectorizer::pushClip(const OdGiClipBoundary& boundary, const OdGiAbstractClipBoundary* extra) {
  if ((boundary.drawBoundary || (m_switches & kDrawInvisible)) && !(m_set.drawFlags & 0x40000))
    drawClipBoundaryOutline(boundary, extra);
  // Noted before the push because only the change from visible to wholly hidden may cut the
  // entries. A boundary pushed when everything is hidden already changes nothing here.
  const bool before = m_modelToView->clipsEverything();
  if (extra)
    m_modelToView->pushClipBoundaryWithExtra(boundary, extra);
  else
    m_modelToView->pushClipBoundary(boundary);
  if (!before && m_modelToView->clipsEverything()) {
    cutEntries();
    if (m_set.drawFlags & 0x40000) assignDrawFlags(m_set.drawFlags | 0x80000);
  }
}

void OdGiBaseVectorizer::stackClipOutlineWithInverse(const OdGiClipBoundary& boundary,
                                                     const OdGiAbstractClipBoundary* extraBoundary) {
  pushClip(boundary, extraBoundary);
  // Counted after pushClip() returns, so an exception while the outline is drawn does not count a
  // boundary that was not pushed.
  ++m_clipDepth;
}

void OdGiBaseVectorizer::stackClipOutline(const OdGiClipBoundary& boundary) {
  pushClip(boundary, nullptr);
  ++m_clipDepth;
}

void OdGiBaseVectorizer::unstackClipOutline() {
  if (m_clipDepth > 0) --m_clipDepth;
  const bool before = m_modelToView->clipsEverything();
  m_modelToView->popClipBoundary();
  // An outer boundary may still hide everything after the pop, so the entries come back only when
  // the stage reports that something is visible again.
  if (before && !m_modelToView->clipsEverything()) {
    if (m_set.drawFlags & 0x20000) assignDrawFlags(m_set.drawFlags & ~OdUInt32(0x40000 | 0x80000));
    restoreEntries();
  }
}

void OdGiBaseVectorizer::drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                        const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                        const OdGiVertexData* vertexData) {
  if (!beforePrimitive()) return;
  modelGeometry().receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
}

void OdGiBaseVectorizer::drawEyePolygon(OdInt32 count, const OdGePoint3d* points) {
  if (count <= 0 || !points || !beforePrimitive()) return;
  m_eyeEntry.geometry().receivePolygon(count, points, nullptr, nullptr);
}

void OdGiBaseVectorizer::drawEyeShadedQuad(const OdGePoint3d* corners, const OdCmRawColor* colors) {
  if (!corners || !beforePrimitive()) return;
  // A face list holds a vertex count followed by that many indices: one face of 4 corners, 0 to 3,
  // which makes 5 entries in all.
  const OdInt32 faces[5] = {4, 0, 1, 2, 3};
  OdGiVertexData data;
  data.trueColors = colors;
  // Vertex data is passed only when there are colours, which are read in the order of the corners.
  // The record is on the stack, so it is valid for this call only.
  m_eyeEntry.geometry().receiveShell(4, corners, 5, faces, nullptr, nullptr, colors ? &data : nullptr);
}

void OdGiBaseVectorizer::drawEyeRaster(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                       const OdGiRasterImage* image) {
  if (!image || !beforePrimitive()) return;
  // The image is sent whole: no boundary, no transparency, brightness and contrast at 50 and no
  // fade.
  m_eyeEntry.geometry().receiveRasterImage(origin, u, v, image, nullptr, 0, false, 50.0, 50.0, 0.0);
}

void OdGiBaseVectorizer::drawEyePolyline(OdInt32 count, const OdGePoint3d* points) {
  if (count <= 0 || !points || !beforePrimitive()) return;
  m_eyeEntry.geometry().receivePolyline(count, points, nullptr, nullptr, -1);
}

// Device geometry passes neither the linetyper nor the matrix and clip stacks; of the stages, only
// the output transform acts on it. Visibility and the abort request still apply through
// beforePrimitive().
void OdGiBaseVectorizer::drawDevicePolyline(OdInt32 count, const OdGePoint3d* points) {
  if (count <= 0 || !points || !beforePrimitive()) return;
  m_deviceEntry.geometry().receivePolyline(count, points, nullptr, nullptr, -1);
}

void OdGiBaseVectorizer::drawDeviceRaster(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                          const OdGiRasterImage* image, OdUInt32 boundaryCount,
                                          const OdGeFlatPoint* boundary, bool transparency, double brightness,
                                          double contrast, double fade) {
  if (!image || !beforePrimitive()) return;
  // The count is forced to 0 when there is no boundary, so the receiver is not told of points that
  // do not exist.
  m_deviceEntry.geometry().receiveRasterImage(origin, u, v, image, boundary, boundary ? boundaryCount : 0, transparency,
                                              brightness, contrast, fade);
}

void OdGiBaseVectorizer::drawDevicePolygon(OdInt32 count, const OdGePoint3d* points) {
  if (count <= 0 || !points || !beforePrimitive()) return;
  m_deviceEntry.geometry().receivePolygon(count, points, nullptr, nullptr);
}

// The second point serves only to give a direction: (1,1,0) and (3,1,0) send the direction
// (2,0,0), which is not normalised.
void OdGiBaseVectorizer::drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) {
  if (!beforePrimitive()) return;
  m_modelEntry.geometry().receiveInfiniteLineByDirection(first, second - first);
}

void OdGiBaseVectorizer::drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) {
  if (!beforePrimitive()) return;
  m_modelEntry.geometry().receiveRayByDirection(origin, through - origin);
}

OdGeMatrix3d OdGiBaseVectorizer::stackedModelMatrix() const { return m_modelToView->modelToWorldTransform(); }
OdGeMatrix3d OdGiBaseVectorizer::stackedInverseModelMatrix() const { return m_modelToView->worldToModelTransform(); }
void OdGiBaseVectorizer::stackMatrix(const OdGeMatrix3d& xform) {
  m_modelToView->pushModelTransform(xform);
  // The count follows the stage's own stack, so that unstackDownTo() can return to a depth noted
  // earlier.
  ++m_matrixDepth;
}
void OdGiBaseVectorizer::stackMatrixFromNormal(const OdGeVector3d& normal) {
  m_modelToView->pushModelTransform(OdGeMatrix3d::normalFrameToWorld(normal));
  ++m_matrixDepth;
}
void OdGiBaseVectorizer::unstackMatrix() {
  if (m_matrixDepth > 0) --m_matrixDepth;
  m_modelToView->popModelTransform();
}

// Brings both stacks back to depths noted earlier. From 5 matrices and 3 clips, the targets 3 and
// 3 pop two matrices and no clip. A stack already at or below its target is left as it is.
void OdGiBaseVectorizer::unstackDownTo(OdUInt32 matrices, OdUInt32 clips) {
  while (m_clipDepth > clips) unstackClipOutline();
  while (m_matrixDepth > matrices) unstackMatrix();
}

// Must be called from inside a catch block: it throws the current exception again to learn its
// type, and with none in flight that ends the program. Running out of memory is let through to the
// caller first and is not turned into an error of the drawable.
OdError OdGiBaseVectorizer::drawableOwnFailure() {
  odRethrowIfOutOfMemory();
  try {
    throw;
  } catch (const OdError& error) {
    return error;
  } catch (...) {
    return OdError::fromMessage(OD_T("Unknown error"));
  }
}

void OdGiBaseVectorizer::tellDrawableLeftOut(OdDbIdStub* named, OdResult code) const {
  if (named && m_context) m_context->drawableLeftOut(named, code);
}

// The marker is written to the descriptor only when the path is asked for, so the path shows the
// marker in force now. The cast needs m_desc to point at an OdGiLocalDrawableDesc, the type that
// drawNestedDrawable() makes. Outside a drawable the answer is null.
const OdGiPathNode* OdGiBaseVectorizer::activeDrawPath() const {
  if (!m_desc) return nullptr;
  auto* local = static_cast<OdGiLocalDrawableDesc*>(m_desc);
  local->m_marker = m_marker;
  return local;
}

// Goes through the setters and does not copy the record, so only traits that really differ are
// marked as changed.
void OdGiBaseVectorizer::applyTraitsData(const OdGiEffectiveTraitsData& t) {
  assignTrueColor(t.color);
  assignFillMode(t.fillType);
  assignLayer(t.layer);
  assignLinetype(t.linetype);
  assignLinetypeScale(t.linetypeScale);
  assignLineWeight(t.lineweight);
  assignPlotStyle(t.plotStyleKind, t.plotStyleId);
  assignMaterial(t.material);
  assignThickness(t.thickness);
  assignMapper(t.mapperPresent ? &t.mapper : nullptr);
  assignVisualStyle(t.visualStyle);
  assignTransparency(t.transparency);
  assignDrawFlags(t.drawFlags);
  // The selection word packs three values: bit 0x100 for selection only, bit 0x200 for sectionable
  // and the low byte for the flags. A word of 0x203 means sectionable, not selection only, with
  // flags 3.
  assignSelectionOnly((t.selectionWord & 0x100) != 0);
  assignShadowMode(t.shadowFlags);
  assignSectionable((t.selectionWord & 0x200) != 0);
  assignSelectionFlags(OdUInt8(t.selectionWord & 0xFF));
}

OdRxObject* OdGiBaseVectorizer::queryInterface(const OdRxClass* asked) const {
  auto* self = const_cast<OdGiBaseVectorizer*>(this);
  OdRxObject* answer = nullptr;
  if (!asked)
    answer = nullptr;
  else if (asked == OdGiSubEntityTraits::desc() || asked == OdGiDrawableTraits::desc())
    answer = static_cast<OdGiSubEntityTraits*>(self);
  else if (asked == OdGiWorldDraw::desc() || asked == OdGiCommonDraw::desc())
    answer = static_cast<OdGiWorldDraw*>(self);
  else if (asked == OdGiWorldGeometry::desc())
    answer = static_cast<OdGiWorldGeometry*>(self);
  if (answer) {
    // The reference is added once for the caller, through one chosen base, whichever base pointer
    // is returned.
    static_cast<OdGiWorldDraw*>(self)->addReference();
    return answer;
  }
  return OdGiWorldDraw::queryInterface(asked);
}

void OdGiBaseVectorizer::useGiContext(OdGiContext* context) {
  // A null argument selects the shared dummy, so m_context stays usable without a test after this
  // call.
  m_context = context ? context : static_cast<OdGiContext*>(&DummyContext::shared());
}

// This class shows all layers. resolveEffectiveTraits() treats a layer for which the answer is
// false as frozen.
bool OdGiBaseVectorizer::isLayerVisibleInView(OdDbIdStub* layerId) const {
  (void)layerId;
  return true;
}

// Fills m_layerTaker from the layer object. The layer first sets its traits and returns its flags;
// if produceWorldGeometry() then answers false, the traits specific to the viewport are read as
// well. A null id, or a layer that gives no object, leaves the taker in its reset state and
// returns null.
OdDbIdStub* OdGiBaseVectorizer::fetchLayerTraits(OdDbIdStub* layerId) {
  OdSmartPtr<OdGiDrawable> layer = layerId ? m_context->fetchDrawableForId(layerId) : OdSmartPtr<OdGiDrawable>();
  if (layer.isNull()) {
    m_layerTaker.reset();
    return nullptr;
  }
  m_layerTaker.reset();
  m_layerTaker.data().layerFlags = layer->setDrawTraits(static_cast<OdGiLayerTraits*>(&m_layerTaker));
  m_layerTaker.owner = this;
  if (!layer->produceWorldGeometry(&m_layerTaker)) readViewportLayerTraits(*layer, m_layerTaker.data());
  return layer->objectIdentity();
}

void OdGiBaseVectorizer::resolveLayerState(OdGiEffectiveTraitsData& record) {
  if (record.layer != m_lastLayer) {
    // The layer object is opened only when the id differs from the last one. A null id straight
    // after startViewPass() matches the null kept there and uses the taker as it was reset.
    m_lastLayer = record.layer;
    m_currentLayer = fetchLayerTraits(record.layer);
  }
  const OdUInt32 layerFlags = m_layerTaker.data().layerFlags;
  const bool plotting = m_context->plotOutputFlag();
  OdUInt32 low = 0;
  // Worked out on each call, since it also depends on whether the context is plotting: a layer
  // that may not be plotted counts as frozen then and as visible otherwise.
  if ((layerFlags & kGiLayerFrozen) || (plotting && !(layerFlags & kGiLayerPlottable))) low |= kGiTraitsLayerFrozen;
  if (layerFlags & kGiLayerOff) low |= kGiTraitsLayerOff;
  // Only the low 16 bits are replaced, which clears layer bits left from an earlier layer and
  // keeps the upper half of the word.
  record.flags = (record.flags & 0xFFFF0000u) | low;
}

// Finds out whether a material stands for by-block or by-layer and leaves the answer in
// m_materialFlags. The last id is kept so that a repeated material costs nothing.
void OdGiBaseVectorizer::resolveMaterialState(OdDbIdStub* materialId) {
  if (materialId == m_lastMaterial) return;
  m_lastMaterial = materialId;
  if (!materialId) {
    m_materialFlags = 0;
    return;
  }
  if (materialId == m_byBlockMaterial) {
    m_materialFlags = kGiMaterialByBlock;
    return;
  }
  if (materialId == m_byLayerMaterial) {
    m_materialFlags = kGiMaterialByLayer;
    return;
  }
  // Once both special ids are known, another id is taken as an ordinary material without opening
  // it.
  if (m_byBlockMaterial && m_byLayerMaterial) {
    m_materialFlags = 0;
    return;
  }
  OdSmartPtr<OdGiDrawable> material = m_context->fetchDrawableForId(materialId);
  m_materialFlags =
      material.isNull() ? 0 : (material->setDrawTraits(nullptr) & (kGiMaterialByBlock | kGiMaterialByLayer));
  if ((m_materialFlags & kGiMaterialByLayer) && !m_byLayerMaterial) m_byLayerMaterial = materialId;
  if ((m_materialFlags & kGiMaterialByBlock) && !m_byBlockMaterial) m_byBlockMaterial = materialId;
}

// Turns the requested traits in r, in place, into values that can be drawn with. The layer comes
// first, since by-layer values are read from m_layerTaker. By-block values are then taken from the
// parent, and by-layer values come after them, so that a by-layer value arriving from the parent
// is still resolved. The parent may be null, at the top level, and must be a different record from
// r.
void OdGiBaseVectorizer::resolveEffectiveTraits(const OdGiEffectiveTraitsData* parent, OdGiEffectiveTraitsData& r) {
  resolveLayerState(r);
  resolveMaterialState(r.material);
  const OdGiLayerTraitsData& layer = m_layerTaker.data();
  if (parent && (layer.layerFlags & kGiLayerZero)) {
    // Layer "0" inside a block takes the block reference's layer.
    r.layer = parent->layer;
    // The layer id has just changed, so the taker must be filled again before by-layer values are
    // read from it.
    resolveLayerState(r);
  }
  const OdGiLayerTraitsData& lt = m_layerTaker.data();
  if (isByBlockColor(r.color)) r.color = parent ? parent->color : OdCmRawColor(0xC3000007u);
  if (r.lineweight == -2) r.lineweight = parent ? parent->lineweight : -3;
  if (r.plotStyleKind == 1) {
    r.plotStyleKind = parent ? parent->plotStyleKind : 2;
    r.plotStyleId = parent ? parent->plotStyleId : nullptr;
  }
  if ((m_materialFlags & kGiMaterialByBlock) && parent) {
    r.material = parent->material;
    // The flags must describe the parent's material before the by-layer test further down reads
    // them.
    resolveMaterialState(r.material);
  }
  // The top byte tells where the transparency comes from: 1 takes the parent's, 0 takes the
  // layer's in the last step, and another value stays as it is.
  if ((r.transparency >> 24) == 1) r.transparency = parent ? parent->transparency : 0x020000FFu;
  if (isByLayerColor(r.color)) r.color = lt.color;
  // The lineweight steps feed each other, so their order counts. A top-level -2 has become -3
  // above, a -1 whose layer also says -1 becomes -3 here, and -3 ends as the context's default.
  if (r.lineweight == -1) r.lineweight = lt.lineweight == -1 ? -3 : lt.lineweight;
  if (r.lineweight == -3) r.lineweight = OdInt32(m_context->defaultLineweightSetting());
  r.linetype = resolvedLinetype(r.linetype, parent);
  if (r.plotStyleKind == 0) {
    r.plotStyleKind = lt.plotStyleKind;
    r.plotStyleId = lt.plotStyleId;
  }
  if (!(r.flags & kGiTraitsLayerFrozen) && !isLayerVisibleInView(m_currentLayer)) r.flags |= kGiTraitsLayerFrozen;
  if (m_materialFlags & kGiMaterialByLayer) r.material = lt.material;
  if ((r.transparency >> 24) == 0) r.transparency = lt.transparency;
}

// Resolves only when something has been marked changed, however many setters ran in between. The
// work is done on a copy because m_set has to keep its by-layer and by-block values for the next
// resolution under another layer or parent.
const OdGiEffectiveTraitsData& OdGiBaseVectorizer::effectiveTraits() {
  if (m_pending & kGiChangedAll) {
    m_effective = m_set;
    resolveEffectiveTraits(m_parentTraits, m_effective);
    // Cleared last, so that an exception during resolution leaves the work pending for the next
    // call.
    m_pending = 0;
  }
  return m_effective;
}

// Puts the per-pass state back to its start. The remembered layer, linetype and material ids are
// dropped, so records edited since the last pass are read anew. The layer taker is reset together
// with m_lastLayer, as the two must agree.
void OdGiBaseVectorizer::startViewPass() {
  m_modelToView->bindConveyorContext(this);
  m_linetyper->bindConveyorContext(this);
  m_linetyper->setDeviationObject(&m_modelToView->modelDeviation());
  m_byLayerLinetype = m_byBlockLinetype = m_plainLinetype = nullptr;
  m_lastLayer = nullptr;
  m_currentLayer = nullptr;
  m_layerTaker.reset();
  m_modeFlags |= 0xF;
  m_desc = nullptr;
  m_parentTraits = nullptr;
  m_lastMaterial = m_byLayerMaterial = m_byBlockMaterial = nullptr;
  m_materialFlags = 0;
  m_resetTraits = false;
  m_set = OdGiEffectiveTraitsData();
  markAllTraitsChanged();
  m_effective = m_set;
  // Asked once with null to learn whether the context filters at all. refusedByFilter() asks for a
  // single drawable only if it does.
  m_drawableFilter = m_context && m_context->acceptsDrawable(nullptr);
}

void OdGiBaseVectorizer::finishViewPass() {
  m_modelToView->bindConveyorContext(nullptr);
  m_linetyper->bindConveyorContext(nullptr);
  m_desc = nullptr;
  m_parentTraits = nullptr;
  m_materialTraits.clearRecords();
}

// Prepares the traits and lets the drawable set its own. Normally only the selection, section and
// draw flags are cleared, so a colour set by the previous drawable stays until it is changed.
// After a compound drawable m_resetTraits asks for a fresh record instead.
OdUInt32 OdGiBaseVectorizer::beginDrawable(const OdGiDrawable* drawable) {
  if (m_resetTraits) {
    m_resetTraits = false;
    m_set = OdGiEffectiveTraitsData();
    markAllTraitsChanged();
  } else {
    assignSectionable(false);
    assignSelectionOnly(false);
    assignSelectionFlags(0);
    assignDrawFlags(0);
  }
  return drawable->setDrawTraits(static_cast<OdGiSubEntityTraits*>(this));
}

bool OdGiBaseVectorizer::refusedByFilter(const OdGiDrawable* drawable) const {
  return m_drawableFilter && m_context && drawable && !m_context->acceptsDrawable(drawable);
}

bool OdGiBaseVectorizer::drawDrawable(OdUInt32 attributeFlags, const OdGiDrawable* drawable) {
  (void)attributeFlags;
  if (refusedByFilter(drawable)) return false;
  const bool answer = drawable->produceWorldGeometry(static_cast<OdGiWorldDraw*>(this));
  // Reported whatever the drawable answered, but not for one that the filter refused.
  drawableDrawn(drawable);
  return answer;
}

// Decides whether a drawable is entered at all, from the flags it returned and its effective
// layer. drawsUnder() later makes a separate test for each primitive.
bool OdGiBaseVectorizer::needsDrawing(OdUInt32 attributeFlags) {
  const OdGiEffectiveTraitsData& e = effectiveTraits();
  if ((attributeFlags & kGiAttrInvisible) && !(m_switches & kDrawInvisible)) return false;
  if (!(m_switches & kDrawFrozenLayers) && (e.flags & kGiTraitsLayerFrozen)) return false;
  if (m_switches & kDrawOffLayers) return true;
  const OdUInt32 dimensionLike = kGiAttrEntity | kGiAttrCompound | kGiAttrDimension;
  // On a layer that is off, a drawable still passes if it has one of these bits. Flags of 0x4 pass
  // under the usual mask 0x6 but not under 0x2, which applies to dimension-like drawables when
  // kDimensionSavedByFlag2 is set.
  const OdUInt32 saving =
      ((m_switches & kDimensionSavedByFlag2) && (attributeFlags & dimensionLike) == dimensionLike) ? 0x2u : 0x6u;
  if (!(attributeFlags & saving) && (e.flags & kGiTraitsLayerOff)) return false;
  return true;
}

// Tested for each primitive because a drawable can switch to another layer in the middle of its
// drawing, after needsDrawing() has judged it.
bool OdGiBaseVectorizer::drawsUnder() {
  // Geometry that is there only to be picked is not drawn: nothing here picks.
  if (m_set.selectionWord & 0x100) return false;
  const OdGiEffectiveTraitsData& e = effectiveTraits();
  if (!(m_switches & kDrawOffLayers) && (e.flags & kGiTraitsLayerOff)) return false;
  if (!(m_switches & kDrawFrozenLayers) && (e.flags & kGiTraitsLayerFrozen)) return false;
  return true;
}

void OdGiBaseVectorizer::drawNestedDrawable(const OdGiDrawable* drawable) {
  if (!drawable || static_cast<const OdGiCommonDraw*>(this)->isAbortRequested()) return;
  // Nothing inside could become visible, so the whole subtree is skipped before the budget is
  // charged.
  if (m_modelToView->clipsEverything()) return;
  if (m_nestingDepth >= kMaxNesting) return;
  const OdGiExpansionBudget::Item item;
  if (!OdGiExpansionBudget::spendCurrent()) {
    // The drawing expands into more than its budget: the rest of it is not drawn.
    m_abortRequested = true;
    return;
  }
  // Counts the nesting through its destructor, so the depth also falls again when a drawable
  // throws.
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(v) { ++d; }
    ~Depth() { --d; }
  } depth(m_nestingDepth);

  OdGiDrawableDesc* parentDesc = m_desc;
  OdGiLocalDrawableDesc desc(m_desc);
  desc.objectId = drawable->objectIdentity();
  desc.drawable = drawable;
  // The parent's descriptor gets the marker before the child changes it, so a path through the
  // parent shows the part that led here.
  if (parentDesc) static_cast<OdGiLocalDrawableDesc*>(parentDesc)->m_marker = m_marker;

  const OdUInt32 savedAttributeSwitch = m_switches & kAttributesFollow;
  // In the attribute phase each drawable takes the next marker and keeps it past its drawing, so
  // that the following one is numbered after it and a pick tells the attributes apart.
  if (m_switches & kAttributesFollow) {
    m_previousMarker = m_marker;
    ++m_marker;
  }
  // Taken after the step above, so that the step survives the restore at the end: from marker 4,
  // one attribute draws under 5 and leaves 5, and the next draws under 6. Outside that phase it
  // simply undoes marker changes made by the contents.
  const OdInt32 savedMarker = m_marker;

  OdUInt32 flags = 0;
  if (parentDesc && (parentDesc->attributeFlags & kGiAttrCompound)) {
    // Contents of a compound drawable: resolve against the parent's effective traits.
    OdGiEffectiveTraitsData local = m_set;
    const OdGiEffectiveTraitsData* oldParent = m_parentTraits;
    // The contents write to the same m_set as the parent. Without these copies the parent would go
    // on drawing with the traits of its last child.
    const OdGiEffectiveTraitsData savedSet = m_set;
    const OdGiEffectiveTraitsData savedEffective = m_effective;
    resolveEffectiveTraits(oldParent, local);
    // The contents now resolve by-block values against this local record. Both ways out of this
    // block put the old pointer back before the record goes out of scope.
    m_parentTraits = &local;
    markAllTraitsChanged();
    try {
      flags = beginDrawable(drawable);
      m_lastAttributeFlags = flags;
      desc.attributeFlags = flags;
      if (needsDrawing(flags)) {
        const OdUInt32 dimensionLike = kGiAttrEntity | kGiAttrCompound | kGiAttrDimension;
        const bool inDimension = (parentDesc->attributeFlags & dimensionLike) == dimensionLike;
        const OdUInt32 before = m_switches;
        if (inDimension) m_switches |= kInDimension;
        drawDrawable(flags, drawable);
        // Restores the dimension bit alone and leaves other switches that the drawing changed as
        // they are.
        m_switches = (m_switches & ~kInDimension) | (before & kInDimension);
      }
    } catch (...) {
      m_effective = savedEffective;
      m_set = savedSet;
      m_parentTraits = oldParent;
      markAllTraitsChanged();
      throw;
    }
    markAllTraitsChanged();
    m_effective = savedEffective;
    m_set = savedSet;
    m_parentTraits = oldParent;
  } else {
    // No new parent level is opened: by-block values go on resolving against m_parentTraits, and
    // what this drawable sets stays in m_set for the next one.
    flags = beginDrawable(drawable);
    m_lastAttributeFlags = flags;
    desc.attributeFlags = flags;
    const OdUInt32 kind = drawable->drawableKind();
    // Drawables of these four kinds are entered even if needsDrawing() says no; their primitives
    // still have to pass drawsUnder().
    if (needsDrawing(flags) || kind == 1 || kind == 2 || kind == 3 || kind == 10) drawDrawable(flags, drawable);
  }
  // Read before this drawable's own flags are stored. If contents were drawn meanwhile, the field
  // holds the flags of the last of them. A compound one makes the next beginDrawable() start from
  // a fresh record.
  if (m_lastAttributeFlags & kGiAttrCompound) m_resetTraits = true;
  m_lastAttributeFlags = flags;
  if ((flags & kGiAttrPropagate) && parentDesc) parentDesc->attributeFlags |= kGiAttrPropagate;
  m_marker = savedMarker;
  m_switches = (m_switches & ~kAttributesFollow) | savedAttributeSwitch;
}

// Records the traits that a child of the current drawable would start from, for use later through
// NestedTraitsScope. It refuses during the attribute phase and within dimensions, where drawing
// also depends on switches that the record does not hold.
bool OdGiBaseVectorizer::captureNestedTraits(NestedTraits& out) {
  if (m_switches & (kAttributesFollow | kInDimension)) return false;
  const OdUInt32 dimensionLike = kGiAttrEntity | kGiAttrCompound | kGiAttrDimension;
  if (m_desc && (m_desc->attributeFlags & dimensionLike) == dimensionLike) return false;
  out.set = m_set;
  out.marker = m_marker;
  if (m_desc && (m_desc->attributeFlags & kGiAttrCompound)) {
    // As drawNestedDrawable resolves the contents of a compound drawable.
    out.parent = m_set;
    resolveEffectiveTraits(m_parentTraits, out.parent);
    out.hasParent = true;
  } else {
    out.hasParent = m_parentTraits != nullptr;
    // Copied by value, because m_parentTraits may point to a local record of a
    // drawNestedDrawable() call that is still running.
    if (m_parentTraits) out.parent = *m_parentTraits;
  }
  return true;
}

// Installs recorded traits for the life of the scope and keeps the present ones. The record must
// outlive the scope, since m_parentTraits points into it.
OdGiBaseVectorizer::NestedTraitsScope::NestedTraitsScope(OdGiBaseVectorizer& v, const NestedTraits& traits)
    : m_v(v), m_set(v.m_set), m_parent(v.m_parentTraits), m_reset(v.m_resetTraits), m_marker(v.m_marker) {
  v.m_set = traits.set;
  v.m_parentTraits = traits.hasParent ? &traits.parent : nullptr;
  // A pending reset would make beginDrawable() discard the traits just installed.
  v.m_resetTraits = false;
  v.m_marker = traits.marker;
  v.markAllTraitsChanged();
}

OdGiBaseVectorizer::NestedTraitsScope::~NestedTraitsScope() {
  m_v.m_set = m_set;
  m_v.m_parentTraits = m_parent;
  m_v.m_resetTraits = m_reset;
  m_v.m_marker = m_marker;
  // m_effective still belongs to the recorded traits, so it has to be resolved again from the
  // restored ones.
  m_v.markAllTraitsChanged();
}

// From here on assignSelectionMarker() is ignored and drawNestedDrawable() hands out the markers
// itself. The drawNestedDrawable() call in which the switch is set puts it back at its end.
void OdGiBaseVectorizer::markAttributesFollow() {
  m_switches |= kAttributesFollow;
  if (m_marker == 0) m_previousMarker = 0;
}

// ---- traits setters

void OdGiBaseVectorizer::assignColorIndex(OdUInt16 index) {
  // Indices 0 to 257 are accepted, which includes 0 for by-block and 256 for by-layer.
  if (index > 257) throw OdError(eInvalidInput);
  // For a true colour the low bits are channels and not an index, so an apparent match there must
  // not count as unchanged.
  if (m_set.color.colorMethod() != OdCmRawColor::kTrueColor && OdUInt16(m_set.color.colorIndex()) == index) return;
  markTraitsChanged(kGiChangedColor, true);
  OdUInt32 word = m_set.color.rawValue();
  OdCmRawColor::setColorIndex(word, OdInt16(index));
  m_set.color = OdCmRawColor(word);
}

OdUInt16 OdGiBaseVectorizer::currentColorIndex() const { return OdUInt16(m_set.color.colorIndex()); }

void OdGiBaseVectorizer::assignTrueColor(const OdCmRawColor& color) {
  // The raw words are compared, so the same colour expressed by another method counts as a change.
  // As in the other setters, the change is marked before m_set is written.
  if (m_set.color.rawValue() == color.rawValue()) return;
  markTraitsChanged(kGiChangedColor, true);
  m_set.color = color;
}

// clang-format off
#define RASTOVA_TRAITS_SETTER(Name, Type, Field, Bit) \
  void OdGiBaseVectorizer::Name(Type value) {         \
    if (m_set.Field == value) return;                 \
    markTraitsChanged(Bit, true);                     \
    m_set.Field = value;                              \
  }
// clang-format on
RASTOVA_TRAITS_SETTER(assignLayer, OdDbIdStub*, layer, kGiChangedLayer)
RASTOVA_TRAITS_SETTER(assignLinetype, OdDbIdStub*, linetype, kGiChangedLinetype)
RASTOVA_TRAITS_SETTER(assignFillMode, OdInt32, fillType, kGiChangedFillType)
RASTOVA_TRAITS_SETTER(assignLineWeight, int, lineweight, kGiChangedLineweight)
RASTOVA_TRAITS_SETTER(assignLinetypeScale, double, linetypeScale, kGiChangedLinetypeScale)
RASTOVA_TRAITS_SETTER(assignThickness, double, thickness, kGiChangedThickness)
RASTOVA_TRAITS_SETTER(assignMaterial, OdDbIdStub*, material, kGiChangedMaterial)
RASTOVA_TRAITS_SETTER(assignVisualStyle, OdDbIdStub*, visualStyle, kGiChangedVisualStyle)
RASTOVA_TRAITS_SETTER(assignTransparency, OdUInt32, transparency, kGiChangedTransparency)
RASTOVA_TRAITS_SETTER(assignShadowMode, OdUInt32, shadowFlags, kGiChangedShadowFlags)
#undef RASTOVA_TRAITS_SETTER

void OdGiBaseVectorizer::assignPlotStyle(OdUInt32 kind, OdDbIdStub* id) {
  if (m_set.plotStyleKind == kind && m_set.plotStyleId == id) return;
  markTraitsChanged(kGiChangedPlotStyle, true);
  m_set.plotStyleKind = kind;
  m_set.plotStyleId = id;
}

void OdGiBaseVectorizer::assignMapper(const OdGiMapper* mapper) {
  const bool present = mapper != nullptr;
  // The mapper's contents are compared only when one is present; going from none to none is no
  // change.
  if ((m_set.mapperPresent != 0) == present && (!present || m_set.mapper == *mapper)) return;
  markTraitsChanged(kGiChangedMapper, true);
  m_set.mapperPresent = present ? 1 : 0;
  // Removing the mapper also puts a default one in its place, so no values of the old one remain
  // in the record.
  m_set.mapper = present ? *mapper : OdGiMapper();
}

void OdGiBaseVectorizer::assignDrawFlags(OdUInt32 flags) {
  // A difference in bits 0x10000 and 0x80000 alone is stored without being marked. When pushClip()
  // turns 0x40000 into 0xC0000, for instance, only 0x80000 differs and nothing has to be resolved
  // again.
  if ((m_set.drawFlags ^ flags) & ~0x90000u) markTraitsChanged(kGiChangedDrawFlags, true);
  m_set.drawFlags = flags;
}

void OdGiBaseVectorizer::assignSelectionOnly(bool on) {
  if (((m_set.selectionWord & 0x100) != 0) == on) return;
  markTraitsChanged(kGiChangedSelectionOnly, true);
  // The test above has shown that the bit differs, so flipping it gives the wanted state and
  // leaves the rest of the word alone.
  m_set.selectionWord ^= 0x100;
}

void OdGiBaseVectorizer::assignSectionable(bool on) {
  if (((m_set.selectionWord & 0x200) != 0) == on) return;
  markTraitsChanged(kGiChangedSectionable, true);
  m_set.selectionWord ^= 0x200;
}

void OdGiBaseVectorizer::assignSelectionFlags(OdUInt8 flags) {
  if ((m_set.selectionWord & 0xFF) == flags) return;
  markTraitsChanged(kGiChangedSelectionFlags, true);
  // Only the low byte is replaced: a word of 0x201 with flags 5 becomes 0x205.
  m_set.selectionWord = (m_set.selectionWord & ~0xFFu) | flags;
}

// Keeps the current marker and the one before it. Going from 3 to 7 gives previous 3, current 7
// and a notice; setting 7 again makes both 7 and sends none. In the attribute phase the call is
// ignored, so that an object cannot disturb the numbering of drawNestedDrawable().
void OdGiBaseVectorizer::assignSelectionMarker(OdInt32 marker) {
  if (m_switches & kAttributesFollow) return;
  if (marker == m_marker) {
    m_previousMarker = marker;
    return;
  }
  m_previousMarker = m_marker;
  m_marker = marker;
  selectionMarkerChanged();
}

void OdGiBaseVectorizer::clearLinetypeCache() { m_linetyper->clearCache(); }
