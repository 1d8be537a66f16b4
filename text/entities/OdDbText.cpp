/*
 * Keeps the geometry, string, style and field link of a single-line text, and lets an annotative
 * text hold a separate position, alignment point, rotation and horizontal mode for each scale.
 * Getters first look for a non-default record of the current scale and otherwise read the text's
 * own members; setters write through the same choice, so both sides must pick the record alike.
 * Points are stored flat in the plane of the normal plus one elevation, and convert to world
 * coordinates on the way in and out. Height has no record of its own and is converted by a ratio
 * of scales. Attaching, removing or closing over a field copies its evaluated text into the
 * string.
 */
#include "text/entities/OdDbText.h"

#include <algorithm>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbContextDataStore.h"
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

// Slant limit shared by nearestSlantAngle, which clamps to it, and setSlantAngle, which rejects
// what lies beyond it.
constexpr double kMaxOblique = 1.4835298641951802;  // 85 degrees

OdDbTextImpl* impl(const OdDbText* text) { return OdDbTextImpl::getImpl(text); }

// The data of the text's current annotation scale (the default data when the scale has none); null
// for a text that is not annotative. Data of another class raises OdError_NotThatKindOfClass.
OdDbTextObjectContextDataPtr currentScaleRecord(const OdDbText* text) {
  const OdDbTextImpl* p = impl(text);
  // A null result sends callers to the text's own members, so it is the normal answer for plain
  // text, not an error.
  if (!p->contextDataStore() || !p->isAnnotativeImpl()) return OdDbTextObjectContextDataPtr();
  const OdRxObjectPtr data = OdDbContextDataStore::currentScaleData(p, text);
  if (data.isNull()) return OdDbTextObjectContextDataPtr();
  return OdDbTextObjectContextDataPtr(data);
}

// The record that answers the per-scale getters: the current one unless it is the default one.
OdDbTextObjectContextDataPtr answeringScaleRecord(const OdDbText* text) {
  OdDbTextObjectContextDataPtr record = currentScaleRecord(text);
  // The default record is hidden because setPerScale writes its values to the text's own members
  // too, so a getter may read those instead.
  if (!record.isNull() && record->fetchDefaultFlag()) record = OdDbTextObjectContextDataPtr();
  return record;
}

// A per-scale setter writes the current record whenever there is one, and the text's own value
// unless that record is not the default one.
template <class Own, class Record>
void setPerScale(const OdDbText* text, Own&& own, Record&& record) {
  // With no record only the text is written, with the default record both are, and with another
  // scale's record only that record is. The last case keeps an edit at one scale from changing the
  // others.
  const OdDbTextObjectContextDataPtr current = currentScaleRecord(text);
  if (!current.isNull()) record(*current);
  if (current.isNull() || current->fetchDefaultFlag()) own(impl(text));
}

// The default and the current scale of an annotative text whose current record is not the default
// one, for the height (the stored height is the height at the default scale); false when the text
// is not annotative, the default record is current or the current scale cannot be read or is 0.
bool heightScales(const OdDbText* text, double& defaultScale, double& currentScale) {
  const OdDbTextObjectContextDataPtr current = currentScaleRecord(text);
  if (current.isNull() || current->fetchDefaultFlag()) return false;
  // The current scale becomes the divisor in charHeight, so a value within 1e-10 of zero ends the
  // conversion. Callers must ignore both output values when the result is false.
  if (!contextScaleRatio(current.get(), currentScale) || std::fabs(currentScale) <= 1e-10) return false;
  defaultScale = 1.0;
  const OdRxObjectPtr fallback = impl(text)->contextDataStore()->defaultData(OdString(kAnnotationScalesCollection));
  // Unlike the current scale, a default scale that is missing or cannot be read doesn't stop the
  // conversion; it counts as 1.
  if (const auto* defaultData = dynamic_cast<const OdDbObjectContextData*>(fallback.get()))
    if (!contextScaleRatio(defaultData, defaultScale)) defaultScale = 1.0;
  return true;
}

}  // namespace

OdDbTextImpl* OdDbTextImpl::getImpl(const OdDbText* text) {
  return static_cast<OdDbTextImpl*>(OdDbObjectImpl::getImpl(text));
}

// Takes a point already in the plane's own coordinates; the z part goes to the elevation, which
// the base point and the alignment point share.
void OdDbTextImpl::storePosition(const OdGePoint3d& ocsPoint) {
  m_position.set(ocsPoint.x, ocsPoint.y);
  m_elevation = ocsPoint.z;
}

// A context of another class that is not the default gets no position, and the text's flat
// position stays as it was too. The elevation is written in every case, because scale records hold
// only x and y.
void OdDbTextImpl::setBasePoint(const OdGePoint3d& worldPoint, OdDbObjectContextData* context) {
  const OdGePoint3d ocs = entfile::worldToOcs(worldPoint, m_normal);
  OdDbTextObjectContextData* textData = dynamic_cast<OdDbTextObjectContextData*>(context);
  if (textData) textData->assignPosition(OdGeFlatPoint(ocs.x, ocs.y));
  if (!context || context->fetchDefaultFlag()) storePosition(ocs);
  m_elevation = ocs.z;
}

// A null, default or foreign context falls back to the text's own alignment point. The elevation
// and normal come from the text whatever the context.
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

// Falls back to the first style the table's iterator yields when none is set. The result is still
// null without a database, a style table or any entry in it.
OdDbObjectId OdDbTextImpl::effectiveStyleId() const {
  if (!m_styleId.isNull()) return m_styleId;
  return firstTextStyleId(m_pDatabase);
}

OdDbTextPtr OdDbText::createObject() {
  // Without a class descriptor, creation fails with an exception and not with a null pointer.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbTextPtr(allocatePairedObject(), kOdAdopt);
}

OdGeVector3d OdDbText::planeNormal() const {
  requireReadable();
  return impl(this)->m_normal;
}

// Stored points are not converted to the new plane, so changing the normal moves the text in world
// space; set the normal before the points. The negated test also rejects a NaN length, and it runs
// before write access is requested, so a refused normal leaves the text untouched.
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

// Repairs an angle where setSlantAngle would throw. After reduction to the turn around zero, 350
// degrees becomes -10 and is kept, while 100 degrees is clamped to 85. An angle that reduces to
// NaN is returned as given, because clamping can't order it.
double textvalue::nearestSlantAngle(double angle) {
  const double reduced = odgeAngleInTurn(angle, OdGeTurnEdge::kAboutZero);
  return std::isnan(reduced) ? angle : std::clamp(reduced, -kMaxOblique, kMaxOblique);
}

void OdDbText::setSlantAngle(double angle) {
  const double reduced = odgeAngleInTurn(angle, OdGeTurnEdge::kAboutZero);
  // Written as a negation so that NaN, for which each comparison is false, is refused along with
  // angles past the limit.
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

// The string changes only for a "_text" field with children; any other field is attached and
// leaves the string alone. The base class attaches first, so a failure thrown there leaves the
// string as it was.
OdDbObjectId OdDbText::attachField(const OdString& name, OdDbObject* field) {
  const OdDbObjectId id = OdDbEntity::attachField(name, field);
  if (OdDbField* text = textFieldWithChildren(field)) {
    requireWritable();
    impl(this)->storeTextString(text->getFieldCode(OdDbField::kEvaluatedText));
  }
  return id;
}

// The evaluated text is copied into the string before the base class detaches the field, so the
// text keeps showing the last result. Callers that must keep their own string call the OdDbEntity
// version directly.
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
  // A text without a database adopts that of its style, which gives effectiveStyleId a table to
  // search if the style is later cleared. A database already set is never replaced.
  if (!p->m_pDatabase && !styleId.isNull()) p->m_pDatabase = styleId.databasePtr();
}

// The vertical mode is read from and written to the text itself at every scale, unlike the
// horizontal mode.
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
  const OdDbTextObjectContextDataPtr record = answeringScaleRecord(this);
  return record.isNull() ? impl(this)->m_horizontalMode : static_cast<OdUInt8>(record->horizontalModeOf());
}

void OdDbText::setHorizontalJustify(OdUInt8 mode) {
  requireWritable();
  setPerScale(
      this, [&](OdDbTextImpl* p) { p->m_horizontalMode = mode; },
      [&](OdDbTextObjectContextData& record) { record.assignHorizontalMode(mode); });
}

OdGePoint3d OdDbText::basePoint() const {
  requireReadable();
  const OdDbTextImpl* p = impl(this);
  const OdDbTextObjectContextDataPtr record = answeringScaleRecord(this);
  // Only x and y may come from a scale record; the elevation is the text's own, so all scales lie
  // at one height along the normal.
  const OdGeFlatPoint flat = record.isNull() ? p->m_position : record->positionOf();
  return entfile::ocsToWorld(OdGePoint3d(flat.x, flat.y, p->m_elevation), p->m_normal);
}

void OdDbText::setBasePoint(const OdGePoint3d& point) {
  requireWritable();
  // The record is passed on even when it is the default one, since the implementation must then
  // update both it and the text.
  const OdDbTextObjectContextDataPtr record = currentScaleRecord(this);
  impl(this)->setBasePoint(point, record.get());
}

OdGePoint3d OdDbText::justifyPoint() const {
  requireReadable();
  return impl(this)->alignmentPointInWorld(answeringScaleRecord(this).get());
}

void OdDbText::setJustifyPoint(const OdGePoint3d& point) {
  requireWritable();
  OdDbTextImpl* p = impl(this);
  const OdGePoint3d ocs = entfile::worldToOcs(point, p->m_normal);
  const OdGeFlatPoint flat(ocs.x, ocs.y);
  setPerScale(
      this, [&](OdDbTextImpl* own) { own->m_alignment = flat; },
      [&](OdDbTextObjectContextData& record) { record.assignAlignmentPoint(flat); });
  // Stored outside setPerScale because the elevation is shared: moving the alignment point along
  // the normal at one scale also moves the base point, at every scale.
  p->m_elevation = ocs.z;
}

double OdDbText::baselineAngle() const {
  requireReadable();
  const OdDbTextObjectContextDataPtr record = answeringScaleRecord(this);
  return record.isNull() ? impl(this)->m_rotation : record->rotationOf();
}

void OdDbText::setBaselineAngle(double angle) {
  requireWritable();
  // Above 1e16 neighbouring doubles lie about 2 apart, so such a value carries no usable direction
  // and becomes 0.
  const double stored = angle > 1e16 ? 0.0 : angle;
  setPerScale(
      this, [&](OdDbTextImpl* p) { p->m_rotation = stored; },
      [&](OdDbTextObjectContextData& record) { record.assignRotation(stored); });
}

double OdDbText::charHeight() const {
  requireReadable();
  double d = 1.0, s = 1.0;
  const double stored = impl(this)->m_height;
  // With a stored height of 2.5, a default scale of 1 and a current scale of 0.5, the result is
  // 2.5 * 1 / 0.5 = 5.
  return heightScales(this, d, s) ? stored * d / s : stored;
}

void OdDbText::setCharHeight(double height) {
  requireWritable();
  double d = 1.0, s = 1.0;
  // The inverse of charHeight: setting 5 at a current scale of 0.5 and a default scale of 1 stores
  // 5 * 0.5 / 1 = 2.5. The two formulas must change together, or a height read back would differ
  // from the one set.
  impl(this)->m_height = heightScales(this, d, s) ? height * s / d : height;
}

bool OdDbText::liesInPlane() const { return true; }

OdResult OdDbText::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  plane = OdGePlane(basePoint(), impl(this)->m_normal);
  planarity = 1;
  return eOk;
}

// Without a database only the base class defaults apply. The height goes through setCharHeight and
// not straight into the member, so a current non-default scale is taken into account.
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
  // Only a changed text that still exists goes on. A change made by undo stops here, so the
  // restored values are not computed anew.
  if (!changedFlagSet() || isErasedChecked() || changedByUndo()) return;
  OdDbDatabase* db = OdDbObjectImpl::getImpl(this)->m_pDatabase;
  // During loading the values read from the drawing stay as they are, and objects the text refers
  // to may not be there yet.
  if (!db || db->isBeingLoaded()) return;
  recomputeAlignment(nullptr);
  if (!hasFields()) return;
  OdDbObjectPtr field = openFieldByName(OdString(u"TEXT"));
  // Any field stored under "TEXT" refreshes the string here, with or without children, which is
  // wider than the test used when attaching or removing one.
  if (OdDbField* f = dynamic_cast<OdDbField*>(field.get()))
    impl(this)->storeTextString(f->getFieldCode(OdDbField::kEvaluatedText));
}
