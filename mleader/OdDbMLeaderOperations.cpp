// What the rest of the system reads and changes of a multileader: its properties, its roots, lines
// and vertices, moving it, taking a style's values, the effective style, class defaults and audit.

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderContextData.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "mleader/OdDbMLeaderStyle.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/errors/OdError.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/mtext/OdDbMText.h"

namespace {

OdDbMLeaderImpl* operationsImpl(const OdDbMLeader* entity) { return OdDbMLeaderImpl::getImpl(entity); }

// The context that currentContextData picks for the entity, handed out by reference. The readers,
// assignVertex and assignRootLandingDistance look things up here, while moveMLeader and
// currentScaleBlock ask contextForCurrentScale, so a change to either selection affects different
// callers.
const OdDbMLeaderAnnotContextImpl& inForce(const OdDbMLeader* entity) {
  return *operationsImpl(entity)->currentContextData(entity, nullptr);
}

// Lines by line index across the roots in stored order, the first match winning.
MLeaderLine* findLine(const OdDbMLeaderAnnotContextImpl& c, OdInt32 lineIndex) {
  // The const_cast lets one lookup serve both readers and writers: assignVertex changes the vertex
  // through the pointer returned here. The pointer refers to an element inside the root's line
  // array, so it must not be kept across a change to the roots or lines.
  for (MLeaderRoot& root : const_cast<OdDbMLeaderAnnotContextImpl&>(c).m_roots)
    for (MLeaderLine& line : root.lines)
      if (line.lineIndex == lineIndex) return &line;
  return nullptr;
}

// Matches the stored index of a root, not its position in the array; with roots indexed 0 and 3,
// asking for 3 gives the second one. Null means no such root, and callers differ on that: the
// getters throw, while assignRootLandingDistance does nothing.
MLeaderRoot* findRoot(const OdDbMLeaderAnnotContextImpl& c, OdInt32 rootIndex) {
  for (MLeaderRoot& root : const_cast<OdDbMLeaderAnnotContextImpl&>(c).m_roots)
    if (root.index == rootIndex) return &root;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Contexts

OdDbMLeaderAnnotContextImpl* OdDbMLeaderImpl::contextForCurrentScale(const OdDbMLeader* entity,
                                                                     const OdRxObject* data) const {
  (void)entity;
  // Without annotation scaling the entity has one context, so the data argument is ignored. With
  // scaling on, null data gives a null context that the caller must handle, and data of another
  // class throws instead of being misread.
  if (!m_enableAnnotationScale) return &m_context;
  if (!data) return nullptr;
  const auto* record = dynamic_cast<const OdDbMLeaderObjectContextData*>(data);
  if (!record) throw OdError_NotThatKindOfClass(data->classDescriptor(), OdDbMLeaderObjectContextData::desc());
  return &const_cast<OdDbMLeaderObjectContextData*>(record)->context();
}

// Unlike the overload above, this one does not return null: scaling switched off, a missing store
// and a missing record for the current scale all fall back to m_context. That is why moveMLeader
// can dereference the result directly.
OdDbMLeaderAnnotContextImpl* OdDbMLeaderImpl::contextForCurrentScale(const OdDbMLeader* entity) const {
  if (!m_enableAnnotationScale || !contextDataStore()) return &m_context;
  const OdRxObjectPtr data = OdDbContextDataStore::currentScaleData(this, entity);
  return data.isNull() ? &m_context : contextForCurrentScale(entity, data.get());
}

// Finds the two ends of the content at which leaders can join, with fetchConnectionPointFor
// choosing between them. Block content uses its box, text its measured width, and an entity with
// neither uses its first root. If nothing applies, both points stay at the origin.
void OdDbMLeaderImpl::contentConnectionSpan(const OdDbMLeader* entity, const OdDbMLeaderAnnotContextImpl& c,
                                            OdGePoint3d& left, OdGePoint3d& right) const {
  left = right = OdGePoint3d();
  if (m_contentType == kMLeaderBlockContent) {
    const MLContent_Block* content = c.blockContent();
    OdGeExtents3d e;
    // When no extents can be had, the box shrinks to a single point, so the half width below is
    // zero and both ends fall together.
    if (!content || !odmleader::contentBlockExtents(entity, c, e)) {
      const OdGePoint3d at = content ? content->m_location : OdGePoint3d();
      e = OdGeExtents3d(at, at);
    }
    // Half the box's width along world X. A box from x = 2 to x = 6 gives h = 2; with attachment
    // type 0 the centre is at x = 4 and the ends come out at x = 2 and x = 6, at the middle height
    // of the box.
    const double h = (e.maxPoint().x - e.minPoint().x) / 2.0;
    const OdGePoint3d centre = c.m_attachmentType == 0 ? e.minPoint() + (e.maxPoint() - e.minPoint()) * 0.5
                                                       : content->m_location + c.m_planeXAxis * h;
    left = centre - OdGeVector3d(h, 0.0, 0.0);
    right = centre + OdGeVector3d(h, 0.0, 0.0);
  } else if (m_contentType == kMLeaderMTextContent) {
    OdDbMTextPtr text = OdDbMLeaderImpl::makeContentMText(entity, c);
    if (text.isNull()) return;
    const OdGeVector3d x = text->xAxisDirection();
    // Normal cross reading direction gives the text's upward direction; for a normal of +Z and
    // text along +X that is +Y. It is made unit length because the attachment offsets are measured
    // along it.
    OdGeVector3d up = text->planeNormal().crossProduct(x);
    up.makeUnitLength();
    // The gap widens the span on both sides, and counts only while the landing is enabled. Text at
    // x = 10 with a measured width of 4 and a gap of 0.5 spans 9.5 to 14.5; with the landing off
    // it spans 10 to 14.
    const double gap = m_enableLanding ? c.m_landingGap : 0.0;
    const OdGePoint3d at = c.textContent()->m_location;
    left = at - x * gap;
    right = at + x * (text->measuredWidth() + gap);
    // For direction 0 each end is adjusted by its own attachment setting, so left and right may
    // end up at different heights. For other directions both ends stay level with the text
    // location.
    if (m_textAttachmentDirection == 0) {
      odmleader::attachmentOffset(text.get(), left, up, c.m_textLeftAttachment);
      odmleader::attachmentOffset(text.get(), right, up, c.m_textRightAttachment);
    }
  } else if (!c.m_roots.isEmpty()) {
    // With no content the span collapses to the far end of the first root's landing. Its length is
    // zero, so fetchConnectionPointFor returns this point for every direction.
    const MLeaderRoot& root = c.m_roots[0];
    left = right = root.connectionPoint + root.direction * root.landingDistance;
  }
}

// ---------------------------------------------------------------------------------------------------
// Properties

OdInt16 OdDbMLeader::fetchLeaderLineType() const {
  requireReadable();
  return operationsImpl(this)->m_leaderLineType;
}

OdCmColor OdDbMLeader::fetchLeaderLineColor() const {
  requireReadable();
  return operationsImpl(this)->m_leaderLineColor;
}

bool OdDbMLeader::hasDogleg() const {
  requireReadable();
  // The flag alone is not enough: an enabled dogleg of zero length is reported as none.
  // effectiveStyle applies the same test when it fills in the style's dogleg flag.
  return operationsImpl(this)->m_enableDogleg && operationsImpl(this)->m_landingLength > 0.0;
}

OdCmColor OdDbMLeader::fetchTextColor() const {
  requireReadable();
  return operationsImpl(this)->m_textColor;
}

OdInt16 OdDbMLeader::fetchTextAttachmentDirection() const {
  requireReadable();
  return operationsImpl(this)->m_textAttachmentDirection;
}

OdInt16 OdDbMLeader::fetchContentKind() const {
  requireReadable();
  return inForce(this).m_contentKind;
}

namespace {

// The block record of the current scale's context when the context in force holds block content too.
const MLContent_Block* currentScaleBlock(const OdDbMLeader* entity) {
  // Two contexts have to agree before a block record is used: the one in force and the one for the
  // current scale. A null result is a normal answer and tells the caller to use the entity's own
  // value.
  if (inForce(entity).m_contentKind != kMLeaderBlockContent) return nullptr;
  const OdDbMLeaderAnnotContextImpl& c = *operationsImpl(entity)->contextForCurrentScale(entity);
  return c.m_contentKind == kMLeaderBlockContent ? c.blockContent() : nullptr;
}

}  // namespace

// Colour, scale and rotation share one pattern: the value in the current scale's block record
// wins, and the member on the entity answers when currentScaleBlock gives null. effectiveStyle
// relies on this by calling these getters rather than reading the members.
OdCmColor OdDbMLeader::fetchBlockColor() const {
  requireReadable();
  const MLContent_Block* b = currentScaleBlock(this);
  return b ? b->m_color : operationsImpl(this)->m_blockColor;
}

OdGeScale3d OdDbMLeader::fetchBlockScale() const {
  requireReadable();
  const MLContent_Block* b = currentScaleBlock(this);
  return b ? b->m_scale : operationsImpl(this)->m_blockScale;
}

double OdDbMLeader::fetchBlockRotation() const {
  requireReadable();
  const MLContent_Block* b = currentScaleBlock(this);
  return b ? b->m_rotation : operationsImpl(this)->m_blockRotation;
}

// Throws when the context in force holds something other than text, or has no text record, so a
// caller should check fetchContentKind first.
OdGePoint3d OdDbMLeader::fetchTextLocation() const {
  requireReadable();
  const OdDbMLeaderAnnotContextImpl& c = inForce(this);
  const MLContent_Text* t = c.m_contentKind == kMLeaderMTextContent ? c.textContent() : nullptr;
  if (!t) throw OdError(eInvalidContextOfExecution);
  return t->m_location;
}

// Appends in stored order and does not clear the array, so an array that already holds two indexes
// and an entity with three roots end with five entries.
void OdDbMLeader::fetchLeaderRootIndexes(OdArray<OdInt32>& indexes) const {
  requireReadable();
  const OdDbMLeaderAnnotContextImpl& c = inForce(this);
  indexes.reserve(indexes.length() + c.m_roots.length());
  for (const MLeaderRoot& root : c.m_roots) indexes.append(root.index);
}

// Appends like fetchLeaderRootIndexes, but throws for an unknown root, so an empty addition means
// that the root exists and has no lines.
void OdDbMLeader::fetchLeaderLineIndexes(OdInt32 rootIndex, OdArray<OdInt32>& indexes) const {
  requireReadable();
  const MLeaderRoot* root = findRoot(inForce(this), rootIndex);
  if (!root) throw OdError(eInvalidIndex);
  indexes.reserve(indexes.length() + root->lines.length());
  for (const MLeaderLine& line : root->lines) indexes.append(line.lineIndex);
}

// A line with three stored vertices reports 4, which makes 0 to 3 the indexes fetchVertex accepts.
// An unknown line returns an error code here and leaves count untouched, whereas fetchVertex
// throws.
OdResult OdDbMLeader::fetchVertexCount(OdInt32 lineIndex, OdInt32& count) const {
  requireReadable();
  const MLeaderLine* line = findLine(inForce(this), lineIndex);
  if (!line) return eInvalidIndex;
  // The root's connection point counts as the last vertex.
  count = OdInt32(line->vertices.length()) + 1;
  return eOk;
}

OdResult OdDbMLeader::fetchVertex(OdInt32 lineIndex, OdInt32 vertexIndex, OdGePoint3d& point) const {
  requireReadable();
  const OdDbMLeaderAnnotContextImpl& c = inForce(this);
  const MLeaderLine* line = findLine(c, lineIndex);
  if (!line) throw OdError_InvalidIndex();
  const OdInt32 n = OdInt32(line->vertices.length());
  // An index equal to n is allowed, since it stands for the root's connection point. With three
  // stored vertices, 0 to 2 read the array, 3 goes on to the root, and -1 or 4 throws.
  if (vertexIndex < 0 || vertexIndex > n) throw OdError(eInvalidVertexIndex);
  if (vertexIndex < n) {
    point = line->vertices[vertexIndex];
    return eOk;
  }
  // A line whose root is gone has no last vertex to give.
  const MLeaderRoot* root = findRoot(c, line->rootIndex);
  if (!root) throw OdError(eInvalidVertexIndex);
  point = root->connectionPoint;
  // The end point is pushed along the root's direction by this line's own extension, so lines
  // sharing a root can report different last vertices. This tests the flag alone, not the landing
  // length that hasDogleg also requires.
  if (operationsImpl(this)->m_enableDogleg) point += root->direction * line->endExtension;
  return eOk;
}

OdResult OdDbMLeader::fetchRootDirection(OdInt32 rootIndex, OdGeVector3d& direction) const {
  requireReadable();
  const MLeaderRoot* root = findRoot(inForce(this), rootIndex);
  if (!root) throw OdError(eInvalidIndex);
  direction = root->direction;
  return eOk;
}

double OdDbMLeader::fetchRootLandingDistance(OdInt32 rootIndex) const {
  requireReadable();
  const MLeaderRoot* root = findRoot(inForce(this), rootIndex);
  if (!root) throw OdError(eInvalidInput);
  return root->landingDistance;
}

OdResult OdDbMLeader::fetchConnectionPointFor(const OdGeVector3d& direction, OdGePoint3d& point) const {
  requireReadable();
  OdGePoint3d left, right;
  operationsImpl(this)->contentConnectionSpan(this, inForce(this), left, right);
  // A direction pointing away from the right end, or at right angles to the span, gets the left
  // end. So does a negligible one, which keeps normal() below from being asked for the direction
  // of a zero vector.
  if ((right - left).dot(direction) <= 0.0 || direction.isNegligible()) {
    point = left;
    return eOk;
  }
  // Steps the length of the span from the left end along the given direction. With the ends at
  // (0,0,0) and (4,0,0), direction (1,0,0) gives (4,0,0), while (3,4,0) gives (2.4,3.2,0): the
  // right end is reached exactly when the direction runs along the span.
  point = left + direction.normal() * left.distanceTo(right);
  return eOk;
}

OdResult OdDbMLeader::assignVertex(OdInt32 lineIndex, OdInt32 vertexIndex, const OdGePoint3d& point) {
  requireWritable();
  MLeaderLine* line = findLine(inForce(this), lineIndex);
  if (!line) return eInvalidIndex;
  // The upper limit is one lower than in fetchVertex: the final vertex belongs to the root and may
  // be shared by several lines, so it cannot be set through a line.
  if (vertexIndex < 0 || vertexIndex >= OdInt32(line->vertices.length())) return eInvalidVertexIndex;
  line->vertices[vertexIndex] = point;
  return eOk;
}

void OdDbMLeader::assignRootLandingDistance(OdInt32 rootIndex, double distance) {
  requireWritable();
  MLeaderRoot* root = findRoot(inForce(this), rootIndex);
  if (!root) return;
  root->landingDistance = distance;
  // Marks the landing length as the entity's own, so a later applyStyleValues leaves
  // m_landingLength alone. An unknown root returns earlier, without setting the bit.
  operationsImpl(this)->m_overrideFlags |= kOverrideLandingLength;
}

OdResult OdDbMLeader::moveMLeader(const OdGeVector3d& displacement, int moveKind) {
  requireWritable();
  // An unknown kind moves nothing and still reports success, so eOk does not prove that anything
  // moved.
  if (moveKind < 0 || moveKind > 2) return eOk;
  OdDbMLeaderAnnotContextImpl& c = *operationsImpl(this)->contextForCurrentScale(this);
  for (MLeaderRoot& root : c.m_roots) {
    // Kind 0 moves every line vertex, kind 1 leaves the first vertex of each line in place, and
    // kind 2 leaves all of them. For a line with vertices at x = 0 and x = 10 moved by 5 along X,
    // the results are 5 and 15, 0 and 15, and 0 and 10. Connection points, content and plane
    // origin move in all three cases.
    if (moveKind != 2)
      for (MLeaderLine& line : root.lines)
        for (OdUInt32 i = moveKind == 1 ? 1 : 0; i < line.vertices.length(); ++i) line.vertices[i] += displacement;
    root.connectionPoint += displacement;
  }
  // The content location moves only if the stored record matches the kind the context declares, so
  // a record left over from another kind is not touched.
  if (c.m_content && c.m_content->m_kind == c.m_contentKind &&
      (c.m_contentKind == kMLeaderBlockContent || c.m_contentKind == kMLeaderMTextContent))
    c.m_content->m_location += displacement;
  c.m_planeOrigin += displacement;
  return eOk;
}

void OdDbMLeader::applyAnnotativeFlag(bool flag) {
  requireWritable();
  OdDbMLeaderImpl* self = operationsImpl(this);
  const OdString scales(kAnnotationScalesCollection);
  OdDbContextDataStore* store = self->contextDataStore();
  OdDbDatabase* db = residentDatabase();
  // The first scale record is built from the drawing's current scale, so a database is needed
  // unless records already exist. The test comes before any change, and it also guarantees that db
  // is not null where it is used below.
  if (flag && !db && (!store || store->dataCount(scales) == 0)) throw OdError(eNoDatabase);
  // Like every other annotative kind, the entity gets its store when it first becomes annotative.
  if (!store && flag) {
    self->resetScaleMap();
    store = self->contextDataStore();
  }
  // Switching the flag off drops the records of every scale, after which the entity has just
  // m_context to show. Switching it on again builds a new record for the current scale.
  if (store && !flag) {
    store->removeAllData(scales, false);
  } else if (store && store->dataCount(scales) == 0) {
    OdSmartPtr<OdDbAnnotationScale> current = OdSmartPtr<OdDbAnnotationScale>::cast(db->attachAnnotationScales().get());
    if (!current.isNull()) {
      OdDbObjectContextDataPtr data = OdDbObjectContexts::createContextData(this, current.get());
      data->setDefaultFlag(true);
      store->addContextData(scales, data.get(), true);
      (void)store->markDefaultContext(scales, current.get());
    }
  }
  // Set last, so that an exception while the record is being built leaves the old flag standing.
  // While annotation is being switched on, contextForCurrentScale still answers with m_context up
  // to this point.
  self->m_enableAnnotationScale = flag;
}

// ---------------------------------------------------------------------------------------------------
// Styles

void OdDbMLeaderAnnotContextImpl::assignTextFromMText(const OdDbMText* text, OdDbObjectId& entityTextStyle) {
  // Both sides are checked before anything is written, so a failed call leaves the context and the
  // caller's text style id as they were.
  MLContent_Text* t = m_contentKind == kMLeaderMTextContent ? textContent() : nullptr;
  if (!t || !text) throw OdError(eNotApplicable);
  t->m_normal = text->planeNormal();
  t->m_direction = text->xAxisDirection();
  // One value goes to two places: the context's text record and, through the reference parameter,
  // the entity's own text style. The two must stay equal, so neither should be assigned alone.
  t->m_textStyleId = entityTextStyle = text->textEntityStyle();
  t->m_color = text->fetchColor();
  t->m_attachment = OdInt16(text->horizontalModeOfAttachment() + 1);
  t->m_flowDirection = OdInt16(text->flowMode());
  t->m_lineSpacingFactor = text->lineGapFactor();
  t->m_lineSpacingStyle = OdInt16(text->lineGapRule());
  t->m_width = text->boxWidth();
  t->m_contents = text->rawContents();
  t->m_backgroundFill = text->maskUsesDrawingBackground();
  t->m_backgroundMaskFill = text->isMaskFilled();
  t->m_backgroundColor = text->maskColor();
  t->m_backgroundScale = text->maskBorderScale();
  t->m_backgroundTransparency = text->maskTransparency();
  m_textHeight = text->charHeight();
  // The insertion point laid into the context's plane.
  OdGeVector3d normal = planeNormal();
  const OdGePoint3d at = text->insertionPoint();
  // Removes the part of the offset from the plane origin that runs along the normal. With normal
  // (0,0,1) and an origin at z = 0, an insertion point of (3,2,5) becomes (3,2,0). A negligible
  // normal defines no plane, so the point is taken unchanged.
  t->m_location = normal.isNegligible() ? at : at - normal.normal() * (at - m_planeOrigin).dot(normal.normal());
  OdGeVector3d up = t->m_normal.crossProduct(t->m_direction);
  if (!up.isNegligible()) up.makeUnitLength();
  // The base point lies one landing gap before the text and half a text height below its location.
  // For text along +X at (10,5,0) with a gap of 0.5 and a height of 2 it is (9.5,4,0). The text
  // height was assigned above, and the landing gap must already be current when this method is
  // called.
  m_contentBasePoint = t->m_location - t->m_direction * m_landingGap - up * (0.5 * m_textHeight);
}

void OdDbMLeaderImpl::rebuildBlockAttributes(const OdDbObjectId& blockId) {
  // Cleared before the block is looked up, so a null id or a block without attribute definitions
  // leaves an empty list rather than the entries of the previous block.
  m_blockAttributes.clear();
  OdDbBlockTableRecordPtr block =
      blockId.isNull() ? OdDbBlockTableRecordPtr() : OdDbBlockTableRecordPtr::cast(blockId.fetchObject().get());
  if (block.isNull() || !block->hasAttributeDefinitions()) return;
  OdInt16 uiIndex = 0;
  for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinitionPtr::cast(it->openCurrent().get());
    if (definition.isNull()) continue;
    // Definitions past the list limit are left out without an error.
    if (OdInt64(m_blockAttributes.length()) >= odmleader::kMaxListItems) break;
    MLeaderBlockAttribute attribute;
    attribute.attributeDefinitionId = it->currentId();
    attribute.text = definition->plainString();
    // Numbers start at 1 and count attribute definitions alone: a block holding a line, a
    // definition, a circle and another definition yields 1 and 2.
    attribute.uiIndex = ++uiIndex;
    m_blockAttributes.append(attribute);
  }
}

void OdDbMLeaderImpl::applyStyleValues(OdDbMLeader* entity) {
  OdDbObjectPtr object = m_styleId.isNull() ? OdDbObjectPtr() : m_styleId.fetchObject();
  // Without a style there is nothing to take.
  if (object.isNull()) return;
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::tryCast(object.get());
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbMLeaderStyle::desc());
  const OdDbMLeaderStyleValues& s = *OdDbMLeaderStyleImpl::getImpl(style.get());
  // A set override bit means the entity's own value survives. Each value taken from the style
  // needs its matching bit tested, or reapplying the style would wipe out what was set on the
  // entity itself.
  const auto keep = [&](OdUInt32 bit) { return (m_overrideFlags & bit) != 0; };
  // Style values go into m_context, not into the records kept for individual scales.
  OdDbMLeaderAnnotContextImpl& c = m_context;
  // Taken without an override test, so the style decides whether the entity is annotative each
  // time its values are applied.
  m_enableAnnotationScale = s.m_isAnnotative;
  if (!keep(kOverrideLeaderLinetype)) m_leaderLinetypeId = s.m_leaderLineTypeId;
  if (!keep(kOverrideLeaderLineWeight)) m_leaderLineWeight = s.m_leaderLineWeight;
  if (!keep(kOverrideLeaderLineColor)) m_leaderLineColor = s.m_leaderLineColor;
  if (!keep(kOverrideEnableLanding)) m_enableLanding = s.m_enableLanding;
  if (!keep(kOverrideEnableDogleg)) m_enableDogleg = s.m_enableDogleg;
  if (!keep(kOverrideLandingLength)) m_landingLength = s.m_doglegLength;
  if (!keep(kOverrideArrowheadSize)) c.m_arrowSize = s.m_arrowSize;
  // Copied whether or not the size was overridden, which keeps the entity's member equal to the
  // context's value.
  m_arrowSize = c.m_arrowSize;
  if (!keep(kOverrideArrowheadId)) m_arrowheadId = s.m_arrowSymbolId;
  if (!keep(kOverrideTextStyle)) m_textStyleId = s.m_textStyleId;
  if (!keep(kOverrideTextAngleType)) m_textAngleType = s.m_textAngleType;
  if (!keep(kOverrideTextColor)) m_textColor = s.m_textColor;
  if (!keep(kOverrideTextFrame)) m_enableFrameText = s.m_enableFrameText;
  // The block id, scale and colour must be settled before the content type is handled, because
  // that step copies these members into the new block record and reads the attributes of this
  // block.
  if (!keep(kOverrideBlockContent)) m_blockContentId = s.m_blockContentId;
  if (!keep(kOverrideBlockScale)) m_blockScale = s.m_blockContentScale;
  if (!keep(kOverrideBlockColor)) m_blockColor = s.m_blockContentColor;
  if (!keep(kOverrideBlockRotation)) m_blockRotation = s.m_blockContentRotation;
  if (!keep(kOverrideTextAttachmentDirection)) m_textAttachmentDirection = s.m_textAttachmentDirection;
  if (!keep(kOverrideContentType)) {
    m_contentType = s.m_contentType;
    c.setContentKind(m_contentType);
    // The content starts one landing gap to the left of the origin: a gap of 2 gives (-2,0,0). For
    // text, assignTextFromMText may replace this point further down.
    c.m_contentBasePoint = OdGePoint3d(-s.m_landingGap, 0.0, 0.0);
    if (m_contentType == kMLeaderBlockContent) {
      rebuildBlockAttributes(m_blockContentId);
      if (MLContent_Block* b = c.blockContent()) {
        b->m_scale = m_blockScale;
        b->m_color = m_blockColor;
        b->m_blockId = m_blockContentId;
      }
    }
  }
  if (!keep(kOverrideTextLeftAttachment)) c.m_textLeftAttachment = s.m_textLeftAttachmentType;
  if (!keep(kOverrideTextRightAttachment)) c.m_textRightAttachment = s.m_textRightAttachmentType;
  if (!keep(kOverrideTextTopAttachment)) c.m_topAttachment = s.m_topTextAttachmentType;
  if (!keep(kOverrideTextBottomAttachment)) c.m_bottomAttachment = s.m_bottomTextAttachmentType;
  if (!keep(kOverrideTextAlignmentType)) c.m_textAlignmentType = s.m_textAlignmentType;
  if (!keep(kOverrideBlockConnectionType)) c.m_attachmentType = s.m_blockContentConnectionType;
  if (!keep(kOverrideTextHeight)) c.m_textHeight = s.m_textHeight;
  if (!keep(kOverrideScaleFactor)) c.m_overallScale = s.m_scaleFactor;
  if (!keep(kOverrideLandingGap)) c.m_landingGap = s.m_landingGap;
  if (!keep(kOverrideFlag295)) m_flag295 = s.m_flag298;
  // Has to follow both the content kind, which decides whether there is a text record to fill, and
  // the landing gap, which assignTextFromMText uses for the base point.
  if (!keep(kOverrideDefaultMText) && c.m_contentKind == kMLeaderMTextContent && c.textContent()) {
    OdDbMTextPtr text = style->makeDefaultMText();
    c.assignTextFromMText(text.get(), m_textStyleId);
  }
  (void)entity;
}

OdDbMLeaderStylePtr OdDbMLeaderImpl::effectiveStyle(const OdDbMLeader* entity) const {
  // The result is a new style object that is not added to a database. It is built in layers: the
  // defaults of a new style, then the values of the drawing's current style if there is one, then
  // each value the entity overrides.
  OdDbMLeaderStylePtr result = OdDbMLeaderStyle::createObject();
  OdDbMLeaderStyleImpl* s = OdDbMLeaderStyleImpl::getImpl(result.get());
  if (OdDbDatabase* db = entity->residentDatabase()) {
    const OdDbObjectId current = db->getCMLEADERSTYLE();
    OdDbObjectPtr object = current.isNull() ? OdDbObjectPtr() : current.fetchObject();
    if (!object.isNull()) {
      OdDbMLeaderStylePtr style = OdDbMLeaderStyle::tryCast(object.get());
      if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbMLeaderStyle::desc());
      // The cast limits the assignment to the style values, so the rest of the new object's
      // implementation stays its own.
      static_cast<OdDbMLeaderStyleValues&>(*s) = *OdDbMLeaderStyleImpl::getImpl(style.get());
    }
  }
  const OdDbMLeaderAnnotContextImpl& c = *currentContextData(entity, nullptr);
  const auto own = [&](OdUInt32 bit) { return (m_overrideFlags & bit) != 0; };
  if (own(kOverrideLeaderLineType)) s->m_leaderLineType = m_leaderLineType;
  if (own(kOverrideLeaderLineColor)) s->m_leaderLineColor = m_leaderLineColor;
  if (own(kOverrideLeaderLinetype)) s->m_leaderLineTypeId = m_leaderLinetypeId;
  if (own(kOverrideLeaderLineWeight)) s->m_leaderLineWeight = m_leaderLineWeight;
  if (own(kOverrideEnableLanding)) s->m_enableLanding = m_enableLanding;
  if (own(kOverrideLandingGap)) s->m_landingGap = c.m_landingGap;
  if (own(kOverrideEnableDogleg)) s->m_enableDogleg = m_enableDogleg && m_landingLength > 0.0;
  if (own(kOverrideLandingLength)) s->m_doglegLength = m_landingLength;
  if (own(kOverrideArrowheadId)) s->m_arrowSymbolId = m_arrowheadId;
  if (own(kOverrideArrowheadSize)) s->m_arrowSize = c.m_arrowSize;
  if (own(kOverrideContentType)) s->m_contentType = c.m_contentKind;
  if (own(kOverrideTextStyle)) s->m_textStyleId = m_textStyleId;
  if (own(kOverrideTextLeftAttachment)) s->m_textLeftAttachmentType = c.m_textLeftAttachment;
  if (own(kOverrideTextAngleType)) s->m_textAngleType = m_textAngleType;
  if (own(kOverrideTextAlignmentType)) s->m_textAlignmentType = c.m_textAlignmentType;
  if (own(kOverrideTextColor)) s->m_textColor = m_textColor;
  if (own(kOverrideTextHeight)) s->m_textHeight = c.m_textHeight;
  if (own(kOverrideTextFrame)) s->m_enableFrameText = m_enableFrameText;
  if (own(kOverrideDefaultMText)) {
    OdDbMTextPtr text = OdDbMLeaderImpl::makeContentMText(entity, c);
    if (!text.isNull()) result->assignFromMText(text.get());
  }
  if (own(kOverrideBlockContent)) s->m_blockContentId = m_blockContentId;
  if (own(kOverrideBlockColor)) s->m_blockContentColor = entity->fetchBlockColor();
  if (own(kOverrideBlockScale)) s->m_blockContentScale = entity->fetchBlockScale();
  if (own(kOverrideBlockRotation)) s->m_blockContentRotation = entity->fetchBlockRotation();
  if (own(kOverrideBlockConnectionType)) s->m_blockContentConnectionType = c.m_attachmentType;
  if (own(kOverrideScaleFactor)) s->m_scaleFactor = m_scaleFactor;
  if (own(kOverrideTextRightAttachment)) s->m_textRightAttachmentType = c.m_textRightAttachment;
  if (own(kOverrideTextTopAttachment)) s->m_topTextAttachmentType = c.m_topAttachment;
  if (own(kOverrideTextBottomAttachment)) s->m_bottomTextAttachmentType = c.m_bottomAttachment;
  if (own(kOverrideTextAttachmentDirection)) s->m_textAttachmentDirection = m_textAttachmentDirection;
  if (own(kOverrideFlag295)) s->m_flag298 = m_flag295;
  return result;
}

void OdDbMLeader::applyClassDefaults(OdDbDatabase* database, bool doSubents) {
  OdDbEntity::applyClassDefaults(database, doSubents);
  if (!database) return;
  OdDbObjectId id = database->getCMLEADERSTYLE();
  // The style is chosen in three steps: the drawing's current one, else the first entry in the
  // style dictionary, else a newly made "Standard". Whatever is found becomes current, so the next
  // entity stops at the first step.
  if (id.isNull()) {
    OdDbObjectPtr object = database->idOfMLeaderStyleDictionary(true).fetchObject();
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object.get());
    if (dictionary.isNull()) {
      // Separates an object of the wrong class from no object at all, as the two raise different
      // errors.
      if (!object.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
      throw OdError(eNullObjectId);
    }
    if (dictionary->entryCount() > 0) {
      OdDbDictionaryIteratorPtr entries = dictionary->makeIterator();
      if (!entries->isDone()) id = entries->entryObjectId();
    }
    if (id.isNull()) {
      OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
      style->assignDescription(OdString(OD_T("Standard")));
      style->applyDatabaseDefaults(database);
      id = style->addToDatabase(database, OdString(OD_T("Standard")));
    }
    database->setCMLEADERSTYLE(id);
  }
  requireWritable();
  // The id must be stored first, since applyStyleValues finds its style through m_styleId.
  operationsImpl(this)->m_styleId = id;
  operationsImpl(this)->applyStyleValues(this);
}

// ---------------------------------------------------------------------------------------------------
// Audit

void OdDbMLeaderImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbEntityImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  OdDbObjectPtr self = m_id.fetchObject();
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  // A null id, an object of another class and an id whose opening throws all give the same answer,
  // false. Catching the error here lets the audit report a bad reference and carry on instead of
  // stopping at it.
  const auto opensAs = [](const OdDbObjectId& id, const OdRxClass* kind) {
    try {
      OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject();
      return !object.isNull() && object->classDescriptor() && object->classDescriptor()->isDerivedFromClass(kind);
    } catch (const OdError&) {
      return false;
    }
  };
  // A null linetype id is reported as an error too, whereas a null style id is accepted further
  // down.
  if (!opensAs(m_leaderLinetypeId, OdDbLinetypeTableRecord::desc())) {
    auditInfo->reportObjectError(self.get(),
                                 host.formatCodeMessage(eMsgLineTypeIdLs, describeObjectId(m_leaderLinetypeId)),
                                 host.formatCodeMessage(eMsgInvalid),
                                 host.formatCodeMessage(eMsgSetToDefaultLineTypeLs, OdString(OD_T("ByLayer"))));
    auditInfo->countFoundErrors(1);
    // Errors found and errors fixed are counted apart: without permission to fix, a database or a
    // linetype table, this problem adds one to the first count and nothing to the second.
    if (auditInfo->fixErrors() && m_pDatabase) {
      OdDbLinetypeTablePtr table = OdDbLinetypeTable::tryCast(m_pDatabase->idOfLinetypeTable().fetchObject().get());
      if (!table.isNull()) {
        if (!self.isNull()) self->upgradeToWrite();
        m_leaderLinetypeId = table->byLayerIdRef();
        auditInfo->countFixedErrors(1);
      }
    }
  }
  // A style id that names nothing, or another kind of object, leaves the entity undrawable: it
  // takes the drawing's current style, or none (the values of a new style) when that is no style.
  if (!m_styleId.isNull() && !opensAs(m_styleId, OdDbMLeaderStyle::desc())) {
    OdString value;
    // The id's text carries its own parentheses, as in "DimensionStyle %ls".
    value.printFormatted(OD_T("MLeaderStyle %ls"), describeObjectId(m_styleId).c_str());
    auditInfo->reportObjectError(self.get(), value, host.formatCodeMessage(eMsgInvalid),
                                 host.formatCodeMessage(eMsgSetToDefault));
    auditInfo->countFoundErrors(1);
    if (auditInfo->fixErrors()) {
      const OdDbObjectId current = m_pDatabase ? m_pDatabase->getCMLEADERSTYLE() : OdDbObjectId();
      if (!self.isNull()) self->upgradeToWrite();
      // The current style is tested in the same way before it is used, so one bad id is not
      // replaced by another.
      m_styleId = opensAs(current, OdDbMLeaderStyle::desc()) ? current : OdDbObjectId();
      auditInfo->countFixedErrors(1);
    }
  }
  // The text style matters just for text content, and finding the context needs the opened entity,
  // so the audit ends here without either.
  if (m_contentType != kMLeaderMTextContent || self.isNull()) return;
  MLContent_Text* text = currentContextData(static_cast<OdDbMLeader*>(self.get()), nullptr)->textContent();
  if (!text || opensAs(text->m_textStyleId, OdDbTextStyleTableRecord::desc())) return;
  auditInfo->reportObjectError(self.get(),
                               host.formatCodeMessage(eMsgTextStyleLs, describeObjectId(text->m_textStyleId)),
                               host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgSetToDefault));
  auditInfo->countFoundErrors(1);
  if (!auditInfo->fixErrors() || !m_pDatabase) return;
  OdDbSymbolTablePtr styles = OdDbSymbolTable::tryCast(m_pDatabase->idOfTextStyleTable().fetchObject().get());
  if (styles.isNull()) return;
  // The replacement is whichever record the text style table lists first. An empty table leaves
  // the error reported and counted as found, but not as fixed.
  OdDbSymbolTableIteratorPtr first = styles->makeIterator();
  if (first->isDone()) return;
  // The entity is opened for writing before the id changes, and not until a replacement is
  // certain, so an audit that cannot fix this leaves the entity's open state alone at this step.
  self->upgradeToWrite();
  text->m_textStyleId = first->currentId();
  auditInfo->countFixedErrors(1);
}
