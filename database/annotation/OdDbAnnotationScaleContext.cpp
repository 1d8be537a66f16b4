// The annotation scale contexts: their run-time members, units (read from the scale object while it
// can be brought in) and copying.

#include <cmath>

#include "database/entity/OdDbAnnotationScale.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbScaleImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Factory handed to ODRX_DEFINE_MEMBERS below, so creating an instance through the class
// descriptor ends here.
OdRxObjectPtr newAnnotationScale() { return OdRxObjectImpl<OdDbAnnotationScale>::createObject(); }
OdRxObjectPtr newAnnotationScaleView() { return OdRxObjectImpl<OdDbAnnotationScaleView>::createObject(); }

// Drawing units whose magnitude is not above this count as zero in scaleRatio, which then refuses
// to divide.
constexpr double kZeroUnits = 1e-10;

// The scale object a linked scale mirrors; null while the id leads to no available object.
OdDbScalePtr linkedScale(const OdDbObjectId& id) {
  // Tested before the fetch so that an unavailable scale object gives null, and the callers use
  // their stored units, where the fetch could throw.
  if (!id.objectAvailable()) return OdDbScalePtr();
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForRead);
  return OdDbScalePtr(object);  // OdError_NotThatKindOfClass for another class
}

// Goes through the registered descriptor, so a class without one gives eNotInitializedYet. A
// factory that returns nothing or an object of another class ends in OdError_NotThatKindOfClass.
template <class T>
OdSmartPtr<T> createThrough(OdRxClass* desc) {
  if (!desc) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc->createInstance();
  OdSmartPtr<T> typed = OdSmartPtr<T>::cast(made.get());
  if (typed.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc);
  return typed;
}

}  // namespace

const OdChar* const kAnnotationScaleViewCollection = OD_T("ACDB_ANNOTATIONSCALE_VIEW_COLLECTION");

ODRX_DEFINE_RTTI(OdDbObjectContext, OdRxObject, OD_T("OdDbObjectContext"))
ODRX_DEFINE_MEMBERS(OdDbAnnotationScale, OdDbObjectContext, OD_T("OdDbAnnotationScale"), newAnnotationScale, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbAnnotationScaleView, OdDbAnnotationScale, OD_T("OdDbAnnotationScaleView"),
                    newAnnotationScaleView, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdDbAnnotationScalePtr createAnnotationScale() {
  return createThrough<OdDbAnnotationScale>(OdDbAnnotationScale::desc());
}

OdDbAnnotationScaleViewPtr createAnnotationScaleView() {
  return createThrough<OdDbAnnotationScaleView>(OdDbAnnotationScaleView::desc());
}

// Builds the object directly, without asking for a class descriptor, and sets only the name; the
// other fields keep the values they were constructed with.
OdSmartPtr<OdDbAnnotationScale> OdDbAnnotationScale::createScale(const OdString& name) {
  OdSmartPtr<OdDbAnnotationScale> scale = OdRxObjectImpl<OdDbAnnotationScale>::createObject();
  scale->m_name = name;
  return scale;
}

OdResult OdDbAnnotationScale::assignContextName(const OdString& name) {
  m_name = name;
  return eOk;
}

OdString OdDbAnnotationScale::nameOfCollection() const { return OdString(kAnnotationScalesCollection); }
OdString OdDbAnnotationScaleView::nameOfCollection() const { return OdString(kAnnotationScaleViewCollection); }

// The scale object is consulted on every call, so a change made to it shows here at once. The
// stored number counts only while the object is unavailable.
double OdDbAnnotationScale::paperUnitsValue() const {
  OdDbScalePtr scale = linkedScale(m_scaleId);
  return scale.isNull() ? m_paperUnits : scale->paperUnits();
}

double OdDbAnnotationScale::drawingUnitsValue() const {
  OdDbScalePtr scale = linkedScale(m_scaleId);
  return scale.isNull() ? m_drawingUnits : scale->drawingUnits();
}

// A NaN is stored: only a value that compares not greater than zero is refused.
OdResult OdDbAnnotationScale::assignPaperUnits(double units) {
  if (units <= 0.0) return eInvalidInput;
  m_paperUnits = units;
  return eOk;
}

// Changes only the stored copy: while the linked scale object is available, drawingUnitsValue and
// scaleRatio keep answering from that object.
OdResult OdDbAnnotationScale::assignDrawingUnits(double units) {
  if (units <= 0.0) return eInvalidInput;
  m_drawingUnits = units;
  return eOk;
}

// Paper units over drawing units: 1 paper unit for 50 drawing units gives 0.02. A linked scale
// object supplies its own factor instead.
OdResult OdDbAnnotationScale::scaleRatio(double& ratio) const {
  OdDbScalePtr scale = linkedScale(m_scaleId);
  if (!scale.isNull()) {
    ratio = scale->scaleFactor();
    return eOk;
  }
  // The comparison is negated so that NaN drawing units are refused along with 0; ratio stays
  // untouched on this path.
  if (!(std::fabs(m_drawingUnits) > kZeroUnits)) return static_cast<OdResult>(308);
  ratio = m_paperUnits / m_drawingUnits;
  return eOk;
}

// A null source, or one of an unrelated class, leaves this context as it was.
void OdDbAnnotationScale::copyContentsFrom(const OdRxObject* source) {
  if (!source) return;
  const OdRxClass* kind = source->classDescriptor();
  if (kind && kind->isDerivedFromClass(desc())) {
    const OdDbAnnotationScale* other = static_cast<const OdDbAnnotationScale*>(source);
    if (other != this) *this = *other;
    return;
  }
  // A scale object gives its fields as they stand, without its read check.
  if (kind && kind == OdDbScale::desc()) {
    const OdDbScaleImpl* scale = OdDbScaleImpl::getImpl(static_cast<const OdDbScale*>(source));
    // The null id leaves the copy unlinked: it holds the values of this moment and does not follow
    // later edits of the scale object.
    assignFromScaleObject(scale->m_scaleName, scale->m_paperUnits, scale->m_drawingUnits, scale->m_isUnitScale,
                          scale->m_isTemporary, OdDbObjectId());
  }
}

void OdDbAnnotationScale::assignFromScaleObject(const OdString& name, double paperUnits, double drawingUnits,
                                                bool isUnitScale, bool isTemporary, const OdDbObjectId& scaleId) {
  m_name = name;
  m_paperUnits = paperUnits;
  m_drawingUnits = drawingUnits;
  m_isUnitScale = isUnitScale;
  m_isTemporary = isTemporary;
  m_scaleId = scaleId;
}

// Ids decide as soon as either side has one, so a linked "1:2" and an unlinked "1:2" are different
// scales. Names, compared without regard to case, count only when neither is linked.
bool OdDbAnnotationScale::isSameScale(const OdDbAnnotationScale* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (!m_scaleId.isNull() || !other->m_scaleId.isNull()) return m_scaleId == other->m_scaleId;
  return m_name.compareIgnoringCase(other->m_name) == 0;
}
