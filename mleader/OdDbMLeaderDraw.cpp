// Drawing of a multileader: its content (an MText or a block reference), then each leader line
// with its arrowhead, and each root's landing; and its extents.

#include <cmath>
#include <limits>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/entity/OdDbContextDataStore.h"
#include "entities/library/OdDbAnnotationVisibility.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "dimension/OdDbArrowBlockBuilder.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "mleader/OdDbMLeaderStyle.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/mtext/OdDbMText.h"

namespace {

// The style of the entity; the defaults of a new style when its id does not open.
OdDbMLeaderStyleValues styleValues(const OdDbMLeaderImpl* self) {
  // A null id is never opened; it leads to the default values just as an id that opens nothing
  // does.
  OdDbObjectPtr object = self->m_styleId.isNull() ? OdDbObjectPtr() : self->m_styleId.fetchObject();
  if (object.isNull()) return OdDbMLeaderStyleValues();
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::tryCast(object.get());
  // An object of another class is an error, so drawing and extents stop instead of going on with
  // default values.
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbMLeaderStyle::desc());
  // Returned by value, so the caller's copy outlives the style object opened here.
  return *OdDbMLeaderStyleImpl::getImpl(style.get());
}

// ByBlock comes in two forms: as its own method 0xC1, or as an indexed colour (0xC3) with index 0.
bool isByBlock(const OdCmColor& color) {
  return color.methodCode() == 0xC1 || (color.methodCode() == 0xC3 && color.colorIndexValue() == 0);
}

// ByBlock becomes the colour the entity is drawn with.
OdCmColor resolved(const OdCmColor& color, OdCmRawColor drawnWith) {
  if (!isByBlock(color)) return color;
  OdCmColor result;
  result.setRawValue(drawnWith.rawValue());
  return result;
}

// What the drawing helpers share during one pass, filled by drawMLeader. The pointers are borrowed
// for that pass; traits may be null, so the helpers test it before use, while the callers of
// drawMLeader make sure of the geometry. The style is a copy.
struct DrawState {
  const OdDbMLeader* entity;
  const OdDbMLeaderImpl* self;
  const OdDbMLeaderAnnotContextImpl* context;
  OdDbMLeaderStyleValues style;
  OdGiGeometry* geometry;
  OdGiSubEntityTraits* traits;
  OdCmRawColor drawnWith;
  OdInt32 regenKind;
};

// The override flag decides between entity and style; the entity's stored colour has no effect
// while the flag is clear.
OdCmColor leaderColor(const DrawState& s) {
  return (s.self->m_overrideFlags & kOverrideLeaderLineColor) ? s.self->m_leaderLineColor : s.style.m_leaderLineColor;
}

void assignColor(const DrawState& s, const OdCmColor& color) {
  if (!s.traits) return;
  // ByBlock is resolved first, so the tests below see the colour the entity is drawn with. 0xC0
  // then goes out as index 256, which is ByLayer, and other methods except 0xC8 keep their raw
  // value with the method byte.
  const OdCmColor c = resolved(color, s.drawnWith);
  if (c.methodCode() == 0xC0)
    s.traits->assignColorIndex(256);
  else if (c.methodCode() == 0xC8)
    s.traits->assignColorIndex(257);
  else
    s.traits->assignTrueColor(OdCmRawColor(c.rawValue()));
}

void assignMarker(const DrawState& s, OdInt32 marker) {
  if (s.traits) s.traits->assignSelectionMarker(marker);
}

OdDbDatabase* databaseOf(const DrawState& s) { return s.entity->residentDatabase(); }

// A ByBlock linetype is left to the traits in force, except when exploding or without a database.
void assignLeaderLinetype(const DrawState& s, const OdDbObjectId& linetype) {
  if (!s.traits || linetype.isNull()) return;
  OdDbDatabase* db = databaseOf(s);
  // When exploding, the ByBlock linetype is assigned as well, so the resulting pieces carry it
  // themselves.
  if (db && s.regenKind != kGiRegenForExplode) {
    OdDbLinetypeTablePtr table = OdDbLinetypeTable::tryCast(db->idOfLinetypeTable().fetchObject().get());
    if (!table.isNull() && table->byBlockIdRef() == linetype) return;
  }
  s.traits->assignLinetype(linetype.stub());
}

}  // namespace

// The content as a temporary MText; null without text content.
OdDbMTextPtr OdDbMLeaderImpl::makeContentMText(const OdDbMLeader* entity, const OdDbMLeaderAnnotContextImpl& c) {
  // Builds the MText anew on each call and leaves the record unchanged. Drawing and extents both
  // use it, so they measure the same text.
  const MLContent_Text* t = c.textContent();
  if (!t) return OdDbMTextPtr();
  const OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(entity);
  OdDbMTextPtr m = OdDbMText::createObject();
  // Defaults go in first, so the values of the content below override them.
  if (OdDbDatabase* db = entity->residentDatabase()) m->applyDatabaseDefaults(db);
  // A zero normal or direction says nothing about the placement, so the new text keeps its own.
  if (!t->m_normal.isNegligible()) m->setPlaneNormal(t->m_normal);
  if (!t->m_direction.isNegligible()) m->setXAxisDirection(t->m_direction);
  m->setInsertionPoint(t->m_location);
  if (!t->m_textStyleId.isNull()) m->setStyleId(t->m_textStyleId);
  m->setColorFrom(t->m_color);
  // Attachments 1 to 3 become horizontal modes 0 to 2, so 2 gives mode 1, which textFrameCorners
  // treats as centred. Other values leave the mode alone.
  if (t->m_attachment >= 1 && t->m_attachment <= 3) m->setHorizontalMode(t->m_attachment - 1);
  if (c.m_textHeight > 1e-10) m->setCharHeight(c.m_textHeight);
  // Values the text refuses are taken as the nearest it accepts: the content is the entity's own.
  m->setFlowMode(mtextvalue::nearestFlowMode(t->m_flowDirection));
  if (t->m_lineSpacingFactor > 0.0) m->setLineGapFactor(mtextvalue::nearestLineGapFactor(t->m_lineSpacingFactor));
  if (t->m_lineSpacingStyle == 1 || t->m_lineSpacingStyle == 2) m->setLineGapRule(t->m_lineSpacingStyle);
  if (std::fabs(t->m_width) > 1e-10) m->setBoxWidth(t->m_width);
  OdString contents = t->m_contents;
  // For horizontal attachment, type 8 on either side underlines the text itself: \L starts
  // underlining in MText. The code is put before a local copy, so the stored contents do not
  // gather prefixes.
  if (self->m_textAttachmentDirection == 0 && (c.m_textLeftAttachment == 8 || c.m_textRightAttachment == 8))
    contents = OdString(OD_T("\\L")) + contents;
  m->setRawContents(contents);
  // The record keeps the two flags as the MText gives them: "fill on" is whether the mask takes the
  // drawing's background, "mask fill on" whether there is a mask at all.
  if (t->m_backgroundMaskFill) {
    m->setMaskFilled(true);
    m->setMaskColor(t->m_backgroundColor);
    if (t->m_backgroundScale > 0.0) m->setMaskBorderScale(mtextvalue::nearestBorderScale(t->m_backgroundScale));
    m->setMaskTransparency(t->m_backgroundTransparency);
    m->setMaskUsesDrawingBackground(t->m_backgroundFill);
  }
  if (!entity->fetchLayerId().isNull()) m->setLayerById(entity->fetchLayerId(), true, true);
  // Columns as the content gives them; counts and heights the text cannot take are left out.
  if (t->m_columnType == 1 || t->m_columnType == 2) {
    // Negative, infinite and NaN sizes count as unusable; a column width or gutter of that sort
    // becomes 0.
    const auto usable = [](double v) { return std::isfinite(v) && v >= 0.0; };
    const double width = usable(t->m_columnWidth) ? t->m_columnWidth : 0.0;
    const double gutter = usable(t->m_columnGutter) ? t->m_columnGutter : 0.0;
    // The number of stored heights doubles as the number of columns, for static columns too.
    const int count = int(t->m_columnHeights.length());
    m->setColumnType(t->m_columnType);
    m->setColumnFlowReversed(t->m_columnFlowReversed);
    // With columns the box width is the column width, replacing the width set earlier.
    m->setBoxWidth(width);
    if (t->m_columnType == 2) {
      m->setDynamicColumnLayout(width, gutter, t->m_heightAutomatic);
      if (!t->m_heightAutomatic && count >= 1 && count <= 100) {
        m->setColumnCount(count);
        // An unusable height is passed over for its column alone; the others still get theirs.
        for (int i = 0; i < count; ++i)
          if (usable(t->m_columnHeights[i])) m->setColumnHeight(i, t->m_columnHeights[i]);
      }
    } else if (count >= 1 && count <= 100) {
      m->setStaticColumnLayout(width, gutter, count);
    }
  }
  return m;
}

// The block content as a temporary block reference; null without block content.
OdDbBlockReferencePtr OdDbMLeaderImpl::makeContentBlockReference(const OdDbMLeader* entity,
                                                                 const OdDbMLeaderAnnotContextImpl& c,
                                                                 const OdDbMLeaderStyleValues* style) {
  const MLContent_Block* b = c.blockContent();
  // Text content and block content without a block id both give null, which callers take as
  // nothing to draw or measure.
  if (!b || b->m_blockId.isNull()) return OdDbBlockReferencePtr();
  const OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(entity);
  OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
  if (OdDbDatabase* db = entity->residentDatabase()) ref->applyDatabaseDefaults(db);
  // The block record has to be assigned before the scale, because contentScale reads it back from
  // the reference.
  ref->assignBlockRecord(b->m_blockId);
  // Colour, scale and rotation each come from the content record when their override flag is set
  // or no style is given, else from the style.
  const bool ownColor = (self->m_overrideFlags & kOverrideBlockColor) || !style;
  ref->setColorFrom(ownColor ? b->m_color : style->m_blockContentColor);
  if (!b->m_normal.isNegligible()) ref->assignNormal(b->m_normal);
  ref->assignPosition(b->m_location);
  if (!entity->fetchLayerId().isNull()) ref->setLayerById(entity->fetchLayerId(), true, true);
  const bool ownScale = (self->m_overrideFlags & kOverrideBlockScale) || !style;
  ref->assignScaleFactors(odmleader::contentScale(ref.get(), ownScale ? b->m_scale : style->m_blockContentScale));
  const bool ownRotation = (self->m_overrideFlags & kOverrideBlockRotation) || !style;
  ref->assignRotation(ownRotation ? b->m_rotation : style->m_blockContentRotation);
  return ref;
}

// The wanted scale is passed on together with the reference's block record, or null when there is
// none to open. The reference therefore needs its block assigned already.
OdGeScale3d odmleader::contentScale(const OdDbBlockReference* reference, const OdGeScale3d& scale) {
  const OdDbObjectId blockId = reference->fetchBlockRecordId();
  OdDbObjectPtr object = blockId.isNull() ? OdDbObjectPtr() : blockId.fetchObject();
  return blockref::acceptedScale(scale, OdDbBlockTableRecordPtr::cast(object.get()).get());
}

OdInt32 odmleader::markerOf(OdInt32 index, OdInt32 base) {
  // The sum is made in 64 bits because it can pass the 32-bit range. Index 2 with base 5001 gives
  // 5003; index 2147483647 with base 1 would give 2147483648 and yields 0, the marker that names
  // nothing.
  const OdInt64 marker = OdInt64(index) + base;
  return marker > std::numeric_limits<OdInt32>::max() ? 0 : OdInt32(marker);
}

bool odmleader::contentBlockExtents(const OdDbMLeader* entity, const OdDbMLeaderAnnotContextImpl& c,
                                    OdGeExtents3d& extents) {
  OdDbMLeaderStyleValues style = styleValues(OdDbMLeaderImpl::getImpl(entity));
  // The reference carries no attributes here, so the box covers the block alone. The caller's
  // extents are written just on success.
  OdDbBlockReferencePtr ref = OdDbMLeaderImpl::makeContentBlockReference(entity, c, &style);
  OdGeExtents3d box;
  if (ref.isNull() || ref->geometricExtents(box) != eOk || !box.isNonEmpty()) return false;
  extents = box;
  return true;
}

// The four corners of the text actually set: top left, top right, bottom right, bottom left.
bool odmleader::textFrameCorners(const OdDbMText* m, OdGePoint3d corners[4]) {
  OdArray<OdGePoint3d> box;
  m->boxCorners(box);
  if (box.length() < 4) return false;
  // boxCorners gives the bottom left corner before the bottom right one; the result runs around
  // the frame, so the two are swapped at the end.
  OdGePoint3d tl = box[0], tr = box[1], bl = box[2], br = box[3];
  OdGeVector3d x = m->xAxisDirection();
  if (!x.isNegligible()) x.makeUnitLength();
  // The slack is how much wider the box is than the text set in it. A box of 10 around text of 6
  // leaves 4: centred text moves both sides in by 2, right-aligned text moves the left side by 4,
  // otherwise the right side moves by 4. Text as wide as the box or wider leaves the corners
  // alone.
  double w = tl.distanceTo(tr) - m->measuredWidth();
  if (w > 0.0) {
    switch (m->horizontalModeOfAttachment()) {
      case 1:
        w /= 2.0;
        tr -= x * w;
        br -= x * w;
        tl += x * w;
        bl += x * w;
        break;
      case 2:
        tl += x * w;
        bl += x * w;
        break;
      default:
        tr -= x * w;
        br -= x * w;
        break;
    }
  }
  corners[0] = tl;
  corners[1] = tr;
  corners[2] = br;
  corners[3] = bl;
  return true;
}

namespace {

using odmleader::textFrameCorners;

// The frame around the text, out by the gap; mask 0xF the closed frame, else its sides: 0x2 top,
// 0x4 right, 0x8 bottom, 0x1 left.
void drawTextFrame(const DrawState& s, const OdDbMText* m, double gap, unsigned mask = 0xF) {
  // Written as a negated test so that a size that is not a number also ends here, as empty text
  // does.
  if (!(std::fabs(m->measuredWidth()) > 1e-100 && std::fabs(m->measuredHeight()) > 1e-100)) return;
  OdGePoint3d f[5];
  if (!textFrameCorners(m, f)) return;
  OdGeVector3d x = m->xAxisDirection(), normal = m->planeNormal();
  if (x.isNegligible() || normal.isNegligible()) return;
  x.makeUnitLength();
  normal.makeUnitLength();
  // Each corner moves along a diagonal, whose length gap / sin 45° shifts both adjoining sides out
  // by the gap. For gap 1 and x along (1,0) that is about 1.414, so d1 is (1,1) and d2 is (1,-1),
  // and the top left corner moves by (-1,1).
  const double a = gap / std::sin(std::numbers::pi / 4.0);
  OdGeVector3d d1 = x * a, d2 = x * a;
  d1.rotateAbout(std::numbers::pi / 4.0, normal);
  d2.rotateAbout(-std::numbers::pi / 4.0, normal);
  f[0] -= d2;
  f[1] += d1;
  f[2] += d2;
  f[3] -= d1;
  // The first corner is repeated to close the frame; the left side, drawn alone from corner 3,
  // needs it as its end point too.
  f[4] = f[0];
  if (mask == 0xF) {
    s.geometry->drawPolylinePoints(5, f, &normal, -1);
    return;
  }
  const struct {
    unsigned bit;
    int from;
  } sides[] = {{0x2, 0}, {0x4, 1}, {0x8, 2}, {0x1, 3}};
  // Each side runs from its corner to the next one, as a separate two-point line.
  for (const auto& side : sides)
    if (mask & side.bit) s.geometry->drawPolylinePoints(2, f + side.from, &normal, -1);
}

// Underlines for horizontal roots attached with an underline (5 and 8), and the top or bottom
// edge of the frame for vertical roots attached there (10).
void drawDecorations(const DrawState& s, const OdDbMText* m) {
  const OdDbMLeaderAnnotContextImpl& c = *s.context;
  const MLContent_Text* t = c.textContent();
  if (!t) return;
  OdGePoint3d corners[4];
  const bool haveCorners = textFrameCorners(m, corners);
  unsigned mask = 0;
  bool underline[2] = {false, false};
  OdGePoint3d lines[2][2];
  const OdGeVector3d textDirection = m->xAxisDirection();
  for (const MLeaderRoot& root : c.m_roots) {
    // Vertical roots mark an edge of the frame instead of an underline, and need the corners to
    // tell top from bottom.
    if (root.attachmentDirection == 1) {
      if (!haveCorners || (c.m_topAttachment != 10 && c.m_bottomAttachment != 10)) continue;
      const OdGePoint3d top = corners[0] + (corners[1] - corners[0]) * 0.5;
      const OdGePoint3d bottom = corners[3] + (corners[2] - corners[3]) * 0.5;
      // The root belongs to the edge whose middle is nearer to its connection point; at equal
      // distance it counts as the bottom.
      const bool atTop = (root.connectionPoint - top).lengthSqrd() < (root.connectionPoint - bottom).lengthSqrd();
      if (atTop && c.m_topAttachment == 10) mask |= 0x2;
      // In this function bit 0x4 stands for the bottom edge; it is turned into the frame's own
      // bottom bit 0x8 when drawn below.
      if (!atTop && c.m_bottomAttachment == 10) mask |= 0x4;
      continue;
    }
    // A root running the same way as the text reaches it from the left, so the left attachment
    // applies; any other direction, or a zero one, takes the right attachment.
    const bool sameWay = !textDirection.isNegligible() && !root.direction.isNegligible() &&
                         root.direction.isParallelTo(textDirection) && root.direction.dot(textDirection) > 0.0;
    const OdInt16 a = sameWay ? c.m_textLeftAttachment : c.m_textRightAttachment;
    if (a != 5 && a != 8) continue;
    // There is one slot per underline type, so several roots of the same type give a single
    // underline, that of the last one.
    const int slot = a == 5 ? 0 : 1;
    underline[slot] = true;
    lines[slot][0] = root.connectionPoint + root.direction * root.landingDistance;
    // The underline starts where the landing ends and runs past the text by the gap. With a unit
    // direction, landing 2, width 10 and gap 1 it goes from 2 to 13 along the direction.
    lines[slot][1] =
        root.connectionPoint + root.direction * (root.landingDistance + m->measuredWidth() + c.m_landingGap);
  }
  if (!underline[0] && !underline[1] && !mask) return;
  if (s.traits) {
    assignLeaderLinetype(s, (s.self->m_overrideFlags & kOverrideLeaderLinetype) ? s.self->m_leaderLinetypeId
                                                                                : s.style.m_leaderLineTypeId);
    const OdInt32 weight =
        (s.self->m_overrideFlags & kOverrideLeaderLineWeight) ? s.self->m_leaderLineWeight : s.style.m_leaderLineWeight;
    // Weight -2 is ByBlock and is left to the weight in force, except for explode, where the
    // pieces have to carry it.
    if (weight != -2 || s.regenKind == kGiRegenForExplode) s.traits->assignLineWeight(weight);
  }
  assignMarker(s, 15002);
  // The content's own normal is preferred; a zero one is replaced by the normal of the text built
  // from it.
  OdGeVector3d normal = t->m_normal.isNegligible() ? m->planeNormal() : t->m_normal;
  for (int i = 0; i < 2; ++i)
    if (underline[i]) s.geometry->drawPolylinePoints(2, lines[i], &normal, -1);
  if (mask & 0x2) drawTextFrame(s, m, c.m_landingGap, 0x2);
  if (mask & 0x4) drawTextFrame(s, m, c.m_landingGap, 0x8);
}

// The arrowhead block a line uses.
OdDbObjectId arrowBlockFor(const OdDbMLeaderImpl* self, const OdDbMLeaderStyleValues& style, OdInt32 lineIndex) {
  const OdDbObjectId entityArrow =
      (self->m_overrideFlags & kOverrideArrowheadId) ? self->m_arrowheadId : style.m_arrowSymbolId;
  const OdUInt32 n = self->m_arrowEntries.length();
  if (n == 0 || lineIndex > 1 || OdUInt32(lineIndex) > n || lineIndex < 0) return entityArrow;
  const MLeaderArrowEntry& first = self->m_arrowEntries[0];
  const MLeaderArrowEntry& last = self->m_arrowEntries[n - 1];
  if (lineIndex == 0) {
    if (n > 1) return first.entryFlag ? first.arrowheadId : last.arrowheadId;
    return first.entryFlag ? entityArrow : first.arrowheadId;
  }
  if (n > 1) return first.entryFlag ? last.arrowheadId : first.arrowheadId;
  return first.entryFlag ? first.arrowheadId : entityArrow;
}

// The angle of d about the normal, from the x axis of the normal's frame.
double angleInFrame(const OdGeVector3d& d, const OdGeVector3d& normal) {
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToNormalFrame(normal);
  const OdGeVector3d local = OdGeMatrix3d::transformVector(toPlane, d);
  double r = std::atan2(local.y, local.x);
  // atan2 gives half a turn either way, and negative angles are moved up by a full turn. For
  // normal (0,0,1) the direction (0,-1,0) gives a quarter turn backwards, stored as three
  // quarters.
  if (r < 0.0) r += kTurn;
  return r;
}

// The block reference of an arrowhead block at the tip, along the angle, sized as the arrow.
OdDbBlockReferencePtr arrowBlockReference(const OdDbMLeader* entity, const OdDbObjectId& blockId,
                                          const OdGeVector3d& normal, const OdGePoint3d& tip, double size, double r) {
  OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
  if (OdDbDatabase* db = entity->residentDatabase()) ref->applyDatabaseDefaults(db);
  // The block comes before the scale, which contentScale checks against the block record. The
  // arrow size is the scale in all three directions, so a block drawn one unit long comes out as
  // long as the arrow.
  ref->assignBlockRecord(blockId);
  if (!entity->fetchLayerId().isNull()) ref->setLayerById(entity->fetchLayerId(), true, true);
  ref->assignNormal(normal);
  ref->assignPosition(tip);
  ref->assignScaleFactors(odmleader::contentScale(ref.get(), OdGeScale3d(size, size, size)));
  ref->assignRotation(r);
  return ref;
}

// The three points of the built-in closed arrow at the tip.
void builtInArrow(const OdGePoint3d& tip, double size, const OdGeVector3d& normal, double r, OdGePoint3d triangle[3]) {
  // The factors act on a point from last to first: rotate, turn into the normal's plane, scale,
  // then move to the tip. For size 4, rotation 0, normal (0,0,1) and tip (10,0,0) the corners are
  // (6,0.667,0), (10,0,0) and (6,-0.667,0).
  OdGeMatrix3d xform = OdGeMatrix3d::makeTranslationMatrix(tip.asVector());
  xform.multiplyFromRight(OdGeMatrix3d::makeUniformScaling(size));
  xform.multiplyFromRight(OdGeMatrix3d::normalFrameToWorld(normal));
  xform.multiplyFromRight(OdGeMatrix3d::makeRotationMatrix(r, OdGeVector3d(0.0, 0.0, 1.0)));
  triangle[0] = OdGePoint3d(-1.0, 1.0 / 6.0, 0.0);
  triangle[1] = OdGePoint3d(0.0, 0.0, 0.0);
  triangle[2] = OdGePoint3d(-1.0, -1.0 / 6.0, 0.0);
  for (int i = 0; i < 3; ++i) triangle[i].transformBy(xform);
}

// Where a root's leader lines end (p0) and its landing runs to (p1); true when the landing is drawn.
bool rootEnds(const OdDbMLeaderImpl* self, const MLeaderRoot& root, OdGePoint3d& p0, OdGePoint3d& p1) {
  p0 = p1 = root.connectionPoint;
  // Vertical roots have no landing: their lines end at the connection point itself.
  if (root.attachmentDirection == 1) return false;
  // With a landing the lines stop at the connection point and the landing is drawn on its own;
  // without one the lines run on to where it would end. For connection (0,0), direction (1,0) and
  // distance 2, p0 and p1 are (0,0) and (2,0) in the first case and both (2,0) in the second.
  if (self->m_enableDogleg && std::fabs(root.landingDistance) > 1e-8 && self->m_leaderLineType != 2) {
    p1 = root.connectionPoint + root.direction * root.landingDistance;
    return true;
  }
  p0 = p1 = root.connectionPoint + root.direction * root.landingDistance;
  return false;
}

// The points of a leader line from its arrowhead end: the line's vertices, then the root's end
// for straight and spline lines.
OdArray<OdGePoint3d> linePoints(const OdDbMLeaderImpl* self, const MLeaderLine& line, const OdGePoint3d& rootEnd) {
  // A copy, because drawArrowhead moves the first point and the stored vertices must stay.
  OdArray<OdGePoint3d> points = line.vertices;
  const OdInt16 type = (line.overrideFlags & kLineOverrideType) ? line.leaderLineType : self->m_leaderLineType;
  if (type == 1 || type == 2) points.append(rootEnd);
  return points;
}

// Draws one arrowhead at the first vertex and pulls that vertex back by the arrow size, unless the
// arrow leaves the line whole.
void drawArrowhead(const DrawState& s, double size, const OdCmColor& color, OdArray<OdGePoint3d>& points,
                   OdInt32 lineIndex) {
  if (std::fabs(size) <= 1e-10 || points.length() < 2) return;
  OdGeVector3d d = points[0] - points[1];
  // The first segment must be at least twice as long as the arrow: size 4 needs a length of 8. A
  // shorter one gets no arrowhead and is not trimmed. arrowheadExtents makes the same test and has
  // to stay in step.
  if (d.length() < 2.0 * size) return;
  const OdGeVector3d normal = s.context->planeNormal();
  const double r = angleInFrame(d, normal);
  d.makeUnitLength();
  const OdDbObjectId blockId = arrowBlockFor(s.self, s.style, lineIndex);
  OdDbObjectPtr object = blockId.isNull() ? OdDbObjectPtr() : blockId.fetchObject();
  // A null id, a missing object and one that is not a block all end in a null pointer here, which
  // selects the built-in arrow below.
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(object.get());
  assignColor(s, color);
  if (!block.isNull()) {
    OdDbBlockReferencePtr ref = arrowBlockReference(s.entity, blockId, normal, points[0], size, r);
    ref->setColorFrom(resolved(color, s.drawnWith));
    s.geometry->drawNestedDrawable(ref.get());
    // The line is shortened after the arrow is drawn, since the arrow needs the untouched tip.
    // Blocks whose name is in the non-trimming group leave the line running to the tip.
    if (!isNonTrimmingArrowName(block->recordName())) points[0] -= d * size;
    return;
  }
  OdGePoint3d triangle[3];
  builtInArrow(points[0], size, normal, r, triangle);
  if (s.traits) {
    OdDbDatabase* db = databaseOf(s);
    // The built-in arrow is filled as FILLMODE says, and filled as well when there is no database
    // to ask.
    s.traits->assignFillMode(!db || db->getFILLMODE() ? kGiFillAlways : kGiFillNever);
    s.traits->assignDrawFlags(0x10);
  }
  s.geometry->drawPolygonPoints(3, triangle);
  if (s.traits) {
    // Fill and flags are put back at once, so the line drawn next does not inherit them.
    s.traits->assignFillMode(kGiFillNever);
    s.traits->assignDrawFlags(0);
  }
  points[0] -= d * size;
}

void drawSpline(const DrawState& s, const MLeaderRoot& root, OdArray<OdGePoint3d> points) {
  OdGePoint3dArray fit;
  for (const OdGePoint3d& p : points) {
    if (!fit.isEmpty() && fit[fit.length() - 1].isEqualTo(p)) return;  // coincident points: not drawn
    fit.append(p);
  }
  if (fit.length() < 2) return;
  OdGeVector3d start = fit[1] - fit[0];
  // At a horizontal root the curve ends along the root's direction and so runs smoothly into the
  // landing; at a vertical root it ends along its last segment.
  OdGeVector3d end = root.attachmentDirection != 0 ? fit[fit.length() - 1] - fit[fit.length() - 2] : root.direction;
  OdGeTolerance tol{1e-10, 1e-10};
  int status = 0;
  start.normalizeWithStatus(tol, status);
  end.normalizeWithStatus(tol, status);
  OdGeNurbCurve3d curve;
  curve.setFitData(fit, start, end, 0);
  s.geometry->drawNurbsCurve(curve);
  OdDbDatabase* db = databaseOf(s);
  if (s.regenKind == kGiRegenForExplode || !db || !db->getSPLFRAME()) return;
  // SPLFRAME shows the control polygon too.
  const int n = curve.numControlPoints();
  if (n < 2) return;
  OdGePoint3dArray control;
  for (int i = 0; i < n; ++i) control.append(curve.controlPointAt(i));
  if (s.traits) {
    // The control polygon is drawn with the Continuous linetype when the table has it, so a dashed
    // leader does not make the frame dashed.
    OdDbLinetypeTablePtr table = OdDbLinetypeTable::tryCast(db->idOfLinetypeTable().fetchObject().get());
    const OdDbObjectId continuous = table.isNull() ? OdDbObjectId() : table->lookupId(OdString(OD_T("Continuous")));
    if (!continuous.isNull()) s.traits->assignLinetype(continuous.stub());
  }
  s.geometry->drawPolylinePoints(n, control.getPtr(), nullptr, -1);
}

void drawLeaders(const DrawState& s) {
  const OdDbMLeaderImpl* self = s.self;
  const OdDbMLeaderAnnotContextImpl* c = s.context;
  // Type 0 on the entity means no leaders: lines with a type of their own and landings are left
  // out too.
  if (self->m_leaderLineType == 0) return;
  const OdGeVector3d normal = c->planeNormal();
  const OdCmColor entityLeaderColor = leaderColor(s);
  const OdDbObjectId styleLinetype =
      (self->m_overrideFlags & kOverrideLeaderLinetype) ? self->m_leaderLinetypeId : s.style.m_leaderLineTypeId;
  const OdInt32 styleWeight =
      (self->m_overrideFlags & kOverrideLeaderLineWeight) ? self->m_leaderLineWeight : s.style.m_leaderLineWeight;
  for (const MLeaderRoot& root : c->m_roots) {
    OdGePoint3d p0, p1;
    const bool landing = rootEnds(self, root, p0, p1);
    for (const MLeaderLine& line : root.lines) {
      const OdCmColor color = (line.overrideFlags & kLineOverrideColor) ? line.color : entityLeaderColor;
      assignMarker(s, odmleader::markerOf(line.lineIndex, 1));
      OdArray<OdGePoint3d> points = linePoints(self, line, p0);
      const OdInt16 type = (line.overrideFlags & kLineOverrideType) ? line.leaderLineType : self->m_leaderLineType;
      if (s.traits) {
        // The arrowhead is drawn with the entity's own linetype and weight; the leader's are
        // assigned after it, for the line itself.
        s.traits->assignLinetype(s.entity->fetchLinetypeId().stub());
        s.traits->assignLineWeight(s.entity->fetchLineweight());
      }
      const double arrowSize = (line.overrideFlags & kLineOverrideArrowSize) ? line.arrowSize : c->m_arrowSize;
      drawArrowhead(s, arrowSize, (line.overrideFlags & kLineOverrideColor) ? line.color : entityLeaderColor, points,
                    line.lineIndex);
      assignMarker(s, odmleader::markerOf(line.lineIndex, 5001));
      // Assigned again after the arrowhead: the marker now names the line, and drawing a nested
      // arrow block may have touched the traits.
      assignColor(s, color);
      if (s.traits) {
        const OdDbObjectId linetype = (line.overrideFlags & kLineOverrideLinetype) ? line.linetypeId : styleLinetype;
        assignLeaderLinetype(s, linetype);
        if (styleWeight != -2 || s.regenKind == kGiRegenForExplode) s.traits->assignLineWeight(styleWeight);
      }
      // Too few points for a line; the continue skips this line alone, and the root's landing is
      // still drawn.
      if (points.length() < 2) continue;
      if (type == 1)
        s.geometry->drawPolylinePoints(OdInt32(points.length()), points.getPtr(), &normal, -1);
      else if (type == 2)
        drawSpline(s, root, points);
    }
    if (landing) {
      assignMarker(s, odmleader::markerOf(root.index, 10001));
      // A line with a colour of its own may have left it in the traits, so the landing sets the
      // entity's leader colour again.
      assignColor(s, entityLeaderColor);
      const OdGePoint3d pair[2] = {p0, p1};
      s.geometry->drawPolylinePoints(2, pair, &normal, -1);
    }
  }
}

// The attribute values of block content, placed by the content's block transform.
void addBlockAttributes(const DrawState& s, OdDbBlockReference* ref) {
  const MLContent_Block* b = s.context->blockContent();
  if (!b) return;
  // Read from the finished reference, so position, rotation and accepted scale are already in it.
  const OdGeMatrix3d place = ref->blockTransform();
  const bool explode = s.regenKind == kGiRegenForExplode;
  for (const MLeaderBlockAttribute& value : s.self->m_blockAttributes) {
    OdDbObjectPtr object =
        value.attributeDefinitionId.isNull() ? OdDbObjectPtr() : value.attributeDefinitionId.fetchObject();
    // A value whose definition does not open is skipped, while an object of another class throws.
    if (object.isNull()) continue;
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinitionPtr::cast(object.get());
    if (definition.isNull())
      throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbAttributeDefinition::desc());
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    OdDbDatabase* db = databaseOf(s);
    if (db) attribute->applyDatabaseDefaults(db);
    if (explode) {
      // For explode the definition's properties are copied unchanged and the attribute is then
      // transformed as an entity; otherwise the copying applies the placement itself and mirroring
      // is evened out below.
      attribute->copyTextProperties(definition.get(), OdGeMatrix3d());
      attribute->applyTransform(place);
    } else {
      attribute->copyTextProperties(definition.get(), place);
      // A mirrored content keeps its attribute texts readable unless the text runs backwards.
      const bool negative = s.self->m_textDirectionNegative;
      // The test works as an exclusive or: x scale -2 with the flag clear flips the text, with the
      // flag set it leaves it. Scales within 1e-10 of zero do not count as negative.
      if ((b->m_scale.sx < -1e-10) != negative) attribute->setFlippedY(!attribute->isFlippedY());
      if ((b->m_scale.sy < -1e-10) != negative) attribute->setFlippedX(!attribute->isFlippedX());
    }
    attribute->setPlainString(value.text);
    // The alignment depends on the text, so it is computed after the value is set.
    if (db) attribute->recomputeAlignment(db);
    ref->addAttribute(attribute.get());
  }
}

void drawContent(const DrawState& s) {
  const OdDbMLeaderImpl* self = s.self;
  const OdDbMLeaderAnnotContextImpl& c = *s.context;
  if (c.m_contentKind == kMLeaderBlockContent) {
    OdDbBlockReferencePtr ref = OdDbMLeaderImpl::makeContentBlockReference(s.entity, c, &s.style);
    if (ref.isNull()) return;
    // The reference is drawn as a nested object, so a ByBlock colour is turned into the entity's
    // own beforehand.
    ref->setColorFrom(resolved(ref->fetchColor(), s.drawnWith));
    addBlockAttributes(s, ref.get());
    assignMarker(s, 15004);
    s.geometry->drawNestedDrawable(ref.get());
    return;
  }
  if (c.m_contentKind != kMLeaderMTextContent) return;
  OdDbMTextPtr m = OdDbMLeaderImpl::makeContentMText(s.entity, c);
  if (m.isNull()) return;
  // The text is a separate temporary object, so it is given the entity's linetype, weight and
  // linetype scale explicitly.
  m->setLinetypeById(s.entity->fetchLinetypeId(), true);
  m->setLineweightValue(s.entity->fetchLineweight(), true);
  m->setLinetypeScaleValue(s.entity->fetchLinetypeScale(), true);
  const OdCmColor textColor =
      (self->m_overrideFlags & kOverrideTextColor) ? c.textContent()->m_color : s.style.m_textColor;
  m->setColorFrom(resolved(textColor, s.drawnWith));
  assignMarker(s, 15001);
  s.geometry->drawNestedDrawable(m.get());
  // Frame and underlines take the leader's colour, not the text's, so it is set after the text is
  // drawn.
  assignColor(s, leaderColor(s));
  if (self->m_leaderLineType == 0 || c.textContent()->m_contents.isEmpty()) return;
  if (!(std::fabs(m->measuredWidth()) > 1e-100 && std::fabs(m->measuredHeight()) > 1e-100)) return;
  // A framed text gets no underlines or single edges: the two forms exclude each other.
  if (self->m_enableFrameText) {
    if (s.traits && s.regenKind == kGiRegenForExplode) {
      // Exploded frame pieces get index 0 and weight -2, both ByBlock, in place of the leader
      // colour just assigned.
      s.traits->assignColorIndex(0);
      s.traits->assignLineWeight(-2);
    }
    assignMarker(s, 15002);
    drawTextFrame(s, m.get(), c.m_landingGap);
  } else {
    drawDecorations(s, m.get());
  }
}

// Common path of world and viewport drawing. The context is picked once and handed to the helpers
// in the state, so content and leaders come from the same scale.
void drawMLeader(const OdDbMLeader* entity, const OdGiCommonDraw* draw, OdGiGeometry* geometry) {
  const OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(entity);
  // An annotative entity with scale records, none of which serves the current scale even as
  // default, draws nothing; the embedded context is not used in its place.
  if (self->m_enableAnnotationScale && self->contextDataStore() && !self->hasCurrentScaleData(entity) &&
      self->contextDataStore()->dataCount(OdString(kAnnotationScalesCollection)) != 0)
    return;
  if (self->m_enableAnnotationScale && !shownAtScaleInForce(self, entity, draw, false)) return;
  DrawState s{entity,
              self,
              self->currentContextData(entity, draw),
              styleValues(self),
              geometry,
              draw->entityTraits(),
              OdCmRawColor(),
              draw->regenerationKind()};
  // Read before anything is drawn, because the helpers change the traits and ByBlock has to mean
  // the colour the entity started with.
  if (s.traits) s.drawnWith = s.traits->currentTrueColor();
  drawContent(s);
  drawLeaders(s);
}

// The points of the leaders (not the content) with their arrowheads.
void leaderPointsExtents(const OdDbMLeaderImpl* self, const OdDbMLeaderAnnotContextImpl& c, OdGeExtents3d& box) {
  for (const MLeaderRoot& root : c.m_roots) {
    const bool landing = self->m_enableDogleg && root.attachmentDirection != 1 && root.landingDistance > 1e-8 &&
                         self->m_leaderLineType != 2;
    const OdGePoint3d first =
        landing ? root.connectionPoint : root.connectionPoint + root.direction * root.landingDistance;
    // A root without lines adds nothing to the box, its landing included.
    for (const MLeaderLine& line : root.lines) {
      box.includePoint(first);
      if (landing) box.includePoint(root.connectionPoint + root.direction * root.landingDistance);
      for (const OdGePoint3d& v : line.vertices) box.includePoint(v);
    }
  }
}

}  // namespace

void OdDbMLeaderImpl::arrowheadExtents(const OdDbMLeader* entity, const OdDbMLeaderAnnotContextImpl& c,
                                       OdGeExtents3d& box) const {
  // Repeats the choices of drawArrowhead for size, segment length and block without drawing, so a
  // change to one has to be made in the other.
  if (m_leaderLineType == 0) return;
  const OdDbMLeaderStyleValues style = styleValues(this);
  const OdGeVector3d normal = c.planeNormal();
  for (const MLeaderRoot& root : c.m_roots) {
    OdGePoint3d p0, p1;
    rootEnds(this, root, p0, p1);
    for (const MLeaderLine& line : root.lines) {
      const OdArray<OdGePoint3d> points = linePoints(this, line, p0);
      const double size = (line.overrideFlags & kLineOverrideArrowSize) ? line.arrowSize : c.m_arrowSize;
      if (std::fabs(size) <= 1e-10 || points.length() < 2) continue;
      const OdGeVector3d d = points[0] - points[1];
      if (d.length() < 2.0 * size) continue;
      const double r = angleInFrame(d, normal);
      const OdDbObjectId blockId = arrowBlockFor(this, style, line.lineIndex);
      OdDbObjectPtr object = blockId.isNull() ? OdDbObjectPtr() : blockId.fetchObject();
      if (!OdDbBlockTableRecordPtr::cast(object.get()).isNull()) {
        OdGeExtents3d arrow;
        // A block arrow that has no extents is left out of the box, and the built-in triangle does
        // not replace it.
        if (arrowBlockReference(entity, blockId, normal, points[0], size, r)->geometricExtents(arrow) == eOk &&
            arrow.isNonEmpty())
          box.includeExtents(arrow);
        continue;
      }
      OdGePoint3d triangle[3];
      builtInArrow(points[0], size, normal, r, triangle);
      for (const OdGePoint3d& corner : triangle) box.includePoint(corner);
    }
  }
}

bool OdDbMLeader::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  // Without geometry to draw on there is nothing to do, and true keeps the caller from asking for
  // a viewport pass.
  if (!worldDraw || !worldDraw->worldGeometry()) return true;
  const OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(this);
  // The extents pass measures everything the multileader draws: a box of the leader points alone
  // would leave out the text, its frame and the block, and zoom to extents would cut them off.
  if (worldDraw->regenerationKind() == kGiRegenForExtents) {
    drawMLeader(this, worldDraw, worldDraw->worldGeometry());
    return true;
  }
  // Annotative: drawn per viewport, with the scale in force there. The explode collector has no
  // viewport drawing and takes the drawing's current scale from here.
  if (self->m_enableAnnotationScale && worldDraw->regenerationKind() < kGiRegenForExplode) return false;
  drawMLeader(this, worldDraw, worldDraw->worldGeometry());
  return true;
}

void OdDbMLeader::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  requireReadable();
  if (viewportDraw && viewportDraw->viewportGeometry())
    drawMLeader(this, viewportDraw, viewportDraw->viewportGeometry());
}

OdResult OdDbMLeader::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  const OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(this);
  // With no draw context the current scale of the drawing decides, not that of a viewport.
  const OdDbMLeaderAnnotContextImpl& c = *self->currentContextData(this, nullptr);
  OdGeExtents3d box;
  if (c.m_contentKind == kMLeaderMTextContent) {
    OdDbMTextPtr m = OdDbMLeaderImpl::makeContentMText(this, c);
    OdGeExtents3d text;
    if (!m.isNull() && m->geometricExtents(text) == eOk && text.isNonEmpty()) {
      // The landing gap around the text (and the frame drawn out by it) belongs to the content.
      const double gap = std::isfinite(c.m_landingGap) ? std::fabs(c.m_landingGap) : 0.0;
      OdGeVector3d x = m->xAxisDirection();
      if (gap > 0.0 && !x.isNegligible()) {
        x.makeUnitLength();
        // Absolute values make the growth point outward on both sides of the axis-aligned box. For
        // gap 2 and text along (1,0,0) the box grows by (2,0,0), and with a frame by (2,2,0).
        OdGeVector3d grow(std::fabs(x.x), std::fabs(x.y), std::fabs(x.z));
        OdGeVector3d up = m->planeNormal().crossProduct(x);
        if (self->m_enableFrameText && !up.isNegligible()) {
          up.makeUnitLength();
          grow += OdGeVector3d(std::fabs(up.x), std::fabs(up.y), std::fabs(up.z));
        }
        grow *= gap;
        text = OdGeExtents3d(text.minPoint() - grow, text.maxPoint() + grow);
      }
      box.includeExtents(text);
    }
  } else if (c.m_contentKind == kMLeaderBlockContent) {
    OdDbMLeaderStyleValues style = styleValues(self);
    // The style is passed as in drawing, so scale and rotation that are not overridden are
    // measured as they are drawn.
    OdDbBlockReferencePtr ref = OdDbMLeaderImpl::makeContentBlockReference(this, c, &style);
    OdGeExtents3d block;
    if (!ref.isNull() && ref->geometricExtents(block) == eOk && block.isNonEmpty()) box.includeExtents(block);
  }
  leaderPointsExtents(self, c, box);
  self->arrowheadExtents(this, c, box);
  // An entity that yields no points at all is reported as an error, and the caller's extents stay
  // unchanged.
  if (!box.isNonEmpty()) return eInvalidExtents;
  extents = box;
  return eOk;
}
