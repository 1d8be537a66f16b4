/*
 * Stores constraint parameters and moves them to and from DWG and DXF. Every read or write first
 * runs the two-point base part, then this layer's own fields. DWG is purely positional, so each
 * reader repeats its writer's order field by field. DXF is split by subclass markers, and within a
 * section the groups are matched by code. Linear and radial kinds share one set of helpers through
 * macros, while the angular kind adds two points and a flag. All state sits in the implementation
 * object, reached through two small accessors.
 */
#include "dynblocks/elements/OdDbBlockConstraintParameter.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"

using ConstraintImpl = OdDbBlockConstraintParameterImpl;
using AngularImpl = OdDbBlockAngularConstraintParameterImpl;

// Each entry ties a class to the implementation type that the accessors below cast to without a
// check, so the pairing has to agree with those casts. The radial kinds use the linear
// implementation but have the general constraint class as parent.
ODDB_DEFINE_MEMBERS(OdDbBlockConstraintParameter, ConstraintImpl, OdDbBlock2PtParameter, OdDbBlock2PtParameter)
ODDB_DEFINE_MEMBERS(OdDbBlockLinearConstraintParameter, ConstraintImpl, OdDbBlockConstraintParameter,
                    OdDbBlockConstraintParameter)
#define ODDYN_DEFINE_LINEAR(Name)                                                                       \
  ODDB_DEFINE_MEMBERS(Name, OdDbBlockLinearConstraintParameterImpl, OdDbBlockLinearConstraintParameter, \
                      OdDbBlockLinearConstraintParameter)
#define ODDYN_DEFINE_RADIAL(Name)                                                                 \
  ODDB_DEFINE_MEMBERS(Name, OdDbBlockLinearConstraintParameterImpl, OdDbBlockConstraintParameter, \
                      OdDbBlockConstraintParameter)
ODDYN_LINEAR_CONSTRAINT_CLASSES(ODDYN_DEFINE_LINEAR)
ODDYN_RADIAL_CONSTRAINT_CLASSES(ODDYN_DEFINE_RADIAL)
#undef ODDYN_DEFINE_LINEAR
#undef ODDYN_DEFINE_RADIAL
ODDB_DEFINE_MEMBERS(OdDbBlockAngularConstraintParameter, AngularImpl, OdDbBlockConstraintParameter,
                    OdDbBlockConstraintParameter)

namespace {

// Used for both writing and checking, so a changed spelling makes the reader answer
// eBadDxfSequence for records filed under the old one. The radial and angular kinds take their
// marker from desc()->className() instead.
const OdChar* const kConstraintMarker = OD_T("AcDbBlockConstraintParameter");
const OdChar* const kLinearConstraintMarker = OD_T("AcDbBlockLinearConstraintParameter");

// Takes a const object and returns a mutable implementation, which lets the const writers and the
// setters share it. The back pointer m_element is set again on every call, so code working on the
// implementation finds the object it was reached through.
ConstraintImpl* constraintImpl(const OdDbBlockConstraintParameter* p) {
  ConstraintImpl* found = static_cast<ConstraintImpl*>(OdDbObjectImpl::getImpl(p));
  found->m_element = p;
  return found;
}
// Goes through constraintImpl so that m_element is set here too. Valid only for the angular class,
// whose implementation really is an AngularImpl.
AngularImpl* angularImpl(const OdDbBlockAngularConstraintParameter* p) {
  return static_cast<AngularImpl*>(constraintImpl(p));
}

// The kind's own groups up to the next marker; the angular kind also has its points and flag.
void readDxfKindGroups(OdDbDxfFiler* filer, ConstraintImpl* self, AngularImpl* angular) {
  // Groups may come in any order. One that is absent leaves its field as it was, and one that is
  // repeated leaves the last value.
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 140: self->m_constraintValue = filer->readDouble(); break;
      case 305: self->m_elementName = filer->readString(); break;
      case 306: self->m_constraintText = filer->readString(); break;
      case 307:
        // Group 307 opens the value set's record and has already been consumed here. It is put
        // back so that readDxfRecord meets its own opening group.
        filer->replayCurrentItem();
        self->m_valueSet.readDxfRecord(filer, 96, 141, 175, 307);
        break;
      case 280:
        // The angular pointer is null for the linear and radial kinds, which therefore pass over
        // 280, 1011 and 1012.
        if (angular) angular->m_angularFlag = filer->readInt8() != 0;
        break;
      case 1011:
        if (angular) angular->m_firstPoint = filer->readPoint3d();
        break;
      case 1012:
        if (angular) angular->m_secondPoint = filer->readPoint3d();
        break;
      default: break;
    }
  }
}

// The codes 96, 141, 175 and 307 must equal those given to readDxfRecord, as they tell the value
// set which groups are its own.
void writeDxfValueGroups(OdDbDxfFiler* filer, const ConstraintImpl* self) {
  filer->writeDouble(140, self->m_constraintValue);
  self->m_valueSet.writeDxfRecord(filer, 96, 141, 175, 307);
}

// Shared by all kinds. The name goes into the inherited m_elementName, not into a field of the
// constraint layer.
void readDwgHead(OdDbDwgFiler* filer, ConstraintImpl* self) {
  self->m_constraintId = filer->readSoftPointerRef();
  self->m_elementName = filer->readString();
  self->m_constraintText = filer->readString();
}
void writeDwgHead(OdDbDwgFiler* filer, const ConstraintImpl* self) {
  filer->writeSoftPointerRef(self->m_constraintId);
  filer->writeString(self->m_elementName);
  filer->writeString(self->m_constraintText);
}

// Horizontal, vertical, aligned, diametric and radial share one DWG record.
OdResult readDwgLinearRecord(OdDbDwgFiler* filer, ConstraintImpl* self) {
  readDwgHead(filer, self);
  self->m_constraintValue = filer->readDouble();
  // The value set comes last, and its status becomes the result of the whole record.
  return self->m_valueSet.readDwgRecord(filer);
}
void writeDwgLinearRecord(OdDbDwgFiler* filer, const ConstraintImpl* self) {
  writeDwgHead(filer, self);
  filer->writeDouble(self->m_constraintValue);
  self->m_valueSet.writeDwgRecord(filer);
}

}  // namespace

void OdDbBlockConstraintParameter::setConstraintId(const OdDbObjectId& id) {
  requireWritable();
  constraintImpl(this)->m_constraintId = id;
}
void OdDbBlockConstraintParameter::setConstraintText(const OdString& text) {
  requireWritable();
  constraintImpl(this)->m_constraintText = text;
}
// Stores the number alone: the value set is not consulted and the constraint text is not rebuilt.
void OdDbBlockConstraintParameter::setConstraintValue(double value) {
  requireWritable();
  constraintImpl(this)->m_constraintValue = value;
}
// Hands out the stored set itself, so edits made through the reference are what the writers later
// file.
OdDbBlockParamValueSet& OdDbBlockConstraintParameter::valueSet() { return constraintImpl(this)->m_valueSet; }

// Checks the sequence in order: base part, constraint marker with the id, then kindMarker with the
// kind's groups. A horizontal record passes the linear marker here, and its caller then expects
// the class's own marker at the point where this stops. On failure, fields already read keep their
// new values.
OdResult OdDbBlockConstraintParameter::readDxfConstraintPart(OdDbDxfFiler* filer, const OdChar* kindMarker) {
  const OdResult status = OdDbBlock2PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kConstraintMarker)) return eBadDxfSequence;
  ConstraintImpl* self = constraintImpl(this);
  while (!filer->atDataSectionEnd()) {
    // nextGroupCode has already stepped onto the group, so other codes are skipped simply by not
    // reading them.
    if (filer->nextGroupCode() == 330) self->m_constraintId = filer->readObjectId();
  }
  if (!odDbAtOwnMarker(filer, kindMarker)) return eBadDxfSequence;
  // The cast yields null unless the implementation is angular, which is how one reader serves
  // every kind.
  readDxfKindGroups(filer, self, dynamic_cast<AngularImpl*>(self));
  return eOk;
}

// Stops after the name and text, leaving the kind's section open: the caller must write its value
// groups next, before any further marker.
void OdDbBlockConstraintParameter::writeDxfConstraintPart(OdDbDxfFiler* filer, const OdChar* kindMarker) const {
  OdDbBlock2PtParameter::writeDxfFields(filer);
  const ConstraintImpl* self = constraintImpl(this);
  filer->writeString(100, OdString(kConstraintMarker));
  filer->writeObjectId(330, self->m_constraintId);
  filer->writeString(100, OdString(kindMarker));
  filer->writeString(305, self->m_elementName);
  filer->writeString(306, self->m_constraintText);
}

// clang-format off
#define ODDYN_DWG_FILERS(Name)                                          \
  OdResult Name::readDwgFields(OdDbDwgFiler* filer) {                    \
    const OdResult status = OdDbBlock2PtParameter::readDwgFields(filer); \
    if (status != eOk) return status;                                    \
    return readDwgLinearRecord(filer, constraintImpl(this));             \
  }                                                                      \
  void Name::writeDwgFields(OdDbDwgFiler* filer) const {                 \
    OdDbBlock2PtParameter::writeDwgFields(filer);                        \
    writeDwgLinearRecord(filer, constraintImpl(this));                   \
  }
// clang-format on
ODDYN_LINEAR_CONSTRAINT_CLASSES(ODDYN_DWG_FILERS)
ODDYN_RADIAL_CONSTRAINT_CLASSES(ODDYN_DWG_FILERS)
#undef ODDYN_DWG_FILERS

// The linear kinds end with their own class's marker, and nothing after it.
// clang-format off
#define ODDYN_LINEAR_DXF_FILERS(Name)                                            \
  OdResult Name::readDxfFields(OdDbDxfFiler* filer) {                             \
    const OdResult status = readDxfConstraintPart(filer, kLinearConstraintMarker);          \
    if (status != eOk) return status;                                             \
    return filer->isAtSubclassMarker(desc()->className()) ? eOk : eBadDxfSequence; \
  }                                                                               \
  void Name::writeDxfFields(OdDbDxfFiler* filer) const {                          \
    writeDxfConstraintPart(filer, kLinearConstraintMarker);                                 \
    writeDxfValueGroups(filer, constraintImpl(this));                             \
    filer->writeString(100, desc()->className());                                      \
  }
// clang-format on
// clang-format off
#define ODDYN_RADIAL_DXF_FILERS(Name)                               \
  OdResult Name::readDxfFields(OdDbDxfFiler* filer) {                \
    return readDxfConstraintPart(filer, desc()->className().c_str());     \
  }                                                                  \
  void Name::writeDxfFields(OdDbDxfFiler* filer) const {             \
    writeDxfConstraintPart(filer, desc()->className().c_str());           \
    writeDxfValueGroups(filer, constraintImpl(this));                \
  }
// clang-format on
ODDYN_LINEAR_CONSTRAINT_CLASSES(ODDYN_LINEAR_DXF_FILERS)
ODDYN_RADIAL_CONSTRAINT_CLASSES(ODDYN_RADIAL_DXF_FILERS)
#undef ODDYN_LINEAR_DXF_FILERS
#undef ODDYN_RADIAL_DXF_FILERS

OdResult OdDbBlockAngularConstraintParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  AngularImpl* self = angularImpl(this);
  readDwgHead(filer, self);
  // The points lie between the shared head and the value, and the flag between the value and the
  // set, so the linear record helper cannot be used here.
  self->m_firstPoint = filer->readPoint3d();
  self->m_secondPoint = filer->readPoint3d();
  self->m_constraintValue = filer->readDouble();
  self->m_angularFlag = filer->readBool();
  return self->m_valueSet.readDwgRecord(filer);
}

void OdDbBlockAngularConstraintParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock2PtParameter::writeDwgFields(filer);
  const AngularImpl* self = angularImpl(this);
  writeDwgHead(filer, self);
  filer->writePoint3d(self->m_firstPoint);
  filer->writePoint3d(self->m_secondPoint);
  filer->writeDouble(self->m_constraintValue);
  filer->writeBool(self->m_angularFlag);
  self->m_valueSet.writeDwgRecord(filer);
}

// Needs no step of its own for the points and flag, since the shared reader picks them up for an
// angular implementation. No trailing marker follows.
OdResult OdDbBlockAngularConstraintParameter::readDxfFields(OdDbDxfFiler* filer) {
  return readDxfConstraintPart(filer, desc()->className().c_str());
}

void OdDbBlockAngularConstraintParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  writeDxfConstraintPart(filer, desc()->className().c_str());
  const AngularImpl* self = angularImpl(this);
  filer->writePoint3d(1011, self->m_firstPoint);
  filer->writePoint3d(1012, self->m_secondPoint);
  filer->writeDouble(140, self->m_constraintValue);
  // Filed as 1 or 0; the reader takes any nonzero value as true.
  filer->writeInt8(280, self->m_angularFlag ? 1 : 0);
  self->m_valueSet.writeDxfRecord(filer, 96, 141, 175, 307);
}
