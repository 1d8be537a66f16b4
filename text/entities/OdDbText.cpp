#include "text/entities/OdDbText.h"

#include <algorithm>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbField.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"
#include "text/entities/OdDbTextContextData.h"
#include "text/entities/OdDbTextImpl.h"
#include "geometry/math/OdGeBoundedSteps.h"

ODDB_DEFINE_MEMBERS(OdDbText, OdDbTextImpl, OdDbEntity, OdDbEntity)

namespace {

constexpr double kMaxOblique = 1.4835298641951802;  // 85 degrees

OdDbTextImpl* impl(const OdDbText* text) { return OdDbTextImpl::getImpl(text); }

}  // namespace

OdDbTextImpl* OdDbTextImpl::getImpl(const OdDbText* text) {
  return static_cast<OdDbTextImpl*>(OdDbObjectImpl::getImpl(text));
}

void OdDbTextImpl::storePosition(const OdGePoint3d& ocsPoint) {
  m_position.set(ocsPoint.x, ocsPoint.y);
  m_elevation = ocsPoint.z;
}

void OdDbTextImpl::setBasePoint(const OdGePoint3d& worldPoint, OdDbObjectContextData* context) {
  const OdGePoint3d ocs = entfile::worldToOcs(worldPoint, m_normal);
  OdDbTextObjectContextData* textData = dynamic_cast<OdDbTextObjectContextData*>(context);
  if (textData) textData->assignPosition(OdGeFlatPoint(ocs.x, ocs.y));
  if (!context || context->fetchDefaultFlag()) storePosition(ocs);
  m_elevation = ocs.z;
}

OdGePoint3d OdDbTextImpl::alignmentPointInWorld(const OdDbObjectContextData* context) const {
  OdGeFlatPoint flat = m_alignment;
  const OdDbTextObjectContextData* textData = dynamic_cast<const OdDbTextObjectContextData*>(context);
  if (textData && !textData->fetchDefaultFlag()) flat = textData->alignmentPointOf();
  return entfile::ocsToWorld(OdGePoint3d(flat.x, flat.y, m_elevation), m_normal);
}

OdDbObjectId firstTextStyleId(OdDbDatabase* database) {
  if (!database) return OdDbObjectId();
  const OdDbObjectId tableId = database->idOfTextStyleTable();
  if (tableId.isNull()) return OdDbObjectId();
  OdDbObjectPtr object = tableId.fetchObject(OdDb::kForRead);
  OdDbSymbolTable* table = dynamic_cast<OdDbSymbolTable*>(object.get());
  if (!table) return OdDbObjectId();
  OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true);
  return it->isDone() ? OdDbObjectId() : it->currentId();
}

OdDbObjectId OdDbTextImpl::effectiveStyleId() const {
  if (!m_styleId.isNull()) return m_styleId;
  return firstTextStyleId(m_pDatabase);
}

OdDbTextPtr OdDbText::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbTextPtr(allocatePairedObject(), kOdAdopt);
}

OdGeVector3d OdDbText::planeNormal() const {
  requireReadable();
  return impl(this)->m_normal;
}

void OdDbText::setPlaneNormal(const OdGeVector3d& normal) {
  const double length = normal.length();
  if (!(length > 1e-10)) throw OdError(eInvalidInput);
  requireWritable();
  impl(this)->m_normal = normal / length;
}

double OdDbText::extrusionThickness() const {
  requireReadable();
  return impl(this)->m_thickness;
}

void OdDbText::setExtrusionThickness(double thickness) {
  requireWritable();
  impl(this)->setThickness(thickness);
}

double OdDbText::slantAngle() const {
  requireReadable();
  return impl(this)->m_oblique;
}

double textvalue::nearestSlantAngle(double angle) {
  const double reduced = odgeAngleInTurn(angle, OdGeTurnEdge::kAboutZero);
  return std::isnan(reduced) ? angle : std::clamp(reduced, -kMaxOblique, kMaxOblique);
}

void OdDbText::setSlantAngle(double angle) {
  const double reduced = odgeAngleInTurn(angle, OdGeTurnEdge::kAboutZero);
  if (!(std::fabs(reduced) <= kMaxOblique)) throw OdError(eInvalidInput);
  requireWritable();
  impl(this)->m_oblique = reduced;
}

double OdDbText::charWidthScale() const {
  requireReadable();
  return impl(this)->m_widthFactor;
}

bool OdDbText::isFlippedX() const {
  requireReadable();
  return (impl(this)->m_generationFlags & OdDbTextImpl::kMirroredX) != 0;
}

void OdDbText::setFlippedX(bool on) {
  requireWritable();
  OdUInt8& flags = impl(this)->m_generationFlags;
  flags = on ? (flags | OdDbTextImpl::kMirroredX) : (flags & ~OdDbTextImpl::kMirroredX);
}

bool OdDbText::isFlippedY() const {
  requireReadable();
  return (impl(this)->m_generationFlags & OdDbTextImpl::kMirroredY) != 0;
}

void OdDbText::setFlippedY(bool on) {
  requireWritable();
  OdUInt8& flags = impl(this)->m_generationFlags;
  flags = on ? (flags | OdDbTextImpl::kMirroredY) : (flags & ~OdDbTextImpl::kMirroredY);
}

OdString OdDbText::plainString() const {
  requireReadable();
  return impl(this)->m_text;
}

void OdDbText::setPlainString(const OdString& text) {
  requireWritable();
  impl(this)->storeTextString(text);
  if (!hasFields()) return;
  const OdDbObjectId field = fieldIdByName(OdString(u"TEXT"));
  if (!field.isNull()) removeFieldById(field);
}

namespace {

// A field evaluated by "_text" with at least one child.
OdDbField* textFieldWithChildren(OdDbObject* object) {
  OdDbField* field = dynamic_cast<OdDbField*>(object);
  return (field && field->isTextFieldWithChildren()) ? field : nullptr;
}

}  // namespace

OdDbObjectId OdDbText::attachField(const OdString& name, OdDbObject* field) {
  const OdDbObjectId id = OdDbEntity::attachField(name, field);
  if (OdDbField* text = textFieldWithChildren(field)) {
    requireWritable();
    impl(this)->storeTextString(text->getFieldCode(OdDbField::kEvaluatedText));
  }
  return id;
}

OdResult OdDbText::removeFieldById(const OdDbObjectId& fieldId) {
  if (!fieldId.isNull()) {
    OdDbObjectPtr object = fieldId.fetchObject(OdDb::kForRead);
    if (OdDbField* text = textFieldWithChildren(object.get())) {
      requireWritable();
      impl(this)->storeTextString(text->getFieldCode(OdDbField::kEvaluatedText));
    }
  }
  return OdDbEntity::removeFieldById(fieldId);
}

OdDbObjectId OdDbText::textEntityStyle() const {
  requireReadable();
  return impl(this)->effectiveStyleId();
}

void OdDbText::setStyleId(const OdDbObjectId& styleId) {
  requireWritable();
  OdDbTextImpl* p = impl(this);
  p->m_styleId = styleId;
  if (!p->m_pDatabase && !styleId.isNull()) p->m_pDatabase = styleId.databasePtr();
}

OdUInt8 OdDbText::verticalJustify() const {
  requireReadable();
  return impl(this)->m_verticalMode;
}

void OdDbText::setVerticalJustify(OdUInt8 mode) {
  requireWritable();
  impl(this)->m_verticalMode = mode;
}

OdUInt8 OdDbText::horizontalJustify() const {
  requireReadable();
  return impl(this)->m_horizontalMode;
}

void OdDbText::setHorizontalJustify(OdUInt8 mode) {
  requireWritable();
  impl(this)->m_horizontalMode = mode;
}

OdGePoint3d OdDbText::basePoint() const {
  requireReadable();
  const OdDbTextImpl* p = impl(this);
  return entfile::ocsToWorld(OdGePoint3d(p->m_position.x, p->m_position.y, p->m_elevation), p->m_normal);
}

void OdDbText::setBasePoint(const OdGePoint3d& point) {
  requireWritable();
  impl(this)->setBasePoint(point, nullptr);
}

OdGePoint3d OdDbText::justifyPoint() const {
  requireReadable();
  const OdDbTextImpl* p = impl(this);
  return entfile::ocsToWorld(OdGePoint3d(p->m_alignment.x, p->m_alignment.y, p->m_elevation), p->m_normal);
}

void OdDbText::setJustifyPoint(const OdGePoint3d& point) {
  requireWritable();
  OdDbTextImpl* p = impl(this);
  const OdGePoint3d ocs = entfile::worldToOcs(point, p->m_normal);
  p->m_alignment.set(ocs.x, ocs.y);
  p->m_elevation = ocs.z;
}

double OdDbText::baselineAngle() const {
  requireReadable();
  return impl(this)->m_rotation;
}

void OdDbText::setBaselineAngle(double angle) {
  requireWritable();
  impl(this)->m_rotation = angle > 1e16 ? 0.0 : angle;
}

double OdDbText::charHeight() const {
  requireReadable();
  return impl(this)->m_height;
}

void OdDbText::setCharHeight(double height) {
  requireWritable();
  impl(this)->m_height = height;
}

bool OdDbText::liesInPlane() const { return true; }

OdResult OdDbText::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  plane = OdGePlane(basePoint(), impl(this)->m_normal);
  planarity = 1;
  return eOk;
}

void OdDbText::applyClassDefaults(OdDbDatabase* database, bool doSubents) {
  OdDbEntity::applyClassDefaults(database, doSubents);
  if (!database) return;
  requireWritable();
  OdDbTextImpl* p = impl(this);
  p->m_styleId = database->getTEXTSTYLE();
  if (!p->m_pDatabase && !p->m_styleId.isNull()) p->m_pDatabase = p->m_styleId.databasePtr();
  setCharHeight(database->getTEXTSIZE());
}

void OdDbText::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  if (!changedFlagSet() || isErasedChecked() || changedByUndo()) return;
  OdDbDatabase* db = OdDbObjectImpl::getImpl(this)->m_pDatabase;
  if (!db || db->isBeingLoaded()) return;
  recomputeAlignment(nullptr);
  if (!hasFields()) return;
  OdDbObjectPtr field = openFieldByName(OdString(u"TEXT"));
  if (OdDbField* f = dynamic_cast<OdDbField*>(field.get()))
    impl(this)->storeTextString(f->getFieldCode(OdDbField::kEvaluatedText));
}
