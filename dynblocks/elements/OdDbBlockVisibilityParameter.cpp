#include "dynblocks/elements/OdDbBlockVisibilityParameter.h"

#include "database/filers/OdDbFiledCounts.h"
#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfCountedGroups.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/elements/OdDbBlockAction.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "dynblocks/representation/OdDbBlockRepresentationContext.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbBlockVisibilityParameter, OdDbBlockVisibilityParameterImpl, OdDbBlock1PtParameter,
                    OdDbBlock1PtParameter)
ODDB_DEFINE_MEMBERS(OdDbBlockVisibilityGrip, OdDbBlockGripImpl, OdDbBlockGrip, OdDbBlockGrip)

namespace {

const OdChar* const kVisibilityParameterMarker = OD_T("AcDbBlockVisibilityParameter");
const OdChar* const kVisibilityGripMarker = OD_T("AcDbBlockVisibilityGrip");
const OdChar* const kStateName = OD_T("VisibilityState");
// Ids are read in blocks of this many so that a damaged count cannot reserve memory at once.
constexpr OdInt32 kIdBlock = 65535;

using VisibilityImpl = OdDbBlockVisibilityParameterImpl;
VisibilityImpl* visibilityImpl(const OdDbBlockVisibilityParameter* p) {
  VisibilityImpl* found = static_cast<VisibilityImpl*>(OdDbObjectImpl::getImpl(p));
  found->m_element = p;
  return found;
}

bool isStateName(const OdString& name) { return name == OdString(kStateName); }

void readIdList(OdDbDwgFiler* filer, OdArray<OdDbObjectId>& ids) {
  const OdInt32 count = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kOdDbDynMaxListCount));
  ids.clear();
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) {
    for (OdInt32 i = 0; i < count; ++i) ids.push_back(filer->readSoftPointerRef());
    return;
  }
  for (OdInt32 done = 0; done < count;) {
    const OdInt32 block = std::min(kIdBlock, count - done);
    ids.reserve(static_cast<unsigned>(std::min(count, done + kIdBlock)));
    for (OdInt32 i = 0; i < block; ++i) {
      const OdDbObjectId id = filer->readSoftPointerRef();
      if (!id.isNull()) ids.push_back(id);
    }
    done += block;
  }
}

// File filers keep only the ids whose objects are still there.
void writeIdList(OdDbDwgFiler* filer, const OdArray<OdDbObjectId>& ids) {
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) {
    filer->writeInt32(static_cast<OdInt32>(ids.size()));
    for (const OdDbObjectId& id : ids) filer->writeSoftPointerRef(id);
    return;
  }
  OdInt32 live = 0;
  for (const OdDbObjectId& id : ids) live += id.isErasedOrMissing() ? 0 : 1;
  filer->writeInt32(live);
  for (const OdDbObjectId& id : ids)
    if (!id.isErasedOrMissing()) filer->writeSoftPointerRef(id);
}

// Up to n ids of the list's code: the first group of another code ends the list, and ids past the
// count are passed over, so that a wrong count never takes a state's name or count for an id.
void readDxfIds(OdDbDxfFiler* filer, OdInt32 count, int code, OdArray<OdDbObjectId>& ids) {
  OdDbDxfCountedGroups groups(filer);
  OdDbObjectId id;
  for (OdInt32 i = 0; i < count && groups.id(code, id); ++i) ids.push_back(id);
  if (!groups.stopped()) filer->skipUncountedGroups({code});
}

void expectGroup(OdDbDxfFiler* filer, int code) {
  if (filer->atDataSectionEnd() || filer->nextGroupCode() != code) throw OdError(eBadDxfSequence);
}

void setVisible(const OdArray<OdSmartPtr<OdDbEntity>>& entities, bool visible) {
  for (const OdSmartPtr<OdDbEntity>& entity : entities)
    if (!entity.isNull()) entity->setVisibilityState(visible ? 0 : 1, true);
}

}  // namespace

const OdDbBlockVisibilityState& VisibilityImpl::currentState() const {
  if (m_currentStateIndex < 0 || static_cast<std::size_t>(m_currentStateIndex) >= m_states.size())
    throw OdError_InvalidIndex();
  return m_states[static_cast<std::size_t>(m_currentStateIndex)];
}

void VisibilityImpl::connectionNames(OdArray<OdString>& names) const {
  OdDbBlock1PtParameterImpl::connectionNames(names);
  names.push_back(OdString(kStateName));
}

OdResBufPtr VisibilityImpl::connectionValue(const OdString& name) const {
  if (isStateName(name)) return OdResBuf::newWithString(1, m_currentStateName);
  return OdDbBlock1PtParameterImpl::connectionValue(name);
}

bool VisibilityImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  if (!OdDbBlock1PtParameterImpl::loadInstanceData(element, position)) return false;
  if (position.isNull() || position->typeCode() != 1) return false;
  m_currentStateName = position->stringValue();
  position = position->next();
  for (std::size_t i = 0; i < m_states.size(); ++i) {
    if (m_states[i].name != m_currentStateName) continue;
    m_currentStateIndex = static_cast<OdInt32>(i);
    break;
  }
  return true;
}

void VisibilityImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  OdDbBlock1PtParameterImpl::saveInstanceData(chain, element);
  OdResBuf::lastInChain(chain.get())->linkNext(OdResBuf::newWithString(1, m_currentStateName).get());
}

void VisibilityImpl::updateDerivedValues() {
  if (!m_element) return;
  OdDbEvalGraphPtr graph = m_element->owningGraph();
  if (graph.isNull()) return;
  OdArray<OdInt32> ids;
  graph->collectNodeIds(ids);
  for (OdInt32 id : ids) {
    OdDbBlockElementPtr element = OdDbBlockElementPtr::cast(graph->nodeExpression(id, OdDb::kForWrite).get());
    if (!element.isNull()) element->setDisplayed(false);
  }
  for (const OdDbObjectId& id : currentState().displayedElementIds) {
    OdDbBlockElementPtr definition = OdDbBlockElementPtr::cast(id.fetchObjectOrThrow().get());
    if (definition.isNull()) continue;
    OdDbEvalExprPtr node = graph->nodeExpression(definition->nodeId());
    if (node.isNull()) continue;
    OdDbBlockElementPtr element = OdDbBlockElementPtr::cast(node.get());
    if (element.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockElement::desc());
    element->setDisplayed(true);
  }
}

bool VisibilityImpl::evaluate(const OdDbEvalContext* context) {
  OdDbBlockRepresentationContext* representation = representationContextOf(context);
  if (!representation) return false;
  OdArray<OdSmartPtr<OdDbEntity>> controlled;
  if (!representation->mapEntities(m_controlledEntityIds, controlled)) return false;
  setVisible(controlled, false);
  OdArray<OdSmartPtr<OdDbEntity>> shown;
  if (!representation->mapEntities(currentState().visibleEntityIds, shown)) return false;
  setVisible(shown, true);
  updateDerivedValues();
  return true;
}

void VisibilityImpl::propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const {
  OdDbBlkParamPropertyDescriptor property;
  property.displayName = m_visibilityName;
  property.connectionName = OdString(kStateName);
  property.valueType = 1;
  property.firstFlag = false;
  property.secondFlag = m_primary;
  property.description = m_visibilityDescription;
  property.hasAllowedValues = true;
  property.unitKind = 0;
  for (const OdDbBlockVisibilityState& state : m_states)
    property.allowedValues.push_back(OdResBuf::newWithString(1, state.name));
  descriptions.push_back(property);
}

OdResBufPtr VisibilityImpl::propertyValue(const OdString& name, const OdGeMatrix3d&) const {
  if (isStateName(name)) return OdResBuf::newWithString(1, m_currentStateName);
  return OdResBufPtr();
}

bool VisibilityImpl::setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d&) {
  if (!isStateName(name) || !value) return false;
  const OdString wanted = value->stringValue();
  for (std::size_t i = 0; i < m_states.size(); ++i) {
    if (m_states[i].name != wanted) continue;
    m_currentStateName = wanted;
    m_currentStateIndex = static_cast<OdInt32>(i);
    return true;
  }
  return false;
}

void OdDbBlockVisibilityParameter::setVisibilityName(const OdString& name) {
  requireWritable();
  visibilityImpl(this)->m_visibilityName = name;
}
void OdDbBlockVisibilityParameter::setControlledEntities(const OdArray<OdDbObjectId>& ids) {
  requireWritable();
  visibilityImpl(this)->m_controlledEntityIds = ids;
}
void OdDbBlockVisibilityParameter::addState(const OdDbBlockVisibilityState& state) {
  requireWritable();
  VisibilityImpl* self = visibilityImpl(this);
  self->m_states.push_back(state);
  if (self->m_states.size() == 1) self->m_currentStateName = state.name;
}

OdResult OdDbBlockVisibilityParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock1PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  VisibilityImpl* self = visibilityImpl(this);
  self->m_persistedFlagA = filer->readBool();
  self->m_visibilityName = filer->readString();
  self->m_visibilityDescription = filer->readString();
  self->m_persistedFlagB = filer->readBool();
  readIdList(filer, self->m_controlledEntityIds);
  const OdInt32 count = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kOdDbDynMaxListCount));
  self->m_states.clear();
  for (OdInt32 i = 0; i < count; ++i) {
    OdDbBlockVisibilityState state;
    state.name = filer->readString();
    readIdList(filer, state.visibleEntityIds);
    readIdList(filer, state.displayedElementIds);
    self->m_states.push_back(state);
  }
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) {
    self->m_currentStateName = filer->readString();
    self->m_currentStateIndex = filer->readInt32();
  } else {
    if (!self->m_states.empty()) self->m_currentStateName = self->m_states.front().name;
    self->m_currentStateIndex = 0;
  }
  return eOk;
}

void OdDbBlockVisibilityParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock1PtParameter::writeDwgFields(filer);
  const VisibilityImpl* self = visibilityImpl(this);
  filer->writeBool(self->m_persistedFlagA);
  filer->writeString(self->m_visibilityName);
  filer->writeString(self->m_visibilityDescription);
  filer->writeBool(self->m_persistedFlagB);
  writeIdList(filer, self->m_controlledEntityIds);
  filer->writeInt32(static_cast<OdInt32>(self->m_states.size()));
  for (const OdDbBlockVisibilityState& state : self->m_states) {
    filer->writeString(state.name);
    writeIdList(filer, state.visibleEntityIds);
    writeIdList(filer, state.displayedElementIds);
  }
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) {
    filer->writeString(self->m_currentStateName);
    filer->writeInt32(self->m_currentStateIndex);
  }
}

OdResult OdDbBlockVisibilityParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlock1PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kVisibilityParameterMarker)) return eBadDxfSequence;
  VisibilityImpl* self = visibilityImpl(this);
  self->m_controlledEntityIds.clear();
  self->m_states.clear();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 281: self->m_persistedFlagA = filer->readInt8() != 0; break;
      case 301: self->m_visibilityName = filer->readString(); break;
      case 302: self->m_visibilityDescription = filer->readString(); break;
      case 91: self->m_persistedFlagB = filer->readInt32() != 0; break;
      case 93: readDxfIds(filer, filer->readInt32(), 331, self->m_controlledEntityIds); break;
      case 92: {
        const OdInt32 count = filer->readInt32();
        for (OdInt32 i = 0; i < count; ++i) {
          OdDbBlockVisibilityState state;
          expectGroup(filer, 303);
          state.name = filer->readString();
          expectGroup(filer, 94);
          readDxfIds(filer, filer->readInt32(), 332, state.visibleEntityIds);
          expectGroup(filer, 95);
          readDxfIds(filer, filer->readInt32(), 333, state.displayedElementIds);
          self->m_states.push_back(state);
        }
        break;
      }
      default: break;
    }
  }
  if (!self->m_states.empty()) self->m_currentStateName = self->m_states.front().name;
  self->m_currentStateIndex = 0;
  return eOk;
}

void OdDbBlockVisibilityParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock1PtParameter::writeDxfFields(filer);
  const VisibilityImpl* self = visibilityImpl(this);
  filer->writeString(100, OdString(kVisibilityParameterMarker));
  filer->writeInt8(281, self->m_persistedFlagA ? 1 : 0);
  filer->writeString(301, self->m_visibilityName);
  filer->writeString(302, self->m_visibilityDescription);
  filer->writeInt32(91, self->m_persistedFlagB ? 1 : 0);
  filer->writeInt32(93, static_cast<OdInt32>(self->m_controlledEntityIds.size()));
  for (const OdDbObjectId& id : self->m_controlledEntityIds) filer->writeObjectId(331, id);
  filer->writeInt32(92, static_cast<OdInt32>(self->m_states.size()));
  for (const OdDbBlockVisibilityState& state : self->m_states) {
    filer->writeString(303, state.name);
    filer->writeInt32(94, static_cast<OdInt32>(state.visibleEntityIds.size()));
    for (const OdDbObjectId& id : state.visibleEntityIds) filer->writeObjectId(332, id);
    filer->writeInt32(95, static_cast<OdInt32>(state.displayedElementIds.size()));
    for (const OdDbObjectId& id : state.displayedElementIds) filer->writeObjectId(333, id);
  }
}

void OdDbBlockVisibilityGrip::setDisplayed(bool) {}

OdResult OdDbBlockVisibilityGrip::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockGrip::readDxfFields(filer);
  if (status != eOk) return status;
  return odDbAtOwnMarker(filer, kVisibilityGripMarker) ? eOk : eBadDxfSequence;
}

void OdDbBlockVisibilityGrip::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockGrip::writeDxfFields(filer);
  filer->writeString(100, OdString(kVisibilityGripMarker));
}
