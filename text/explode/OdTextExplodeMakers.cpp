// The texts the explode collector makes of text primitives: single-line and multi-line text
// entities, made here because the collector lies below the text library.
#include "text/explode/OdTextExplodeMakers.h"

#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/entities/OdTextExtents.h"
#include "text/mtext/OdDbMText.h"

namespace {

// Builds a fresh text entity from the collected fields and hands it back without adding it to a
// database here. A zero styleId leaves the new object's own style in place.
OdDbEntityPtr singleLineText(const OdGiExplodeTextFields& fields) {
  OdDbTextPtr text = OdDbText::createObject();
  if (fields.styleId) text->setStyleId(OdDbObjectId(fields.styleId));
  text->setPlaneNormal(fields.normal);
  text->setBasePoint(fields.position);
  text->setBaselineAngle(fields.rotation);
  text->setExtrusionThickness(fields.thickness);
  text->setCharHeight(fields.height);
  OdDbTextImpl::getImpl(text.get())->m_widthFactor = fields.widthFactor;
  // The angle passes through nearestSlantAngle first, so the stored slant can differ from the
  // collected one.
  text->setSlantAngle(textvalue::nearestSlantAngle(fields.oblique));
  text->setFlippedX(fields.mirrorX);
  text->setFlippedY(fields.mirrorY);
  text->setPlainString(fields.text);
  return OdDbEntityPtr(text.get());
}

OdDbEntityPtr multiLineText(const OdGiExplodeMTextFields& fields) {
  OdDbMTextPtr text = OdDbMText::createObject();
  if (fields.styleId) text->setStyleId(OdDbObjectId(fields.styleId));
  // Without a box width in the fields, the new object keeps the width it was created with.
  if (fields.hasBoxWidth) text->setBoxWidth(fields.boxWidth);
  text->setPlaneNormal(fields.normal);
  text->setAnchorPoint(1);
  text->setInsertionPoint(fields.location);
  text->setAngleInPlane(fields.rotation);
  text->setCharHeight(fields.height);
  text->setRawContents(fields.contents);
  return OdDbEntityPtr(text.get());
}

// Returns false for text without ink, such as spaces only, and then leaves all three output points
// untouched; the caller must not read them.
bool measureText(const OdGiTextStyle& style, const OdString& text, OdGePoint3d& minPoint, OdGePoint3d& maxPoint,
                 OdGePoint3d& endPosition) {
  const OdTextExtents extents = measureTextExtents(style, text);
  if (!extents.hasInk) return false;
  minPoint = extents.minPoint, maxPoint = extents.maxPoint, endPosition = extents.endPosition;
  return true;
}

// The installer receives the address of this table, so it has to live at namespace scope. The
// order of the functions must match the members of OdGiExplodeTextMakers.
constexpr OdGiExplodeTextMakers kMakers = {singleLineText, multiLineText, measureText};

}  // namespace

void odTextInstallExplodeMakers(bool install) { odGiInstallExplodeTextMakers(install ? &kMakers : nullptr); }
