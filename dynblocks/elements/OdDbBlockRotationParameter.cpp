#include "dynblocks/elements/OdDbBlockRotationParameter.h"

#include <cmath>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbBlockRotationParameter, OdDbBlockRotationParameterImpl, OdDbBlock2PtParameter,
                    OdDbBlock2PtParameter)
ODDB_DEFINE_MEMBERS(OdDbBlockAlignmentParameter, OdDbBlockAlignmentParameterImpl, OdDbBlock2PtParameter,
                    OdDbBlock2PtParameter)

namespace {

const OdChar* const kRotationMarker = OD_T("AcDbBlockRotationParameter");
const OdChar* const kAlignmentMarker = OD_T("AcDbBlockAlignmentParameter");

template <class TImpl, class TPublic>
TImpl* rotationImplOf(const TPublic* object) {
  TImpl* found = static_cast<TImpl*>(OdDbObjectImpl::getImpl(object));
  found->m_element = object;
  return found;
}
OdDbBlockRotationParameterImpl* rotationImpl(const OdDbBlockRotationParameter* p) {
  return rotationImplOf<OdDbBlockRotationParameterImpl>(p);
}
OdDbBlockAlignmentParameterImpl* alignmentImpl(const OdDbBlockAlignmentParameter* p) {
  return rotationImplOf<OdDbBlockAlignmentParameterImpl>(p);
}

bool named(const OdString& name, const OdChar* text) { return name == OdString(text); }

}  // namespace

bool OdDbBlockRotationParameterImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  return loadInstanceDataWithOwnPoint(element, position, m_angleReferencePoint);
}

void OdDbBlockRotationParameterImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  OdDbBlock2PtParameterImpl::saveInstanceData(chain, element);
  OdResBuf::lastInChain(chain.get())->linkNext(OdResBuf::newWithPoint3d(10, m_angleReferencePoint).get());
}

// Only the end grip is dragged; the end point keeps its distance from the base point.
bool OdDbBlockRotationParameterImpl::evaluate(const OdDbEvalContext*) {
  if (m_gripNodeIds[1] == 0 || !m_element) return true;
  OdDbEvalGraphPtr graph = m_element->owningGraph();
  if (graph.isNull()) return true;
  OdDbEvalExprPtr node = graph->nodeExpression(m_gripNodeIds[1]);
  if (node.isNull()) return true;
  OdDbBlockGripPtr grip = OdDbBlockGripPtr::cast(node.get());
  if (grip.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockGrip::desc());
  const OdGeVector3d drag = grip->takeDisplacement();
  if (drag.isNegligible()) return true;
  OdGeVector3d p = m_angleReferencePoint - m_updatedBasePoint;
  const OdGeVector3d q = (m_updatedEndPoint + drag) - m_updatedBasePoint;
  const double angle = m_angleSet.clampValue(p.angleAround(q, m_normal), definitionAngle());
  m_updatedEndPoint = m_updatedBasePoint + p.rotateAbout(angle, m_normal);
  grip->setPosition(m_updatedEndPoint);
  return true;
}

OdResult OdDbBlockRotationParameterImpl::transformElementBy(const OdGeMatrix3d& matrix) {
  OdDbBlock2PtParameterImpl::transformElementBy(matrix);
  m_angleReferencePoint.transformBy(matrix);
  return eOk;
}

void OdDbBlockRotationParameterImpl::propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const {
  OdDbBlkParamPropertyDescriptor angle;
  angle.displayName = m_angleName;
  angle.connectionName = OdString(OD_T("UpdatedAngle"));
  angle.description = m_angleDescription;
  angle.valueType = 40;
  angle.firstFlag = false;
  angle.secondFlag = m_primary;
  angle.unitKind = 1;
  angle.hasAllowedValues = m_angleSet.hasValueList();
  if (angle.hasAllowedValues)
    for (double value : m_angleSet.allowedValuesIncluding(definitionAngle()))
      angle.allowedValues.push_back(OdResBuf::newWithDouble(40, value));
  descriptions.push_back(angle);
  OdDbBlkParamPropertyDescriptor origin;
  origin.displayName = origin.connectionName = OdString(OD_T("Origin"));
  origin.valueType = 11;
  origin.firstFlag = origin.secondFlag = false;
  descriptions.push_back(origin);
}

OdResBufPtr OdDbBlockRotationParameterImpl::propertyValue(const OdString& name, const OdGeMatrix3d&) const {
  if (named(name, OD_T("UpdatedAngle")))
    return OdResBuf::newWithDouble(
        40, (m_angleReferencePoint - m_updatedBasePoint).angleAround(m_updatedEndPoint - m_updatedBasePoint, m_normal));
  if (named(name, OD_T("Origin"))) return OdResBuf::newWithPoint3d(11, m_basePoint);
  return OdResBufPtr();
}

bool OdDbBlockRotationParameterImpl::setPropertyValue(const OdString& name, const OdResBuf* value,
                                                      const OdGeMatrix3d&) {
  if (named(name, OD_T("Origin"))) return true;
  if (!named(name, OD_T("UpdatedAngle"))) return false;
  // Any real will do (an angle of code 50 as well); another kind raises the value's own type error.
  if (!value) throw OdError(eInvalidResBuf);
  const double wanted = value->doubleValue();
  // A NaN or infinite angle would carry into every point the rotation touches.
  if (!std::isfinite(wanted)) return false;
  OdGeVector3d u = m_angleReferencePoint - m_updatedBasePoint;
  m_updatedEndPoint = m_updatedBasePoint + u.rotateAbout(m_angleSet.clampValue(wanted, definitionAngle()), m_normal);
  return true;
}

OdDbBlockParamValueSet& OdDbBlockRotationParameter::angleValueSet() { return rotationImpl(this)->m_angleSet; }
void OdDbBlockRotationParameter::setAngleDefinitionPoint(const OdGePoint3d& point) {
  requireWritable();
  rotationImpl(this)->m_angleDefinitionPoint = rotationImpl(this)->m_angleReferencePoint = point;
}

OdResult OdDbBlockRotationParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockRotationParameterImpl* self = rotationImpl(this);
  self->m_angleDefinitionPoint = filer->readPoint3d();
  self->m_angleName = filer->readString();
  self->m_angleDescription = filer->readString();
  self->m_value140 = filer->readDouble();
  const OdResult setStatus = self->m_angleSet.readDwgRecord(filer);
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler)
    self->m_angleReferencePoint = self->m_angleDefinitionPoint;
  else
    self->m_angleReferencePoint = filer->readPoint3d();
  return setStatus;
}

void OdDbBlockRotationParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock2PtParameter::writeDwgFields(filer);
  const OdDbBlockRotationParameterImpl* self = rotationImpl(this);
  filer->writePoint3d(self->m_angleDefinitionPoint);
  filer->writeString(self->m_angleName);
  filer->writeString(self->m_angleDescription);
  filer->writeDouble(self->m_value140);
  self->m_angleSet.writeDwgRecord(filer);
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) filer->writePoint3d(self->m_angleReferencePoint);
}

OdResult OdDbBlockRotationParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kRotationMarker)) return eBadDxfSequence;
  OdDbBlockRotationParameterImpl* self = rotationImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 140: self->m_value140 = filer->readDouble(); break;
      case 305: self->m_angleName = filer->readString(); break;
      case 306: self->m_angleDescription = filer->readString(); break;
      case 307:
        filer->replayCurrentItem();
        self->m_angleSet.readDxfRecord(filer, 96, 141, 175, 307);
        break;
      case 1011: self->m_angleDefinitionPoint = filer->readPoint3d(); break;
      default: break;
    }
  }
  self->m_angleReferencePoint = self->m_angleDefinitionPoint;
  return eOk;
}

void OdDbBlockRotationParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock2PtParameter::writeDxfFields(filer);
  const OdDbBlockRotationParameterImpl* self = rotationImpl(this);
  filer->writeString(100, OdString(kRotationMarker));
  filer->writeString(305, self->m_angleName);
  filer->writeString(306, self->m_angleDescription);
  filer->writePoint3d(1011, self->m_angleDefinitionPoint);
  filer->writeDouble(140, self->m_value140);
  self->m_angleSet.writeDxfRecord(filer, 96, 141, 175, 307);
}

OdResult OdDbBlockAlignmentParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  alignmentImpl(this)->m_alignmentFlag = filer->readBool();
  return eOk;
}

void OdDbBlockAlignmentParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock2PtParameter::writeDwgFields(filer);
  filer->writeBool(alignmentImpl(this)->m_alignmentFlag);
}

OdResult OdDbBlockAlignmentParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kAlignmentMarker)) return eBadDxfSequence;
  if (filer->atDataSectionEnd()) return eOk;
  if (filer->nextGroupCode() == 280)
    alignmentImpl(this)->m_alignmentFlag = filer->readInt8() != 0;
  else
    filer->replayCurrentItem();
  return eOk;
}

void OdDbBlockAlignmentParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock2PtParameter::writeDxfFields(filer);
  filer->writeString(100, OdString(kAlignmentMarker));
  filer->writeInt8(280, alignmentImpl(this)->m_alignmentFlag ? 1 : 0);
}
