// Exploding the multi-line text: its fragments become single-line texts.

#include <cmath>

#include "geometry/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/OdStaticRxObject.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace {

// The rotation of the direction around the normal, from the x axis of the normal's frame.
double angleInFrame(const OdGeVector3d& direction, const OdGeVector3d& normal) {
  OdGeVector3d v = direction;
  v.transformBy(OdGeMatrix3d::normalFrameToWorld(normal).inverse());
  return std::atan2(v.y, v.x);
}

class ExplodeMText;

// Takes the text calls; every other primitive goes to the collector's own geometry.
class TextTakingGeometry : public OdStaticRxObject<OdGiWorldGeometry> {
 public:
  explicit TextTakingGeometry(ExplodeMText* owner) : m_owner(owner) {}
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                      const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style) override;
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override;

 private:
  ExplodeMText* m_owner;
};

class ExplodeMText : public OdGiDrawObjectForExplode {
 public:
  explicit ExplodeMText(const OdDbObjectId& styleId) : m_styleId(styleId), m_geometry(this) {}
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<TextTakingGeometry*>(&m_geometry); }
  OdGiWorldGeometry* collectorGeometry() const { return OdGiDrawObjectForExplode::worldGeometry(); }

  void takeText(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                const OdString& chars, bool raw, const OdGiTextStyle& style) {
    OdString text = chars;
    text.stripTrailingSpaces();
    if (text.isEmpty()) return;
    if (raw) {
      OdString doubled;
      for (int i = 0; i < text.getLength(); ++i) {
        doubled += text.codeUnitAt(i);
        if (text.codeUnitAt(i) == u'%' && i + 1 < text.getLength() && text.codeUnitAt(i + 1) == u'%') {
          doubled += OD_T("%%%");
          ++i;
        }
      }
      text = doubled;
    }
    if (style.isUnderlined()) text = OdString(OD_T("%%U")) + text;
    if (style.isOverlined()) text = OdString(OD_T("%%O")) + text;
    OdDbTextPtr piece = OdDbText::createObject();
    piece->setStyleId(m_styleId);
    piece->setPlaneNormal(normal);
    piece->setBasePoint(position);
    piece->setBaselineAngle(angleInFrame(direction, normal));
    piece->setCharHeight(style.textHeight() > 0.0 ? style.textHeight() : 1.0);
    piece->setSlantAngle(style.slantAngle());
    OdDbTextImpl::getImpl(piece.get())->m_widthFactor = style.widthFactor();
    piece->setFlippedX(style.isBackwards());
    piece->setFlippedY(style.isUpsideDown());
    piece->setPlainString(text);
    addPiece(piece.get());
  }

 private:
  OdDbObjectId m_styleId;
  TextTakingGeometry m_geometry;
};

void TextTakingGeometry::drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                        const OdGeVector3d& direction, const OdChar* text, OdInt32 length, bool raw,
                                        const OdGiTextStyle* style) {
  if (!text) return;
  const OdString chars = length < 0 ? OdString(text) : OdString(text, length);
  m_owner->takeText(position, normal, direction, chars, raw, style ? *style : OdGiTextStyle());
}

void TextTakingGeometry::drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) {
  m_owner->collectorGeometry()->drawPolygonPoints(count, points);
}

}  // namespace

OdResult OdDbMText::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  OdStaticRxObject<ExplodeMText> collector(OdDbMTextImpl::getImpl(this)->effectiveStyleId());
  return collector.gatherPieces(this, entities);
}
