/*
 * Stands between a block reference and the vectorizer while the reference draws itself, and sorts
 * what arrives into three streams. The reference's own geometry is recorded into chunks, a nested
 * block table record is diverted to the reference node, and attributes become nodes of their own.
 * The bits of m_mode say which stream is active and decide whether a geometry call passes or is
 * dropped. Recording is paused around each block and ends for good when attributes begin;
 * finishRecording then hands the collected chunks, layers and awareness to the caller.
 */
#include "gs/cache/OdGsBlockReferenceDraw.h"

#include <algorithm>

#include "gs/cache/OdGsBlockReferenceNode.h"
#include "gs/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// A drawable nested in the reference: the block table record is told apart by its container
// flag and diverted to the node; anything else draws into the vectorizer as usual.
class GsDrawableNested : public OdGsDrawableWrapper {
 public:
  // The cell number is taken at construction, before afterNested counts this block draw, so the
  // first block drawn belongs to cell 0.
  GsDrawableNested(const OdGiDrawable* held, WorldDrawBlockRef& draw)
      : OdGsDrawableWrapper(held), m_draw(draw), m_cell(draw.blockDrawCount()) {}
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    const OdUInt32 flags = m_held->setDrawTraits(traits);
    // The decision falls while traits are being set, which has to come before the geometry call:
    // produceWorldGeometryImpl only reads the mode. Either the container flag or the accessor's
    // answer is enough.
    if (traits && ((flags & kGiAttrContainer) || m_draw.isBlockTableRecord(m_held))) m_draw.divertBlock();
    return flags;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (!m_draw.isBlockDiverted()) return m_held->produceWorldGeometry(draw);
    OdGsBlockReferenceNode& node = m_draw.node();
    // The block node must exist before its contents are regenerated. The answer true reports the
    // drawing as complete, so that no viewport drawing is needed.
    node.ensureBlockNode(m_held);
    node.regenerateBlockContents(m_draw.context(), m_held, m_cell);
    return true;
  }
  // Only what is no attribute draws here: an attribute that draws per viewport becomes an
  // attribute node of the reference once the vectorizer returns.
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override {
    if (m_draw.isBlockDiverted()) return;
    // The answer is kept for drawNestedDrawable, which reads it after the vectorizer returns; the
    // member is mutable because this method is const.
    m_attribute = m_draw.isAttribute(m_held);
    if (!m_attribute) m_held->produceViewportGeometry(draw);
  }
  bool isAttribute() const { return m_attribute; }

 private:
  WorldDrawBlockRef& m_draw;
  int m_cell;
  mutable bool m_attribute = false;
};

}  // namespace

const OdGiDrawable* OdGsDrawableWrapper::unwrapped(const OdGiDrawable* drawable) {
  // Nesting of wrappers is bounded by the chain of drawables being drawn.
  for (int depth = 0; drawable && depth < 16; ++depth) {
    // Each pass peels off one wrapper. A plain drawable comes back unchanged on the first pass,
    // and null comes back as null.
    const auto* wrapper = dynamic_cast<const OdGsDrawableWrapper*>(drawable);
    if (!wrapper) break;
    drawable = wrapper->held();
  }
  return drawable;
}

WorldDrawBlockRef::WorldDrawBlockRef(OdGsRegenContext& context, OdGsBlockReferenceNode& node)
    : m_context(context), m_node(node), m_v(context.vectorizer), m_draw(context.vectorizer) {}

WorldDrawBlockRef::~WorldDrawBlockRef() = default;

OdRxObject* WorldDrawBlockRef::queryInterface(const OdRxClass* asked) const {
  auto* self = const_cast<WorldDrawBlockRef*>(this);
  // The object serves as both the draw and the geometry interface, so the cast has to pick the
  // base that matches the class asked for.
  if (asked == OdGiWorldGeometry::desc() || asked == OdGiGeometry::desc()) return static_cast<OdGiWorldGeometry*>(self);
  if (asked == OdGiWorldDraw::desc() || asked == OdGiCommonDraw::desc()) return static_cast<OdGiWorldDraw*>(self);
  return OdGiWorldDraw::queryInterface(asked);
}

// After a stop the drawable sees an abort request, which lets it end its loop over the remaining
// cells early.
bool WorldDrawBlockRef::isAbortRequested() const { return (m_mode & kStop) != 0 || m_draw.isAbortRequested(); }

bool WorldDrawBlockRef::ownGeometryAllowed() {
  // Geometry arriving while the block is diverted, in the attribute phase or after a stop is dropped.
  return (m_mode & ~OdUInt32(kRecordingOwn)) == 0;
}

// Closes the current recording and appends its chunks and layers behind the earlier ones, which
// keeps the drawing order. Without an open recording it does nothing, so repeated calls do no
// harm.
void WorldDrawBlockRef::pauseOwn() {
  if (!m_v.isRecording()) return;
  std::vector<OdGsMetafileChain> part;
  std::vector<OdDbIdStub*> layers;
  m_v.endRecording(part, layers);
  m_chunks.insert(m_chunks.end(), part.begin(), part.end());
  m_layers.insert(m_layers.end(), layers.begin(), layers.end());
  // Awareness is collected and then reset, so that what the vectorizer gathers next, such as for
  // the block's content, is not counted as the reference's own.
  m_awareness |= m_v.awareness();
  m_v.resetAwareness();
  if (OdGsBlockReferenceNode::Drawing* d = m_node.currentDrawing())
    d->lineweightIndex = std::max(d->lineweightIndex, m_v.recordedLineweightIndex());
}

void WorldDrawBlockRef::resumeOwn() {
  // No new recording starts once attributes have begun or a stop was set; from then on the
  // reference has no geometry of its own to record.
  if (m_v.isRecording() || (m_mode & (kAttributePhase | kStop))) return;
  m_v.resetAwareness();
  m_v.beginRecording();
}

void WorldDrawBlockRef::stackMatrix(const OdGeMatrix3d& xform) {
  m_v.stackMatrix(xform);
  // The node is told of the reference's transforms as well as the vectorizer. Those pushed during
  // the attribute phase concern attributes only and are not reported to it.
  if (!(m_mode & kAttributePhase)) m_node.noteStackedMatrix(xform);
}

void WorldDrawBlockRef::stackMatrixFromNormal(const OdGeVector3d& normal) {
  // Goes through stackMatrix and not straight to the vectorizer, so that the node learns of this
  // transform too.
  stackMatrix(OdGeMatrix3d::normalFrameToWorld(normal));
}

void WorldDrawBlockRef::drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
  // The geometry calls from here on share one pattern: the arguments go to the vectorizer
  // unchanged, or the call is dropped without notice. A new geometry call needs the same test, or
  // its output would end up in the block's or an attribute's drawing.
  if (ownGeometryAllowed()) m_v.drawCircleBy3Points(a, b, c);
}
void WorldDrawBlockRef::drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) {
  if (ownGeometryAllowed()) m_v.drawCircleByCenter(center, radius, normal);
}
void WorldDrawBlockRef::drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                                         OdInt32 kind) {
  if (ownGeometryAllowed()) m_v.drawArcBy3Points(a, b, c, kind);
}
void WorldDrawBlockRef::drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                        const OdGeVector3d& start, double sweep, OdInt32 kind) {
  if (ownGeometryAllowed()) m_v.drawArcByCenter(center, radius, normal, start, sweep, kind);
}
void WorldDrawBlockRef::drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                           OdInt32 marker) {
  if (ownGeometryAllowed()) m_v.drawPolylinePoints(count, points, normal, marker);
}
void WorldDrawBlockRef::drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) {
  if (ownGeometryAllowed()) m_v.drawPolygonPoints(count, points);
}
void WorldDrawBlockRef::drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 from, OdUInt32 count) {
  if (ownGeometryAllowed()) m_v.drawLwPolyline(polyline, from, count);
}
void WorldDrawBlockRef::drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                     const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* data) {
  if (ownGeometryAllowed()) m_v.drawMeshGrid(rows, columns, vertices, edges, faces, data);
}
void WorldDrawBlockRef::drawShellFaces(OdInt32 count, const OdGePoint3d* vertices, OdInt32 size, const OdInt32* faces,
                                       const OdGiEdgeData* edges, const OdGiFaceData* faceData,
                                       const OdGiVertexData* data) {
  if (ownGeometryAllowed()) m_v.drawShellFaces(count, vertices, size, faces, edges, faceData, data);
}
void WorldDrawBlockRef::drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                       const OdGeVector3d& direction, const OdChar* text, OdInt32 length, bool raw,
                                       const OdGiTextStyle* style) {
  if (ownGeometryAllowed()) m_v.drawTextStyled(position, normal, direction, text, length, raw, style);
}
void WorldDrawBlockRef::drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                       const OdGeVector3d& direction, double height, double width, double oblique,
                                       const OdChar* text) {
  if (ownGeometryAllowed()) m_v.drawTextScaled(position, normal, direction, height, width, oblique, text);
}
void WorldDrawBlockRef::drawInfiniteLine(const OdGePoint3d& a, const OdGePoint3d& b) {
  if (ownGeometryAllowed()) m_v.drawInfiniteLine(a, b);
}
void WorldDrawBlockRef::drawRayLine(const OdGePoint3d& a, const OdGePoint3d& b) {
  if (ownGeometryAllowed()) m_v.drawRayLine(a, b);
}
void WorldDrawBlockRef::drawNurbsCurve(const OdGeNurbCurve3d& curve) {
  if (ownGeometryAllowed()) m_v.drawNurbsCurve(curve);
}
void WorldDrawBlockRef::drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* ends, OdInt32 kind) {
  if (ownGeometryAllowed()) m_v.drawEllipticalArc(arc, ends, kind);
}
void WorldDrawBlockRef::drawLineInWorldCoords(const OdGePoint3d* points) {
  if (ownGeometryAllowed()) m_v.drawLineInWorldCoords(points);
}
void WorldDrawBlockRef::stackClipOutlineWithInverse(const OdGiClipBoundary& boundary,
                                                    const OdGiAbstractClipBoundary* extra) {
  if (ownGeometryAllowed()) m_v.stackClipOutlineWithInverse(boundary, extra);
}
void WorldDrawBlockRef::stackClipOutline(const OdGiClipBoundary& boundary) {
  if (ownGeometryAllowed()) m_v.stackClipOutline(boundary);
}
void WorldDrawBlockRef::declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) {
  // Stricter than ownGeometryAllowed: the box passes only when no mode bit is set, not even
  // kRecordingOwn.
  if (m_mode == 0) m_v.declareDrawableBox(minPoint, maxPoint);
}

bool WorldDrawBlockRef::isBlockTableRecord(const OdGiDrawable* drawable) const {
  // The accessor stub answers false for every kind, so in a model that still holds it only the
  // container flag can divert a block.
  return m_context.model.entityAccessor().isOfKind(drawable, OdGiIndirectEntityAccessor::kBlockTableRecord);
}

bool WorldDrawBlockRef::isAttribute(const OdGiDrawable* drawable) const {
  // With the accessor stub no drawable counts as an attribute, and one that draws per viewport
  // goes into the reference's own recording.
  return m_context.model.entityAccessor().isOfKind(drawable, OdGiIndirectEntityAccessor::kAttribute);
}

void WorldDrawBlockRef::divertBlock() {
  // The own recording is closed before the content is drawn, so that none of the content lands in
  // it.
  pauseOwn();
  m_mode |= kBlockDiverted;
}

void WorldDrawBlockRef::afterNested() {
  // Nothing to do for a nested drawable that was no block: it drew into the recording that is
  // still open.
  if (!(m_mode & kBlockDiverted)) return;
  m_mode &= ~OdUInt32(kBlockDiverted);
  // One marker, at the place of the first block draw: every cell's content is played there.
  if (!m_markerPlaced) {
    OdGsMetafileChain marker;
    marker.layer = m_node.currentDrawing() ? m_node.currentDrawing()->traits.layer : nullptr;
    marker.metafile = OdGsNestedMetafile::createObject();
    m_chunks.push_back(marker);
    m_markerPlaced = true;
  }
  ++m_blockDraws;
  resumeOwn();
}

void WorldDrawBlockRef::drawNestedDrawable(const OdGiDrawable* drawable) {
  if (!drawable) return;
  // Once the attribute phase is open, each nested drawable is taken for an attribute without
  // asking for its kind.
  if (m_mode & kAttributePhase) {
    drawAttribute(drawable);
    return;
  }
  OdStaticRxObject<GsDrawableNested> nested(drawable, *this);
  try {
    m_v.drawNestedDrawable(&nested);
  } catch (...) {
    // Without this, a failure inside the block would leave the diversion on, and the reference's
    // later geometry would be dropped.
    m_mode &= ~OdUInt32(kBlockDiverted);
    throw;
  }
  // The attribute flag is set only by the viewport drawing, so an attribute that drew fully in
  // world terms stays in the reference's own recording and does not open the attribute phase.
  if (isBlockDiverted() || !nested.isAttribute()) {
    afterNested();
    return;
  }
  // An attribute that fell back to its viewport drawing opens the attribute phase.
  markAttributesFollow();
  drawAttribute(drawable);
}

void WorldDrawBlockRef::markAttributesFollow() {
  // Runs once per drawing; a second call would otherwise set the position and cell counters back
  // in the middle of the attributes.
  if (m_mode & kAttributePhase) return;
  pauseOwn();
  m_mode |= kAttributePhase;
  m_attributePosition = 1;
  m_attributeCell = 0;
  m_node.finishGrid();
  m_v.markAttributesFollow();
}

// Finds the cell borders by watching for the first attribute to come round again. For attributes A
// and B over two cells, the calls A, B, A, B get position and cell (1, 0), (2, 0), (1, 1), (2, 1).
// Database-resident attributes are matched by id, since the same one may arrive as a different
// object; others are matched by address.
void WorldDrawBlockRef::drawAttribute(const OdGiDrawable* drawable) {
  const bool again =
      m_firstAttribute && (drawable->isDatabaseResident() ? drawable->objectIdentity() == m_firstAttributeId
                                                          : drawable == m_firstAttribute);
  if (!m_firstAttribute) {
    m_firstAttribute = drawable;
    m_firstAttributeId = drawable->isDatabaseResident() ? drawable->objectIdentity() : nullptr;
  } else if (again) {
    // The next cell's attributes start: a multi-insert that plays one cell for all stops here.
    if (m_node.stopsAtAttributesOf(drawable)) {
      // The stop bit makes isAbortRequested answer true and keeps resumeOwn from recording again.
      m_mode |= kStop;
      return;
    }
    ++m_attributeCell;
    m_attributePosition = 1;
  }
  const int position = m_attributePosition;
  OdGsEntityNode* node = m_node.attributeNodeFor(drawable, position, m_attributeCell);
  // The position advances even when no node came back, so the attributes that follow keep their
  // numbers.
  ++m_attributePosition;
  if (!node) return;
  // A context of its own keeps this attribute's awareness and extents apart, so that they can be
  // added to the content fields of the drawing and not to the reference's own awareness.
  OdGsRegenContext step(m_v, m_context.view, m_context.model, m_context.viewIndex, m_context.root);
  step.changedMask = m_context.changedMask;
  m_node.regenerateAttribute(step, node, position);
  if (OdGsBlockReferenceNode::Drawing* d = m_node.currentDrawing()) {
    d->contentAwareness |= step.awareness;
    // Only a non-empty box is merged, as an attribute that drew nothing has no extents to add.
    if (step.extents.isNonEmpty()) d->contentExtents.includeExtents(step.extents);
    d->lineweightIndex = std::max(d->lineweightIndex, node->lineweightIndex());
    const OdGsEntityNode::MetafilePtr m = node->metafileForView(m_context.viewIndex);
    if (m) d->contentLayers.insert(d->contentLayers.end(), m->layers.begin(), m->layers.end());
  }
}

void WorldDrawBlockRef::finishRecording(std::vector<OdGsMetafileChain>& chunks, std::vector<OdDbIdStub*>& layers,
                                        OdUInt32& awareness) {
  pauseOwn();
  // Picks up bits the vectorizer gathered while no recording was open, for pauseOwn then returns
  // early and collects nothing.
  m_awareness |= m_v.awareness();
  // markAttributesFollow may already have called finishGrid for this drawing, so it has to bear a
  // second call.
  m_node.finishGrid();
  // Attributes are played where the content goes: a reference that drew no block (an unresolved
  // external reference) plays them after its own geometry.
  if (!m_markerPlaced) {
    OdGsMetafileChain marker;
    marker.metafile = OdGsNestedMetafile::createObject();
    m_chunks.push_back(marker);
    m_markerPlaced = true;
  }
  // The caller's vectors are replaced, not extended: whatever they held is swapped in here and
  // cleared below. The awareness is likewise overwritten.
  chunks.swap(m_chunks);
  layers.swap(m_layers);
  awareness = m_awareness;
  m_chunks.clear();
  m_layers.clear();
}
