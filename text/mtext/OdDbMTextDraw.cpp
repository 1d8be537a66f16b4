// The fragment cache of the multi-line text and its drawing through the text calls of the
// graphics interface.

#include <algorithm>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdStripedLockGuard.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/nongraphical/OdDbField.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecordImpl.h"
#include "runtime/errors/OdError.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewport.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/MTextBackgroundFill.h"
#include "text/mtext/OdDbMTextContextData.h"
#include "text/mtext/OdDbMTextImpl.h"
#include "text/mtext/OdMTextLayout.h"

namespace {

// The contents as a "TEXT" field shows them: its value between field markers; empty when the
// MText has no such field.
OdString textFieldValue(const OdDbMText* owner) {
  if (!owner || !owner->hasFields()) return OdString();
  OdDbObjectPtr object = owner->openFieldByName(OdString(u"TEXT"));
  if (object.isNull()) return OdString();
  OdDbField* field = dynamic_cast<OdDbField*>(object.get());
  if (!field) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbField::desc());
  return field->getFieldCode(static_cast<OdDbField::FieldCodeFlag>(OdDbField::kEvaluatedText | OdDbField::kAddMarkers));
}

}  // namespace

void OdDbMTextImpl::dropCacheOnStyleChange() const {
  const OdDbObjectId styleId = effectiveStyleId();
  if (styleId.isNull()) return;
  const OdDbObjectPtr record = styleId.fetchObject(OdDb::kForRead);
  const auto* style = dynamic_cast<const OdDbTextStyleTableRecord*>(record.get());
  if (!style) return;
  const OdInt32 stamp = OdDbTextStyleTableRecordImpl::getImpl(style)->m_changeCounter;
  if (stamp == m_styleStamp) return;
  m_fragments.clear();
  m_laidOut = false;
  m_styleStamp = stamp;
}

void OdDbMTextImpl::ensureFragments(const OdDbMText* owner) const {
  dropCacheOnStyleChange();
  if (m_laidOut) return;
  OdGiTextStyle style;
  baseStyle(style);
  // Flow directions 1 and 2 are horizontal, 0, 3 and 4 vertical; the others follow the style.
  const int flow = flowDirection;
  const bool verticalText = (flow == 0 || flow == 3 || flow == 4) || (flow >= 5 && style.isVertical());
  style.switchVertical(verticalText);
  style.switchFlag80(false);
  style.switchFlag02(false);
  OdMTextRendererData params = *this;
  params.lineSpacingFactor = laidOutLineSpacingFactor();
  const OdString fieldValue = textFieldValue(owner);
  if (!fieldValue.isEmpty()) {
    params.contents = fieldValue;
    params.hasField = true;
  }
  // Text without a colour of its own takes the MText's, which the draw resolves like any other.
  const OdUInt32 color = m_color.rawValue();
  OdArray<MTextFragment> fragments;
  // The cache is layout state of the object: filling it writes the column texts too.
  OdDbMTextImpl* self = const_cast<OdDbMTextImpl*>(this);
  if (verticalText)
    layoutMTextVertical(m_pDatabase, params, style, color, fragments);
  else if (m_columns.type != 0)
    layoutMTextColumns(m_pDatabase, params, self->m_columns, style, color, fragments);
  else
    layoutMTextPlain(m_pDatabase, params, style, color, fragments);
  if (params.hasField) computeFieldBackgroundBoxes(m_pDatabase, fragments, normal, xDirection);
  self->vertical = verticalText;
  self->measuredWidth = params.measuredWidth;
  self->measuredHeight = params.measuredHeight;
  self->columnIndex = params.columnIndex;
  self->firstLineAscent = params.firstLineAscent;
  self->lastLineDescent = params.lastLineDescent;
  m_fragments = fragments;
  m_laidOut = true;
}

namespace {

constexpr double kDrawTol = 1e-10;
// Column frames drawn at most: the count comes from the file.
constexpr OdInt32 kMaxColumnFrames = 1000;

bool near(double a, double b) { return std::fabs(a - b) <= kDrawTol; }

void drawFilled(OdGiGeometry* geometry, const OdDbMTextImpl* p, const OdGePoint3d* flat, int count) {
  OdGePoint3d points[4];
  const OdGeVector3d X = p->xDirection, Y = p->yAxis();
  for (int i = 0; i < count && i < 4; ++i) {
    const double dx = flat[i].x - p->location.x, dy = flat[i].y - p->location.y;
    points[i] = p->location + X * dx + Y * dy;
  }
  geometry->drawPolygonPoints(count, points);
}

}  // namespace

void OdDbMTextImpl::drawBackgroundMask(OdGiGeometry* geometry, OdGiCommonDraw* draw) const {
  if (!(m_background.flags & MTextBackground::kFilled)) return;
  const double s = m_background.drawnBorderScale(), t = textHeight;
  if (!std::isfinite(s) || !std::isfinite(t)) return;
  const BackgroundFillTraits fillTraits(draw, m_background);
  const double x = location.x, y = location.y, z = location.z;
  const int a = attachment;
  if (m_columns.type != 0 && m_columns.laidOutCount() > 1) {
    const OdInt32 n = m_columns.laidOutCount();
    const double g = m_columns.gutter, cw = m_columns.width > kDrawTol ? m_columns.width : measuredWidth;
    const double total = g * (n - 1) + cw * n;
    double X = x;
    if (a == 2 || a == 5 || a == 8)
      X -= total / 2.0;
    else if (a == 3 || a == 6 || a == 9)
      X -= total;
    const double e = (s - 1.0) * t;
    double l = measuredHeight;
    // The columns the layout filled: a dynamic text may leave some of them empty.
    const OdInt32 last = std::min(columnIndex, kMaxColumnFrames - 1);
    for (OdInt32 i = 0; i <= last; ++i) {
      if (m_columns.type == 2 && !m_columns.autoHeight && static_cast<OdUInt32>(i) < m_columns.heights.size())
        l = m_columns.heights[static_cast<unsigned>(i)];
      if (i == columnIndex && std::fabs(l) <= kDrawTol) l = m_columns.lastHeight;
      const double top = (a >= 4 && a <= 6) ? y + l / 2.0 : (a >= 7 && a <= 9) ? y + l : y;
      const OdGePoint3d polygon[4] = {OdGePoint3d(X - e, top + e, z), OdGePoint3d(X - e, top - l - e, z),
                                      OdGePoint3d(X + cw + e, top - l - e, z), OdGePoint3d(X + cw + e, top + e, z)};
      drawFilled(geometry, this, polygon, 4);
      X += cw + g;
    }
    return;
  }
  double effective = s;
  bool widenLeft = false, raiseTop = false;
  if (s < 0.0) {
    effective = (near(s, -1.1) || near(s, -2.2)) ? 1.1 : 1.25;
    widenLeft = near(s, -1.1) || near(s, -1.25);
    raiseTop = near(s, -2.2) || near(s, -2.5);
  }
  const double e = (effective - 1.0) * t;
  double ox = 0.0, oy = 0.0;
  topLeftOffset(a, ox, oy);
  const double W = boxWidthForFrame(), H = boxHeightForFrame();
  double left = x + ox - e, right = x + ox + W + e, top = y + oy + e, bottom = y + oy - H - e;
  if (widenLeft) left -= 1.8 * t;
  if (raiseTop) top += 0.8 * t;
  const OdGePoint3d polygon[4] = {OdGePoint3d(left, top, z), OdGePoint3d(right, top, z), OdGePoint3d(right, bottom, z),
                                  OdGePoint3d(left, bottom, z)};
  drawFilled(geometry, this, polygon, 4);
}

void drawMTextInto(const OdDbMText* mtext, const OdDbMText* fieldOwner, OdGiCommonDraw* draw, OdGiGeometry* geometry) {
  if (!mtext || !geometry) return;
  const OdDbMTextImpl* p = OdDbMTextImpl::getImpl(mtext);
  p->ensureFragments(fieldOwner ? fieldOwner : mtext);
  p->drawBackgroundMask(geometry, draw);
  drawMTextFragments(geometry, draw, p->m_pDatabase, p->m_fragments, p->normal, p->xDirection);
}

namespace {

// Text in the block of a table ("*T...") breaks words wider than its cell between characters.
void noteTableCell(const OdDbMTextImpl* p) {
  p->dropCacheOnStyleChange();
  if (p->m_laidOut || p->tableCell) return;
  const OdDbObjectId ownerId = p->ownerIdFromStub();
  if (ownerId.isNull()) return;
  const OdDbObjectPtr owner = ownerId.fetchObject(OdDb::kForRead);
  const auto* block = dynamic_cast<const OdDbBlockTableRecord*>(owner.get());
  if (!block) return;
  const OdString name = block->recordName();
  if (name.getLength() >= 2 && name.codeUnitAt(0) == u'*' && name.codeUnitAt(1) == u'T')
    const_cast<OdDbMTextImpl*>(p)->tableCell = true;
}

}  // namespace

bool OdDbMText::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  const OdDbMTextImpl* own = OdDbMTextImpl::getImpl(this);
  if (!shownAtScaleInForce(own, this, worldDraw)) return true;
  // Threads that draw one MText at once take turns at its cache.
  OdStripedLockGuard lock(own, own->m_pDatabase);
  noteTableCell(own);
  // An annotative MText draws as it looks at the annotation scale in force; its field value stays
  // the entity's own.
  OdDbMTextPtr scaled = mtextAtCurrentScale(this, worldDraw);
  if (!scaled.isNull()) OdDbMTextImpl::getImpl(scaled.get())->tableCell = own->tableCell;
  // With the paper-orientation mark an annotative MText is laid out in the view plane of the
  // viewport it is drawn in, about its own location.
  if (worldDraw->regenerationKind() < kGiRegenForExplode && own->isAnnotativeImpl() &&
      hasAnnotationPaperOrientation(this)) {
    OdSmartPtr<OdGiViewportDraw> viewportDraw = OdSmartPtr<OdGiViewportDraw>::cast(worldDraw);
    const OdGiViewport* viewport = viewportDraw.isNull() ? nullptr : viewportDraw->currentViewport();
    if (viewport) {
      const OdGeMatrix3d eyeToModel = viewport->eyeToModelMatrix();
      OdGeVector3d z = OdGeMatrix3d::transformVector(eyeToModel, OdGeVector3d(0.0, 0.0, 1.0));
      OdGeVector3d x = OdGeMatrix3d::transformVector(eyeToModel, OdGeVector3d(1.0, 0.0, 0.0));
      if (!z.isNegligible() && !x.isNegligible()) {
        if (scaled.isNull()) {
          scaled = OdDbMText::createObject();
          scaled->copyContentsFrom(this);
        }
        OdDbMTextImpl* laid = OdDbMTextImpl::getImpl(scaled.get());
        laid->normal = z.normal();
        laid->xDirection = x.normal();
        laid->dropCache();
      }
    }
  }
  drawMTextInto(scaled.isNull() ? this : scaled.get(), this, worldDraw, worldDraw->worldGeometry());
  return true;
}
