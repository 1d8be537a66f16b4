#include "dynblocks/graph/OdDbEvalExpr.h"

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbEvalExpr, OdDbEvalExprImpl, OdDbObject, OdDbObject)
ODDB_DEFINE_MEMBERS(OdDbEvalConnectable, OdDbEvalExprImpl, OdDbEvalExpr, OdDbEvalExpr)

namespace {

constexpr OdInt16 kExprNoValue = -9999;
const OdChar* const kExprMarker = OD_T("AcDbEvalExpr");

OdDbEvalExprImpl* exprImpl(const OdDbEvalExpr* expr) { return OdDbEvalExprImpl::getImpl(expr); }

OdRxObjectPtr makeNothingExpr() { return OdRxObjectPtr(); }

}  // namespace

OdDbEvalExprImpl* OdDbEvalExprImpl::getImpl(const OdDbEvalExpr* expr) {
  return static_cast<OdDbEvalExprImpl*>(OdDbObjectImpl::getImpl(expr));
}

// Programs of drawing versions up to 21 know no dynamic blocks: R13 and R14 files keep the node as
// a proxy while the host asks for round trips, older files (and R13 and R14 without round trips)
// leave it out.
void OdDbEvalExprImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::downgradeForSave(object, format, version);
  if (version > OdDb::kDwgVersionR14 || !object->isInDatabase()) return;
  if (version > OdDb::kDwgVersionR12 && odDbSaveRoundTripOn(object)) {
    odDbReplaceByProxyForSave(object, format, version);
    return;
  }
  object->upgradeToWrite();
  object->setErasedState(true);
}

void OdDbEvalExpr::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbEvalExpr"), OdDbObject::desc(), makeNothingExpr, 25, 55, 0, OD_T(""),
                                      OD_T(""), 0);
}

void OdDbEvalExpr::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

void OdDbEvalConnectable::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc =
      createClassDescriptor(OD_T("OdDbEvalConnectable"), OdDbEvalExpr::desc(), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0);
}

void OdDbEvalConnectable::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

void OdDbEvalExpr::onGraphAdd(OdDbEvalGraph*) {}
void OdDbEvalExpr::onGraphRemove(OdDbEvalGraph*) { exprImpl(this)->m_owningGraph = nullptr; }
void OdDbEvalExpr::onAdjacentNodeRemove(OdInt32) {}
void OdDbEvalExpr::onAdjacentEdgeRemove(OdInt32) {}
void OdDbEvalExpr::onEdgeAdd(OdInt32, OdInt32, bool) {}
void OdDbEvalExpr::onGraphMoveIn(OdDbEvalGraph* graph) { exprImpl(this)->m_owningGraph = graph; }
void OdDbEvalExpr::onGraphCopyIn(OdDbEvalGraph* graph) { exprImpl(this)->m_owningGraph = graph; }
bool OdDbEvalExpr::eligibilityQuery() const { return true; }
void OdDbEvalExpr::reservedGraphNotice(const void*) {}
void OdDbEvalExpr::reservedHook(const void*) {}
void OdDbEvalExpr::onEvaluationStart(bool) {}
void OdDbEvalExpr::onEvaluationEnd(bool) {}
void OdDbEvalExpr::onEvaluationAbort(bool) {}
bool OdDbEvalExpr::evaluate(const OdDbEvalContext*) { return true; }

bool OdDbEvalExpr::isSameKind(const OdDbEvalExpr* other) const {
  requireReadable();
  return other && other->classDescriptor() == classDescriptor();
}

OdResult OdDbEvalExpr::registerInDatabase(OdDbDatabase* database) {
  if (!ownId().isNull()) return eAlreadyInDatabase;
  if (!database) return eNoDatabase;
  database->addObjectToDatabase(this);
  exprImpl(this)->m_owningGraph = nullptr;
  return eOk;
}

OdInt32 OdDbEvalExpr::nodeId() const {
  requireReadable();
  return exprImpl(this)->m_nodeId;
}

OdDbEvalGraphPtr OdDbEvalExpr::owningGraph(OdDb::OpenMode mode) const {
  requireReadable();
  if (isInDatabase()) {
    const OdDbObjectId owner = recordedOwnerId();
    if (owner.isNull()) return OdDbEvalGraphPtr();
    OdDbObjectPtr object = owner.fetchObjectOrThrow(mode);
    OdDbEvalGraphPtr graph = OdDbEvalGraphPtr::cast(object.get());
    if (graph.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEvalGraph::desc());
    return graph;
  }
  return OdDbEvalGraphPtr(exprImpl(this)->m_owningGraph);
}

OdResBufPtr OdDbEvalExpr::value() const {
  requireReadable();
  return m_value;
}

void OdDbEvalExpr::setValue(OdResBuf* value) {
  requireWritable();
  m_value = value;
}

OdInt16 odDbEvalValueCode(const OdResBuf* value) {
  if (!value) return kExprNoValue;
  switch (dxfGroupCodeValueType(value->typeCode())) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName: return 1;
    case OdDxfCode::kBool:
    case OdDxfCode::kInteger8:
    case OdDxfCode::kInteger16: return 70;
    case OdDxfCode::kInteger32: return 90;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: return 40;
    case OdDxfCode::kPoint: return 11;
    case OdDxfCode::kHandle:
    case OdDxfCode::kObjectId:
    case OdDxfCode::kSoftPointerId:
    case OdDxfCode::kHardPointerId:
    case OdDxfCode::kSoftOwnershipId:
    case OdDxfCode::kHardOwnershipId: return 91;
    default: return kExprNoValue;
  }
}

// DWG: the file integer, the version pair, the value by its code, the node id.

OdResult OdDbEvalExpr::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbEvalExprImpl* self = exprImpl(this);
  self->m_fileInteger = filer->readInt32();
  self->m_versionFirst = filer->readInt32();
  self->m_versionSecond = filer->readInt32();
  const OdInt16 code = filer->readInt16();
  m_value = nullptr;
  OdResBufPtr value;
  switch (code) {
    case kExprNoValue: break;
    case 1: value = OdResBuf::newWithString(300, filer->readString()); break;
    case 10: {
      const OdGeFlatPoint p = filer->readPoint2d();
      value = OdResBuf::newWithPoint2d(10, p);
      break;
    }
    case 11: value = OdResBuf::newWithPoint3d(11, filer->readPoint3d()); break;
    case 40: value = OdResBuf::newWithDouble(140, filer->readDouble()); break;
    case 70: value = OdResBuf::newWithInt16(70, filer->readInt16()); break;
    case 90: value = OdResBuf::newWithInt32(90, filer->readInt32()); break;
    case 91: {
      // A handle value: kept under a hard pointer code, which holds a handle.
      const OdObjectHandle handle = filer->readHandle();
      value = OdResBuf::createWithTypeCode(330);
      value->setHandleValue(handle);
      break;
    }
    default:
      // A code with no reader: a value of that code at its default.
      if (dxfGroupCodeValueType(code) != OdDxfCode::kUnknown) value = OdResBuf::createWithTypeCode(code);
      break;
  }
  m_value = value;
  self->m_nodeId = filer->readInt32();
  return eOk;
}

void OdDbEvalExpr::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const OdDbEvalExprImpl* self = exprImpl(this);
  filer->writeInt32(self->m_fileInteger);
  filer->writeInt32(self->m_versionFirst);
  filer->writeInt32(self->m_versionSecond);
  const OdInt16 code = odDbEvalValueCode(m_value.get());
  filer->writeInt16(code);
  switch (code) {
    case 1: filer->writeString(m_value->stringValue()); break;
    case 11: filer->writePoint3d(m_value->pointValue()); break;
    case 40: filer->writeDouble(m_value->doubleValue()); break;
    case 70: filer->writeInt16(m_value->int16Value()); break;
    case 90: filer->writeInt32(m_value->int32Value()); break;
    case 91: filer->writeHandle(m_value->handleFieldValue()); break;
    default: break;
  }
  filer->writeInt32(self->m_nodeId);
}

OdResult OdDbEvalExpr::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kExprMarker))) return eBadDxfSequence;
  OdDbEvalExprImpl* self = exprImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: self->m_nodeId = static_cast<OdInt32>(filer->readUInt32()); break;
      case 98: self->m_versionFirst = filer->readInt32(); break;
      case 99: self->m_versionSecond = filer->readInt32(); break;
      case 1: {
        filer->readString();
        if (filer->atDataSectionEnd() || filer->nextGroupCode() != 70) return eBadDxfSequence;
        const OdInt16 code = filer->readInt16();
        if (code == kExprNoValue) {
          m_value = nullptr;
        } else {
          if (filer->atDataSectionEnd()) return eBadDxfSequence;
          m_value = filer->readResultBuffer();
        }
        break;
      }
      default: break;
    }
  }
  return eOk;
}

void OdDbEvalExpr::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const OdDbEvalExprImpl* self = exprImpl(this);
  filer->writeString(100, OdString(kExprMarker));
  filer->writeUInt32(90, static_cast<OdUInt32>(self->m_nodeId));
  filer->writeInt32(98, self->m_versionFirst);
  filer->writeInt32(99, self->m_versionSecond);
  if (m_value.isNull()) return;
  filer->writeString(1, OdString());
  filer->writeInt16(70, odDbEvalValueCode(m_value.get()));
  filer->writeResultBuffer(m_value.get());
}

// Connectables without points of their own answer nothing.

void OdDbEvalConnectable::connectionNames(OdArray<OdString>&) const {}
bool OdDbEvalConnectable::hasConnectionNamed(const OdString&) const { return false; }
bool OdDbEvalConnectable::connectionTypeOf(const OdString&, OdInt32&) const { return false; }
OdResBufPtr OdDbEvalConnectable::connectionValue(const OdString&) const { return OdResBufPtr(); }
bool OdDbEvalConnectable::reservedConnectionQuery(const OdString&, const OdString&) const { return false; }
bool OdDbEvalConnectable::connectTo(const OdString&, OdInt32, const OdString&) { return false; }
bool OdDbEvalConnectable::disconnectFrom(const OdString&, OdInt32, const OdString&) { return false; }
bool OdDbEvalConnectable::isConnectionCompatible(const OdString&, OdInt32, const OdString&) const { return false; }
bool OdDbEvalConnectable::connectedNodeIds(const OdString&, OdArray<OdInt32>&) const { return false; }
bool OdDbEvalConnectable::connectedNamesFor(const OdString&, OdInt32, OdArray<OdString>&) const { return false; }

// Connection points: point names match without regard to case, linked names exactly.

OdDbConnectionPoints::OdDbConnectionPoints(const OdDbConnectionPointSpec* table, int count) {
  for (int i = 0; i < count; ++i) {
    OdDbConnectionPoint point;
    point.ownName = OdString(table[i].name);
    point.type = table[i].type;
    m_points.push_back(point);
  }
}

bool OdDbConnectionPoints::isConnectionCompatible(const OdDbEvalExpr* self, const OdString& name, OdInt32 otherNodeId,
                                                  const OdString& otherName) const {
  for (const OdDbConnectionPoint& point : m_points) {
    if (point.ownName.compareIgnoringCase(name) != 0) continue;
    OdDbEvalGraphPtr graph = self->owningGraph();
    if (graph.isNull()) return false;
    OdDbEvalExprPtr other = graph->nodeExpression(otherNodeId);
    if (other.isNull()) return false;
    OdDbEvalConnectablePtr connectable = OdDbEvalConnectablePtr::cast(other.get());
    if (connectable.isNull()) throw OdError_NotThatKindOfClass(other->classDescriptor(), OdDbEvalConnectable::desc());
    OdInt32 type = 0;
    if (connectable->connectionTypeOf(otherName, type)) return type == point.type;
  }
  return false;
}

bool OdDbConnectionPoints::connectTo(const OdString& name, OdInt32 otherNodeId, const OdString& otherName) {
  for (OdDbConnectionPoint& point : m_points) {
    if (point.ownName.compareIgnoringCase(name) != 0) continue;
    point.linkedNodeId = otherNodeId;
    point.linkedName = otherName;
    return true;
  }
  return false;
}

bool OdDbConnectionPoints::disconnectFrom(const OdString& name, OdInt32 otherNodeId, const OdString& otherName) {
  for (OdDbConnectionPoint& point : m_points) {
    if (point.ownName.compareIgnoringCase(name) != 0 || point.linkedNodeId != otherNodeId ||
        point.linkedName != otherName)
      continue;
    point.linkedNodeId = 0;
    point.linkedName = OdString();
    return true;
  }
  return false;
}

bool OdDbConnectionPoints::hasConnectionNamed(const OdString& name) const {
  for (const OdDbConnectionPoint& point : m_points)
    if (point.ownName.compareIgnoringCase(name) == 0) return true;
  return false;
}

bool OdDbConnectionPoints::connectedNamesFor(const OdString& name, OdInt32 otherNodeId,
                                             OdArray<OdString>& names) const {
  for (const OdDbConnectionPoint& point : m_points)
    if (point.ownName.compareIgnoringCase(name) == 0 && point.linkedNodeId == otherNodeId)
      names.push_back(point.linkedName);
  return true;
}

bool OdDbConnectionPoints::connectedNodeIds(const OdString& name, OdArray<OdInt32>& ids) const {
  for (const OdDbConnectionPoint& point : m_points)
    if (point.ownName.compareIgnoringCase(name) == 0) ids.push_back(point.linkedNodeId);
  return true;
}

void OdDbConnectionPoints::connectionNames(OdArray<OdString>& names) const {
  for (const OdDbConnectionPoint& point : m_points) names.push_back(point.ownName);
}

bool OdDbConnectionPoints::connectionTypeOf(const OdString& name, OdInt32& type) const {
  for (const OdDbConnectionPoint& point : m_points) {
    if (point.ownName.compareIgnoringCase(name) != 0) continue;
    type = point.type;
    return true;
  }
  return false;
}

void OdDbConnectionPoints::readDxfLinks(OdDbDxfFiler* filer, int firstIntCode, int firstStringCode) {
  const int count = static_cast<int>(m_points.size());
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code >= firstIntCode && code < firstIntCode + count) {
      m_points[static_cast<unsigned>(code - firstIntCode)].linkedNodeId = filer->readInt32();
    } else if (code >= firstStringCode && code < firstStringCode + count) {
      m_points[static_cast<unsigned>(code - firstStringCode)].linkedName = filer->readString();
    } else {
      filer->replayCurrentItem();
      return;
    }
  }
}

void OdDbConnectionPoints::writeDxfLinks(OdDbDxfFiler* filer, int firstIntCode, int firstStringCode) const {
  for (unsigned i = 0; i < m_points.size(); ++i) {
    filer->writeInt32(firstIntCode + static_cast<int>(i), m_points[i].linkedNodeId);
    filer->writeString(firstStringCode + static_cast<int>(i), m_points[i].linkedName);
  }
}

void OdDbEvalExpr::attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) {
  if (owner && !OdDbEvalGraphPtr::cast(owner).isNull()) {
    assignOwnerId(owner->ownId());
    return;
  }
  OdDbObject::attachToOwnerAfterCopy(idPair, owner, idMap);
}
