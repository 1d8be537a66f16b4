/*
 * Turns grip drags and typed property values into new base and end points for three parameters:
 * linear, polar and XY. A drag comes in through evaluate, which takes the displacement kept by
 * each grip, limits the resulting distance or angle with a value set and moves the updated points;
 * setPropertyValue moves the same points from a number instead. The definition points give the
 * value sets their reference value and are not changed by either path. propertyValue reports
 * distances and angles from the updated points. The filing methods let the base class go first,
 * then handle the parameter's own data.
 */
#include "dynblocks/elements/OdDbBlockLinearParameter.h"

#include <cmath>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/elements/OdDbDynBlockClassGlue.h"
#include "dynblocks/elements/OdDbSlotGrip.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbBlockLinearParameter, OdDbBlockLinearParameterImpl, OdDbBlock2PtParameter,
                    OdDbBlock2PtParameter)
ODDB_DEFINE_MEMBERS(OdDbBlockPolarParameter, OdDbBlockPolarParameterImpl, OdDbBlock2PtParameter, OdDbBlock2PtParameter)
ODDYN_DEFINE_ELEMENT_REGISTRATION(OdDbBlockLinearParameter, OdDbBlock2PtParameter, OD_T("AcDbBlockLinearParameter"),
                                  OD_T("BLOCKLINEARPARAMETER"))
ODDB_DEFINE_MEMBERS(OdDbBlockXYParameter, OdDbBlockXYParameterImpl, OdDbBlock2PtParameter, OdDbBlock2PtParameter)
ODDYN_DEFINE_ELEMENT_REGISTRATION(OdDbBlockXYParameter, OdDbBlock2PtParameter, OD_T("AcDbBlockXYParameter"),
                                  OD_T("BLOCKXYPARAMETER"))
ODDYN_DEFINE_ELEMENT_REGISTRATION(OdDbBlockPolarParameter, OdDbBlock2PtParameter, OD_T("AcDbBlockPolarParameter"),
                                  OD_T("BLOCKPOLARPARAMETER"))

namespace {

// Written as group 100 ahead of the class's own DXF data and required again on reading, where its
// absence ends the read with eBadDxfSequence. Changing one of these texts makes DXF data written
// before the change unreadable.
const OdChar* const kLinearMarker = OD_T("AcDbBlockLinearParameter");
const OdChar* const kPolarMarker = OD_T("AcDbBlockPolarParameter");
const OdChar* const kXYMarker = OD_T("AcDbBlockXYParameter");
// Lengths up to this value count as zero, which keeps small divisors out of ratios such as length
// / currentLength.
constexpr double kLinearTiny = 1e-10;

// Fetches the impl object behind a public parameter and stores the parameter in its m_element, so
// the back pointer is refreshed by each access through here. The cast is unchecked: TImpl has to
// be the impl class that the parameter's class was defined with. The three wrappers below fix
// these pairs.
template <class TImpl, class TPublic>
TImpl* linearImplOf(const TPublic* parameter) {
  TImpl* found = static_cast<TImpl*>(OdDbObjectImpl::getImpl(parameter));
  found->m_element = parameter;
  return found;
}
OdDbBlockLinearParameterImpl* linearImpl(const OdDbBlockLinearParameter* p) {
  return linearImplOf<OdDbBlockLinearParameterImpl>(p);
}
OdDbBlockPolarParameterImpl* polarImpl(const OdDbBlockPolarParameter* p) {
  return linearImplOf<OdDbBlockPolarParameterImpl>(p);
}
OdDbBlockXYParameterImpl* xyImpl(const OdDbBlockXYParameter* p) { return linearImplOf<OdDbBlockXYParameterImpl>(p); }

// Describes one numeric property with value type 40. The callers pass unit kind 2 for distances
// and 1 for the angle, and primary ends up in secondFlag. When the set has a value list,
// definitionValue goes into the query because the list is to include the size the block was
// defined with; otherwise allowedValues stays empty.
OdDbBlkParamPropertyDescriptor valueProperty(const OdString& display, const OdChar* connection,
                                             const OdString& description, bool primary, int unitKind,
                                             const OdDbBlockParamValueSet& set, double definitionValue) {
  OdDbBlkParamPropertyDescriptor property;
  property.displayName = display;
  property.connectionName = OdString(connection);
  property.valueType = 40;
  property.firstFlag = false;
  property.secondFlag = primary;
  property.description = description;
  property.unitKind = unitKind;
  property.hasAllowedValues = set.hasValueList();
  if (property.hasAllowedValues)
    for (double value : set.allowedValuesIncluding(definitionValue))
      property.allowedValues.push_back(OdResBuf::newWithDouble(40, value));
  return property;
}

// Origin is a point, so it has type 11 and gets neither a unit kind nor allowed values. The
// propertyValue methods answer it with m_basePoint, the definition point, and not with the updated
// base point.
OdDbBlkParamPropertyDescriptor originProperty() {
  OdDbBlkParamPropertyDescriptor property;
  property.displayName = OdString(OD_T("Origin"));
  property.connectionName = OdString(OD_T("Origin"));
  property.valueType = 11;
  property.firstFlag = false;
  property.secondFlag = false;
  return property;
}

bool linearNamed(const OdString& name, const OdChar* text) { return name == OdString(text); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Linear parameter.

// Only the part of a drag along the line counts; a parameter of no length cannot be scaled.
bool OdDbBlockLinearParameterImpl::evaluate(const OdDbEvalContext*) {
  // The length of the definition, which drags do not change, is the reference value for clamping.
  // The present length is used further down for the scaling.
  const double definitionLength = (m_basePoint - m_endPoint).length();
  // Slot 0 is the grip at the base point and slot 1 the one at the end point. A missing grip is
  // skipped, so a parameter with one grip or none still evaluates.
  for (int slot = 0; slot < 2; ++slot) {
    OdSmartPtr<OdDbBlockLinearGrip> grip = odDbSlotGrip<OdDbBlockLinearGrip>(this, slot, OdDb::kForRead);
    if (grip.isNull()) continue;
    const OdGeVector3d drag = grip->takeDisplacement();
    if (drag.isNegligible()) continue;
    const double currentLength = (m_currentEndPoint - m_currentBasePoint).length();
    // This length is the divisor of r below. The negated comparison also skips the grip when the
    // length is NaN.
    if (!(currentLength > kLinearTiny)) continue;
    OdGePoint3d& moved = slot == 0 ? m_updatedBasePoint : m_updatedEndPoint;
    OdGePoint3d& fixed = slot == 0 ? m_updatedEndPoint : m_updatedBasePoint;
    const OdGeVector3d c = moved - fixed;
    const OdGeVector3d u = c.normal();
    // Projects the drag on the line. With the base at (0,0), the end at (10,0) and a drag of (5,3)
    // on the end grip, u is (1,0), the dot product is 5 and the candidate is (15,0); the 3 units
    // across the line are dropped.
    const OdGePoint3d candidate = moved + u * u.dot(drag);
    const double length = m_distanceSet.clampValue((candidate - fixed).length(), definitionLength);
    const double r = length / currentLength;
    // In that example, if the set permits 15, r is 15 / 10 = 1.5. Base location 0 holds the
    // opposite point, so the end goes to (15,0).
    if (m_baseLocation == 0) {
      moved = fixed + c * r;
    } else {
      // With another base location the change is spread evenly about the middle: the middle is
      // (5,0), the end goes to 5 + 10 * 0.75 = 12.5 and the base to 5 - 7.5 = -2.5, again 15
      // apart. Middle and c must be computed before either point is overwritten.
      const OdGePoint3d middle = fixed + (moved - fixed) / 2.0;
      moved = middle + c * (r / 2.0);
      fixed = middle - c * (r / 2.0);
    }
  }
  // Runs even when no grip was dragged, so the grip orientations agree with the updated points
  // after each evaluation.
  updateDerivedValues();
  return true;
}

// Lets the base class update first, then points each linear grip outwards, away from the opposite
// end. With the base at (0,0) and the end at (10,0), slot 0 gets (-10,0) and slot 1 gets (10,0).
// The vector keeps the full span as its length; it is not made a unit vector here.
void OdDbBlockLinearParameterImpl::updateDerivedValues() {
  OdDbBlock2PtParameterImpl::updateDerivedValues();
  for (int slot = 0; slot < 2; ++slot) {
    OdSmartPtr<OdDbBlockLinearGrip> grip = odDbSlotGrip<OdDbBlockLinearGrip>(this, slot, OdDb::kForRead);
    if (grip.isNull()) continue;
    grip->setOrientation(slot == 0 ? m_updatedBasePoint - m_updatedEndPoint : m_updatedEndPoint - m_updatedBasePoint);
  }
}

void OdDbBlockLinearParameterImpl::propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const {
  descriptions.push_back(valueProperty(m_distanceName, OD_T("UpdatedDistance"), m_distanceDescription, m_primary, 2,
                                       m_distanceSet, (m_basePoint - m_endPoint).length()));
  descriptions.push_back(originProperty());
}

// Multiplies the length by the largest axis scale of the matrix, the same factor that
// setPropertyValue divides by. A length of 15 under scale 2 is reported as 30, and setting 30 asks
// the value set for 15. An unknown name gives a null pointer.
OdResBufPtr OdDbBlockLinearParameterImpl::propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const {
  if (linearNamed(name, OD_T("UpdatedDistance")))
    return OdResBuf::newWithDouble(40, matrix.largestAxisScale() * (m_updatedEndPoint - m_updatedBasePoint).length());
  if (linearNamed(name, OD_T("Origin"))) return OdResBuf::newWithPoint3d(11, m_basePoint);
  return OdResBufPtr();
}

bool OdDbBlockLinearParameterImpl::setPropertyValue(const OdString& name, const OdResBuf* value,
                                                    const OdGeMatrix3d& matrix) {
  // Origin counts as handled, yet no point changes. The value is not looked at, so even a null one
  // gets true here.
  if (linearNamed(name, OD_T("Origin"))) return true;
  if (!linearNamed(name, OD_T("UpdatedDistance")) || !value || value->typeCode() != 40) return false;
  const double wanted = value->doubleValue();
  const double scale = matrix.largestAxisScale();
  // Refuses values near zero, NaN and infinity before a point is written, so a false return leaves
  // the parameter as it was. The scale is tested ahead of wanted / scale, which keeps the division
  // away from zero.
  if (!(std::fabs(wanted) > kLinearTiny) || !(scale > 0.0) || !std::isfinite(wanted / scale)) return false;
  const OdGeVector3d v = m_currentEndPoint - m_currentBasePoint;
  const double length = m_distanceSet.clampValue(wanted / scale, (m_basePoint - m_endPoint).length());
  const double updated = (m_updatedEndPoint - m_updatedBasePoint).length();
  // The factor for v, the span of the current points. Where the current and the updated length are
  // both 10 and 15 is wanted, m is 1.5. With an updated length near zero there is nothing to
  // divide by, and v is taken as it stands.
  const double m = updated > kLinearTiny ? length / updated : 1.0;
  if (m_baseLocation == 0) {
    m_updatedEndPoint = m_updatedBasePoint + v * m;
  } else {
    // As in evaluate, the change is shared by both ends, here around the middle of the current
    // points: (0,0) to (10,0) with m = 1.5 becomes (-2.5,0) to (12.5,0).
    const OdGePoint3d middle = m_currentBasePoint + v / 2.0;
    m_updatedBasePoint = middle - v * (m / 2.0);
    m_updatedEndPoint = middle + v * (m / 2.0);
  }
  return true;
}

// Hands out a reference into the impl object, so a limit changed through it counts from the next
// evaluate or setPropertyValue on.
OdDbBlockParamValueSet& OdDbBlockLinearParameter::distanceValueSet() { return linearImpl(this)->m_distanceSet; }
// Chooses what stays in place when the length changes: 0 holds one end point, any other value
// holds the middle between the two.
void OdDbBlockLinearParameter::setBaseLocation(OdInt16 location) {
  requireWritable();
  linearImpl(this)->m_baseLocation = location;
}

// These fields carry no group codes and are known by position alone, so the sequence must equal
// that of writeDwgFields. A failure in the base class ends the read before a field of this class
// is touched.
OdResult OdDbBlockLinearParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockLinearParameterImpl* self = linearImpl(this);
  self->m_distanceName = filer->readString();
  self->m_distanceDescription = filer->readString();
  self->m_value140 = filer->readDouble();
  return self->m_distanceSet.readDwgRecord(filer);
}

void OdDbBlockLinearParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock2PtParameter::writeDwgFields(filer);
  const OdDbBlockLinearParameterImpl* self = linearImpl(this);
  filer->writeString(self->m_distanceName);
  filer->writeString(self->m_distanceDescription);
  filer->writeDouble(self->m_value140);
  self->m_distanceSet.writeDwgRecord(filer);
}

// Behind the marker the groups may come in any sequence, and codes not listed are passed over. A
// field whose group is absent keeps the value it had.
OdResult OdDbBlockLinearParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kLinearMarker)) return eBadDxfSequence;
  OdDbBlockLinearParameterImpl* self = linearImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 140: self->m_value140 = filer->readDouble(); break;
      case 305: self->m_distanceName = filer->readString(); break;
      case 306: self->m_distanceDescription = filer->readString(); break;
      // Code 307 belongs to the value set, whose reader is given that code too. The switch has
      // already taken the item, so it is replayed before the reader runs.
      case 307:
        filer->replayCurrentItem();
        self->m_distanceSet.readDxfRecord(filer, 96, 141, 175, 307);
        break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockLinearParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock2PtParameter::writeDxfFields(filer);
  const OdDbBlockLinearParameterImpl* self = linearImpl(this);
  filer->writeString(100, OdString(kLinearMarker));
  filer->writeString(305, self->m_distanceName);
  filer->writeString(306, self->m_distanceDescription);
  filer->writeDouble(140, self->m_value140);
  // The four codes must be the ones readDxfFields passes, and must stay clear of 140, 305 and 306,
  // which this section uses for its own fields.
  self->m_distanceSet.writeDxfRecord(filer, 96, 141, 175, 307);
}

// ---------------------------------------------------------------------------------------------
// Polar parameter: the drags are measured in the XY plane.

bool OdDbBlockPolarParameterImpl::evaluate(const OdDbEvalContext*) {
  // One drag can change length and angle together. Each is clamped on its own, against the value
  // found in the definition points.
  const double definitionLength = (m_basePoint - m_endPoint).length();
  const double definitionAngle = angleOf(m_endPoint - m_basePoint);
  const OdGeVector3d zAxis(0, 0, 1);
  const OdGeVector3d xAxis(1, 0, 0);
  // The end grip goes first, so a base drag in the same evaluation starts from an end point that
  // has already moved.
  for (int slot : {1, 0}) {
    OdDbBlockGripPtr grip = odDbSlotGrip<OdDbBlockGrip>(this, slot, OdDb::kForWrite);
    if (grip.isNull()) continue;
    const OdGeVector3d drag = grip->takeDisplacement();
    if (drag.isNegligible()) continue;
    const bool end = slot == 1;
    const OdGePoint3d candidate = (end ? m_updatedEndPoint : m_updatedBasePoint) + drag;
    // The span runs from base to end whichever grip is dragged, so the angle means the same in
    // both cases.
    const OdGeVector3d span = end ? candidate - m_updatedBasePoint : m_updatedEndPoint - candidate;
    const double length = m_distanceSet.clampValue(span.length(), definitionLength);
    const double angle = m_angleSet.clampValue(xAxis.angleAround(span, zAxis), definitionAngle);
    // Rebuilds the span from the clamped values. Base (0,0), end (10,0) and an end drag of (0,10)
    // give a span of (10,10), so length 14.14 and 45 degrees; if both sets permit that, w is
    // (10,10). As w has no z part, the moved point takes the z of the fixed one.
    const OdGeVector3d w = OdGeVector3d(length, 0, 0).transformBy(OdGeMatrix3d::makeRotationMatrix(angle, zAxis));
    if (end) {
      m_updatedEndPoint = m_updatedBasePoint + w;
      // Puts the grip on the clamped point, which can differ from the place it was dragged to.
      grip->setPosition(m_updatedEndPoint);
    } else {
      m_updatedBasePoint = m_updatedEndPoint - w;
      // The reference point travels with the base point, 10 units along x, so that the x axis
      // remains the zero direction for UpdatedAngle.
      m_angleReferencePoint = m_updatedBasePoint + OdGeVector3d(10, 0, 0);
      grip->setPosition(m_updatedBasePoint);
    }
  }
  return true;
}

// The reference point belongs to this class and needs the same matrix as the other points. If it
// stayed behind, the direction from the base point to it would turn, and UpdatedAngle would change
// although the shape did not.
OdResult OdDbBlockPolarParameterImpl::transformElementBy(const OdGeMatrix3d& matrix) {
  OdDbBlock2PtParameterImpl::transformElementBy(matrix);
  m_angleReferencePoint.transformBy(matrix);
  return eOk;
}

// Lets the shared helper restore the base data together with the reference point. The chain must
// have the layout that saveInstanceData produces.
bool OdDbBlockPolarParameterImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  return loadInstanceDataWithOwnPoint(element, position, m_angleReferencePoint);
}

// Appends the reference point as a group 10 item behind what the base class saved. An item added
// here needs its counterpart in loadInstanceData, at the same place in the chain.
void OdDbBlockPolarParameterImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  OdDbBlock2PtParameterImpl::saveInstanceData(chain, element);
  OdResBuf::lastInChain(chain.get())->linkNext(OdResBuf::newWithPoint3d(10, m_angleReferencePoint).get());
}

void OdDbBlockPolarParameterImpl::propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const {
  descriptions.push_back(valueProperty(m_distanceName, OD_T("UpdatedDistance"), m_distanceDescription, m_primary, 2,
                                       m_distanceSet, (m_basePoint - m_endPoint).length()));
  descriptions.push_back(valueProperty(m_angleName, OD_T("UpdatedAngle"), m_angleDescription, m_primary, 1, m_angleSet,
                                       angleOf(m_endPoint - m_basePoint)));
  descriptions.push_back(originProperty());
}

OdResBufPtr OdDbBlockPolarParameterImpl::propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const {
  if (linearNamed(name, OD_T("UpdatedDistance")))
    return OdResBuf::newWithDouble(40, matrix.largestAxisScale() * (m_updatedEndPoint - m_updatedBasePoint).length());
  // The angle is measured about m_normal, starting at the direction from the base to the reference
  // point, and the matrix scale does not enter. Base (0,0), reference point (10,0), end (0,5) and
  // a normal of +z give a quarter turn, about 1.571.
  if (linearNamed(name, OD_T("UpdatedAngle")))
    return OdResBuf::newWithDouble(
        40, (m_angleReferencePoint - m_updatedBasePoint).angleAround(m_updatedEndPoint - m_updatedBasePoint, m_normal));
  if (linearNamed(name, OD_T("Origin"))) return OdResBuf::newWithPoint3d(11, m_basePoint);
  return OdResBufPtr();
}

bool OdDbBlockPolarParameterImpl::setPropertyValue(const OdString& name, const OdResBuf* value,
                                                   const OdGeMatrix3d& matrix) {
  // Both settable properties move the end point and leave the base point alone, whatever
  // m_baseLocation holds.
  if (linearNamed(name, OD_T("Origin"))) return true;
  const bool angle = linearNamed(name, OD_T("UpdatedAngle"));
  if ((!angle && !linearNamed(name, OD_T("UpdatedDistance"))) || !value) return false;
  const double wanted = value->doubleValue();
  if (!std::isfinite(wanted)) return false;
  if (angle) {
    // Lays the present length along the zero direction, then turns it by the clamped angle. With
    // length 5, zero direction +x and a quarter turn about +z, the end lands at base + (0,5), so
    // the length is kept.
    const OdGeVector3d u =
        (m_angleReferencePoint - m_updatedBasePoint).normal() * (m_updatedBasePoint - m_updatedEndPoint).length();
    const double a = m_angleSet.clampValue(wanted, angleOf(m_endPoint - m_basePoint));
    m_updatedEndPoint = m_updatedBasePoint + OdGeVector3d(u).transformBy(OdGeMatrix3d::makeRotationMatrix(a, m_normal));
    return true;
  }
  const double scale = matrix.largestAxisScale();
  // Stands behind the angle branch because an angle of zero is a valid value, while a distance
  // near zero is refused.
  if (!(std::fabs(wanted) > kLinearTiny) || !(scale > 0.0)) return false;
  // Changes the length along the present direction: a span from (0,0) to (3,4), set to 10 at scale
  // 1, ends at (6,8).
  const OdGeVector3d u = (m_updatedEndPoint - m_updatedBasePoint).normal();
  const double length = m_distanceSet.clampValue(wanted / scale, (m_basePoint - m_endPoint).length());
  m_updatedEndPoint = m_updatedBasePoint + u * length;
  return true;
}

OdDbBlockParamValueSet& OdDbBlockPolarParameter::distanceValueSet() { return polarImpl(this)->m_distanceSet; }

OdResult OdDbBlockPolarParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockPolarParameterImpl* self = polarImpl(this);
  self->m_distanceName = filer->readString();
  self->m_distanceDescription = filer->readString();
  self->m_angleName = filer->readString();
  self->m_angleDescription = filer->readString();
  self->m_value140 = filer->readDouble();
  // Either set can fail on its own, and the first failure ends the read with that status. The
  // distance set precedes the angle set in the record.
  OdResult sets = self->m_distanceSet.readDwgRecord(filer);
  if (sets != eOk) return sets;
  sets = self->m_angleSet.readDwgRecord(filer);
  if (sets != eOk) return sets;
  // A file record holds no reference point, so it is rebuilt from m_basePoint, which the base
  // class call above must have read by now. With other filers the point itself is read, so a
  // reference point moved by transformElementBy keeps its place.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler)
    self->m_angleReferencePoint = self->m_basePoint + OdGeVector3d(10, 0, 0);
  else
    self->m_angleReferencePoint = filer->readPoint3d();
  return eOk;
}

void OdDbBlockPolarParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock2PtParameter::writeDwgFields(filer);
  const OdDbBlockPolarParameterImpl* self = polarImpl(this);
  filer->writeString(self->m_distanceName);
  filer->writeString(self->m_distanceDescription);
  filer->writeString(self->m_angleName);
  filer->writeString(self->m_angleDescription);
  filer->writeDouble(self->m_value140);
  self->m_distanceSet.writeDwgRecord(filer);
  self->m_angleSet.writeDwgRecord(filer);
  // Has to stay last and out of file records: a reader with a file filer does not take this point,
  // and whatever followed would be read from the wrong position.
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) filer->writePoint3d(self->m_angleReferencePoint);
}

OdResult OdDbBlockPolarParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kPolarMarker)) return eBadDxfSequence;
  OdDbBlockPolarParameterImpl* self = polarImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 140: self->m_value140 = filer->readDouble(); break;
      case 305: self->m_distanceName = filer->readString(); break;
      case 306: self->m_distanceDescription = filer->readString(); break;
      case 307: self->m_angleName = filer->readString(); break;
      case 308: self->m_angleDescription = filer->readString(); break;
      // Two value sets share the section. 309 leads to the distance set and 410 to the angle set,
      // and their other codes differ as well, so neither can take the other's items.
      case 309:
        filer->replayCurrentItem();
        self->m_distanceSet.readDxfRecord(filer, 96, 141, 175, 309);
        break;
      case 410:
        filer->replayCurrentItem();
        self->m_angleSet.readDxfRecord(filer, 97, 145, 176, 410);
        break;
      default: break;
    }
  }
  // No group carries the reference point in DXF, so it is derived from the base point here, as for
  // a DWG file.
  self->m_angleReferencePoint = self->m_basePoint + OdGeVector3d(10, 0, 0);
  return eOk;
}

void OdDbBlockPolarParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock2PtParameter::writeDxfFields(filer);
  const OdDbBlockPolarParameterImpl* self = polarImpl(this);
  filer->writeString(100, OdString(kPolarMarker));
  filer->writeString(305, self->m_distanceName);
  filer->writeString(306, self->m_distanceDescription);
  filer->writeString(307, self->m_angleName);
  filer->writeString(308, self->m_angleDescription);
  filer->writeDouble(140, self->m_value140);
  self->m_distanceSet.writeDxfRecord(filer, 96, 141, 175, 309);
  self->m_angleSet.writeDxfRecord(filer, 97, 145, 176, 410);
}

// ---------------------------------------------------------------------------------------------
// XY parameter: both distances are kept non-negative whichever way the definition points lie.

bool OdDbBlockXYParameterImpl::evaluate(const OdDbEvalContext*) {
  // The signs turn spans into positive distances for the value sets and back again. With the
  // definition base at x = 10 and the end at x = 0, sX is -1 and refX is 10.
  const double sX = signX(), sY = signY();
  const double refX = definitionX(), refY = definitionY();
  for (int slot = 0; slot < 4; ++slot) {
    OdDbBlockGripPtr grip = odDbSlotGrip<OdDbBlockGrip>(this, slot, OdDb::kForRead);
    if (grip.isNull()) continue;
    const OdGeVector3d drag = grip->takeDisplacement();
    if (!(drag.length() > kLinearTiny)) continue;
    // Taken afresh for each grip, so a second dragged grip builds on the points the first one
    // moved.
    const double cX = m_updatedEndPoint.x - m_updatedBasePoint.x;
    const double cY = m_updatedEndPoint.y - m_updatedBasePoint.y;
    // Grips 1 and 3 hold the end x, grips 1 and 2 the end y.
    const bool endX = slot == 1 || slot == 3;
    const bool endY = slot == 1 || slot == 2;
    // Dragging the end adds to the span, dragging the base takes from it. In the example above, an
    // end drag of -5 gives -1 * (-10 - 5) = 15 for the set; if that is permitted, dX is -15 and
    // the end moves to x = -5. Both axes pass through their sets, even when the drag ran along one
    // of them.
    const double dX = m_xSet.clampValue(sX * (endX ? cX + drag.x : cX - drag.x), refX) * sX;
    const double dY = m_ySet.clampValue(sY * (endY ? cY + drag.y : cY - drag.y), refY) * sY;
    // The side a grip does not hold stays put, separately for each axis: grip 2 moves the base x
    // and the end y.
    if (endX)
      m_updatedEndPoint.x = m_updatedBasePoint.x + dX;
    else
      m_updatedBasePoint.x = m_updatedEndPoint.x - dX;
    if (endY)
      m_updatedEndPoint.y = m_updatedBasePoint.y + dY;
    else
      m_updatedBasePoint.y = m_updatedEndPoint.y - dY;
  }
  updateDerivedValues();
  return true;
}

void OdDbBlockXYParameterImpl::propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const {
  descriptions.push_back(valueProperty(m_xDistanceName, OD_T("UpdatedDistanceX"), m_xDistanceDescription, m_primary, 2,
                                       m_xSet, definitionX()));
  descriptions.push_back(valueProperty(m_yDistanceName, OD_T("UpdatedDistanceY"), m_yDistanceDescription, m_primary, 2,
                                       m_ySet, definitionY()));
  descriptions.push_back(originProperty());
}

OdResBufPtr OdDbBlockXYParameterImpl::propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const {
  // The signs come from the definition, so a block drawn from right to left still reports a
  // positive width: base x 10, end x -5, sign -1 and scale 2 give 30.
  const double scale = matrix.largestAxisScale();
  if (linearNamed(name, OD_T("UpdatedDistanceX")))
    return OdResBuf::newWithDouble(40, scale * signX() * (m_updatedEndPoint.x - m_updatedBasePoint.x));
  if (linearNamed(name, OD_T("UpdatedDistanceY")))
    return OdResBuf::newWithDouble(40, scale * signY() * (m_updatedEndPoint.y - m_updatedBasePoint.y));
  if (linearNamed(name, OD_T("Origin"))) return OdResBuf::newWithPoint3d(11, m_basePoint);
  return OdResBufPtr();
}

bool OdDbBlockXYParameterImpl::setPropertyValue(const OdString& name, const OdResBuf* value,
                                                const OdGeMatrix3d& matrix) {
  if (linearNamed(name, OD_T("Origin"))) return true;
  const bool x = linearNamed(name, OD_T("UpdatedDistanceX"));
  if ((!x && !linearNamed(name, OD_T("UpdatedDistanceY"))) || !value) return false;
  const double wanted = value->doubleValue();
  const double scale = matrix.largestAxisScale();
  if (!(std::fabs(wanted) > kLinearTiny) || !(scale > 0.0) || !std::isfinite(wanted / scale)) return false;
  // Changes one coordinate of the end point and leaves the base alone. Setting 30 at scale 2 asks
  // for 15; with base x 10 and sign -1 the end goes to x = -5, the reverse of what propertyValue
  // computes.
  if (x)
    m_updatedEndPoint.x = m_updatedBasePoint.x + m_xSet.clampValue(wanted / scale, definitionX()) * signX();
  else
    m_updatedEndPoint.y = m_updatedBasePoint.y + m_ySet.clampValue(wanted / scale, definitionY()) * signY();
  return true;
}

OdDbBlockParamValueSet& OdDbBlockXYParameter::xValueSet() { return xyImpl(this)->m_xSet; }
OdDbBlockParamValueSet& OdDbBlockXYParameter::yValueSet() { return xyImpl(this)->m_ySet; }

OdResult OdDbBlockXYParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockXYParameterImpl* self = xyImpl(this);
  // The texts are stored y before x, the reals and value sets x before y. Nothing in the record
  // names the axis, so swapping a pair would exchange the axes without an error being raised.
  self->m_yDistanceName = filer->readString();
  self->m_xDistanceName = filer->readString();
  self->m_yDistanceDescription = filer->readString();
  self->m_xDistanceDescription = filer->readString();
  self->m_xPersistedReal = filer->readDouble();
  self->m_yPersistedReal = filer->readDouble();
  const OdResult sets = self->m_xSet.readDwgRecord(filer);
  if (sets != eOk) return sets;
  return self->m_ySet.readDwgRecord(filer);
}

void OdDbBlockXYParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock2PtParameter::writeDwgFields(filer);
  const OdDbBlockXYParameterImpl* self = xyImpl(this);
  filer->writeString(self->m_yDistanceName);
  filer->writeString(self->m_xDistanceName);
  filer->writeString(self->m_yDistanceDescription);
  filer->writeString(self->m_xDistanceDescription);
  filer->writeDouble(self->m_xPersistedReal);
  filer->writeDouble(self->m_yPersistedReal);
  self->m_xSet.writeDwgRecord(filer);
  self->m_ySet.writeDwgRecord(filer);
}

OdResult OdDbBlockXYParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kXYMarker)) return eBadDxfSequence;
  OdDbBlockXYParameterImpl* self = xyImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      // The two reals occupy 140 for y and 141 for x. That is why the x set below starts its
      // numbers at 142, where the distance sets of the other two parameters use 141.
      case 140: self->m_yPersistedReal = filer->readDouble(); break;
      case 141: self->m_xPersistedReal = filer->readDouble(); break;
      case 305: self->m_yDistanceName = filer->readString(); break;
      case 306: self->m_xDistanceName = filer->readString(); break;
      case 307: self->m_yDistanceDescription = filer->readString(); break;
      case 308: self->m_xDistanceDescription = filer->readString(); break;
      case 309:
        filer->replayCurrentItem();
        self->m_ySet.readDxfRecord(filer, 97, 146, 176, 309);
        break;
      case 410:
        filer->replayCurrentItem();
        self->m_xSet.readDxfRecord(filer, 96, 142, 175, 410);
        break;
      default: break;
    }
  }
  return eOk;
}

// Group codes tell the axes apart here, so the sequence is free to differ from the DWG record.
// What must match readDxfFields is the pairing of code and axis: 309 with the y set, 410 with the
// x set.
void OdDbBlockXYParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock2PtParameter::writeDxfFields(filer);
  const OdDbBlockXYParameterImpl* self = xyImpl(this);
  filer->writeString(100, OdString(kXYMarker));
  filer->writeString(305, self->m_yDistanceName);
  filer->writeString(306, self->m_xDistanceName);
  filer->writeString(307, self->m_yDistanceDescription);
  filer->writeString(308, self->m_xDistanceDescription);
  filer->writeDouble(141, self->m_xPersistedReal);
  filer->writeDouble(140, self->m_yPersistedReal);
  self->m_ySet.writeDxfRecord(filer, 97, 146, 176, 309);
  self->m_xSet.writeDxfRecord(filer, 96, 142, 175, 410);
}
