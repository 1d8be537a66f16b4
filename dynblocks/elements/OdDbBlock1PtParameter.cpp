/*
 * Implements block parameters that hang on a single point, together with the connection lists they
 * store. The point is held as definition, current and updated: evaluation, transforms and property
 * edits change the updated one, the connection deltas compare it with the current one, and the end
 * of an evaluation makes the two equal. The public objects do the DWG and DXF filing, while the
 * impl objects hold the data and do the geometry. The public side reaches the impl through helpers
 * that also record the owning object in it, which the impl needs to find its grip in the
 * evaluation graph. Derived classes file their fields after those of the base.
 */
#include "dynblocks/elements/OdDbBlock1PtParameter.h"

#include <cmath>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/elements/OdDbDynBlockClassGlue.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbBlock1PtParameter, OdDbBlock1PtParameterImpl, OdDbBlockParameter, OdDbBlockParameter)
ODDB_DEFINE_MEMBERS(OdDbBlockPointParameter, OdDbBlockPointParameterImpl, OdDbBlock1PtParameter, OdDbBlock1PtParameter)
ODDB_DEFINE_MEMBERS(OdDbBlockBasepointParameter, OdDbBlockBasepointParameterImpl, OdDbBlock1PtParameter,
                    OdDbBlock1PtParameter)
ODDYN_DEFINE_REGISTRATION(OdDbBlock1PtParameter, OdDbBlockParameter, OD_T("AcDbBlock1PtParameter"),
                          odDbDynBlockNoInstance, 25, 55, 0, OD_T(""), 0)
ODDYN_DEFINE_ELEMENT_REGISTRATION(OdDbBlockPointParameter, OdDbBlock1PtParameter, OD_T("AcDbBlockPointParameter"),
                                  OD_T("BLOCKPOINTPARAMETER"))
ODDYN_DEFINE_ELEMENT_REGISTRATION(OdDbBlockBasepointParameter, OdDbBlock1PtParameter,
                                  OD_T("AcDbBlockBasepointParameter"), OD_T("BLOCKBASEPOINTPARAMETER"))

namespace {

// Each writer emits its marker under group 100 and the matching reader looks for the same
// constant, so a changed string breaks the reading of existing DXF data.
const OdChar* const kOnePointMarker = OD_T("AcDbBlock1PtParameter");
const OdChar* const kPointMarker = OD_T("AcDbBlockPointParameter");
const OdChar* const kBasepointMarker = OD_T("AcDbBlockBasepointParameter");

using OnePointImpl = OdDbBlock1PtParameterImpl;
// Besides fetching the impl, this sets m_element, even for a const parameter. openGrip gives up
// when m_element is null, so code in the public classes should come through here and not call
// getImpl directly.
OnePointImpl* onePointImpl(const OdDbBlock1PtParameter* parameter) {
  OnePointImpl* found = OnePointImpl::getImpl(parameter);
  found->m_element = parameter;
  return found;
}
OdDbBlockPointParameterImpl* pointImpl(const OdDbBlockPointParameter* parameter) {
  // The downcast is unchecked. It holds because a point parameter carries an impl of the point
  // kind; the basepoint helper relies on the same pairing.
  return static_cast<OdDbBlockPointParameterImpl*>(onePointImpl(parameter));
}
OdDbBlockBasepointParameterImpl* basepointImpl(const OdDbBlockBasepointParameter* parameter) {
  return static_cast<OdDbBlockBasepointParameterImpl*>(onePointImpl(parameter));
}

// The next group when it has the code; otherwise it is given back.
bool nextIs(OdDbDxfFiler* filer, int code) {
  // The end test comes first because there is no group to fetch, or to give back, once the section
  // has ended.
  if (filer->atDataSectionEnd()) return false;
  if (filer->nextGroupCode() == code) return true;
  filer->replayCurrentItem();
  return false;
}

// The scale a property is seen under: the longest axis of the reference's transform.
double scaleOf(const OdGeMatrix3d& matrix) { return matrix.largestAxisScale(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Connection lists.

OdResult OdDbBlockConnectionList::readDwg(OdDbDwgFiler* filer) {
  // The count is a 16-bit value in the files; higher bits are noise.
  const OdInt16 count = static_cast<OdInt16>(filer->readInt32());
  // Old entries go before reading, so filing into a used object replaces its list. A stored count
  // of 65538 keeps its low 16 bits and reads as 2; a negative count leaves the list empty.
  entries.clear();
  for (OdInt16 i = 0; i < count; ++i) {
    OdDbBlockConnectionEntry entry;
    entry.nodeId = filer->readInt32();
    entry.name = filer->readString();
    entries.push_back(entry);
  }
  return eOk;
}

// The count is followed by id and name pairs, the sequence in which readDwg takes them.
void OdDbBlockConnectionList::writeDwg(OdDbDwgFiler* filer) const {
  filer->writeInt32(static_cast<OdInt32>(entries.size()));
  for (const OdDbBlockConnectionEntry& entry : entries) {
    filer->writeInt32(entry.nodeId);
    filer->writeString(entry.name);
  }
}

// Reads a count and then id and name pairs, stopping at the first group that does not fit. That
// group is given back, so the caller's loop still sees it. With a count of 3 but one pair followed
// by another group, the list ends with one entry.
void OdDbBlockConnectionList::readDxf(OdDbDxfFiler* filer, int countCode, int idCode, int nameCode) {
  if (!nextIs(filer, countCode)) return;
  const OdInt16 count = filer->readInt16();
  // The list is cleared only once the count group has been found, which is what leaves it
  // untouched when that group is absent.
  entries.clear();
  for (OdInt16 i = 0; i < count; ++i) {
    if (!nextIs(filer, idCode)) return;
    OdDbBlockConnectionEntry entry;
    // Ids travel unsigned in DXF and signed in memory: writeDxf stores -1 as 4294967295, and this
    // cast turns it back into -1.
    entry.nodeId = static_cast<OdInt32>(filer->readUInt32());
    // An id without a name is still a connection, so it is kept with an empty name before the
    // reading stops.
    if (!nextIs(filer, nameCode)) {
      entries.push_back(entry);
      return;
    }
    entry.name = filer->readString();
    entries.push_back(entry);
  }
}

// The count written is that of the entries held, so a short list read from a file writes back
// whole.
void OdDbBlockConnectionList::writeDxf(OdDbDxfFiler* filer, int countCode, int idCode, int nameCode) const {
  filer->writeInt16(countCode, static_cast<OdInt16>(entries.size()));
  for (const OdDbBlockConnectionEntry& entry : entries) {
    filer->writeUInt32(idCode, static_cast<OdUInt32>(entry.nodeId));
    filer->writeString(nameCode, entry.name);
  }
}

// ---------------------------------------------------------------------------------------------
// One-point base.

OnePointImpl* OnePointImpl::getImpl(const OdDbBlock1PtParameter* parameter) {
  // The cast is unchecked and relies on the object having been created with an impl of this class
  // or of one derived from it.
  return static_cast<OnePointImpl*>(OdDbObjectImpl::getImpl(parameter));
}

// These names are the ones connectionValue answers to. A name added here needs a branch there, or
// asking for its value gives null.
void OnePointImpl::connectionNames(OdArray<OdString>& names) const {
  for (const OdChar* name : {OD_T("X"), OD_T("Y"), OD_T("UpdatedX"), OD_T("UpdatedY"), OD_T("XDelta"), OD_T("YDelta")})
    names.push_back(OdString(name));
}

// Deltas are worked out on request as updated minus current. With current x at 2 and updated x at
// 5, XDelta is 3 until onEvaluationEnd makes the points equal, and 0 afterwards. An unknown name
// gives a null pointer, so it can be told from a value of 0.
OdResBufPtr OnePointImpl::connectionValue(const OdString& name) const {
  double value = 0.0;
  if (name == OdString(OD_T("X")))
    value = m_currentPoint.x;
  else if (name == OdString(OD_T("Y")))
    value = m_currentPoint.y;
  else if (name == OdString(OD_T("UpdatedX")))
    value = m_updatedPoint.x;
  else if (name == OdString(OD_T("UpdatedY")))
    value = m_updatedPoint.y;
  else if (name == OdString(OD_T("XDelta")))
    value = m_updatedPoint.x - m_currentPoint.x;
  else if (name == OdString(OD_T("YDelta")))
    value = m_updatedPoint.y - m_currentPoint.y;
  else
    return OdResBufPtr();
  return OdResBuf::newWithDouble(40, value);
}

// The updated point is reported, so a move made during the running evaluation is already visible
// to callers.
void OnePointImpl::keyPoints(OdArray<OdGePoint3d>& points) const { points.push_back(m_updatedPoint); }

// There is a single key point, so the indices are ignored and even an empty list moves it. The
// move goes through the virtual transformElementBy, so the basepoint kind shifts its rebase point
// as well.
void OnePointImpl::moveKeyPoints(const OdArray<OdInt32>&, const OdGeVector3d& offset) {
  transformElementBy(OdGeMatrix3d::makeTranslationMatrix(offset));
}

// Only the updated point is transformed. The definition and current points stay, which lets the
// deltas report the change, and the grip is then placed anew from the result.
OdResult OnePointImpl::transformElementBy(const OdGeMatrix3d& matrix) {
  m_updatedPoint.transformBy(matrix);
  updateDerivedValues();
  return eOk;
}

// 0 is the index of the one grip; 4 means the node is not a grip of this parameter, the same
// answer the two-point base gives.
OdInt32 OnePointImpl::gripIndexOf(OdInt32 gripNodeId) const { return gripNodeId == m_gripNodeId ? 0 : 4; }

OdDbBlockGripPtr OnePointImpl::openGrip(OdDb::OpenMode mode) const {
  // An id of 0 stands for no grip. A null m_element means that no public method has come through
  // onePointImpl yet, so there is no way to the graph.
  if (m_gripNodeId == 0 || !m_element) return OdDbBlockGripPtr();
  OdDbEvalGraphPtr graph = m_element->owningGraph();
  if (graph.isNull()) return OdDbBlockGripPtr();
  OdDbEvalExprPtr node = graph->nodeExpression(m_gripNodeId, mode);
  if (node.isNull()) return OdDbBlockGripPtr();
  // A missing node has already returned null above, so a null cast here can only mean a node of
  // the wrong class, which is reported by the throw and not treated as a missing grip.
  OdDbBlockGripPtr grip = OdDbBlockGripPtr::cast(node.get());
  if (grip.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockGrip::desc());
  return grip;
}

// The grip keeps the offset it had from the point in the definition.
void OnePointImpl::updateDerivedValues() {
  OdDbBlockGripPtr grip = openGrip(OdDb::kForRead);
  if (grip.isNull()) return;
  // With the updated point at (5, 2) and an offset of (1, 0), the grip lands on (6, 2).
  grip->setPosition(m_updatedPoint + grip->offsetFromDefinition());
}

// The position is a cursor into the chain: the base class consumes its items first, then one point
// with type code 10 is taken. A missing item or one of another type fails the load before either
// point changes.
bool OnePointImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  if (!OdDbBlockParameterImpl::loadInstanceData(element, position)) return false;
  if (position.isNull() || position->typeCode() != 10) return false;
  // Setting both points together makes the deltas start at 0 after a load.
  m_currentPoint = m_updatedPoint = position->pointValue();
  // Stepping past the point leaves the cursor on the next item, where a derived kind can go on
  // reading.
  position = position->next();
  return true;
}

// The point goes behind the items of the base class, matching the order in loadInstanceData. Only
// the updated point is saved, since loading sets the current one from it.
void OnePointImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  OdDbBlockParameterImpl::saveInstanceData(chain, element);
  OdResBuf::lastInChain(chain.get())->linkNext(OdResBuf::newWithPoint3d(10, m_updatedPoint).get());
}

// A new definition resets all three states, so no delta remains from the old place. The grip is
// not repositioned by this call.
void OdDbBlock1PtParameter::setDefinitionPoint(const OdGePoint3d& point) {
  requireWritable();
  OnePointImpl* self = onePointImpl(this);
  self->m_definitionPoint = self->m_currentPoint = self->m_updatedPoint = point;
}

OdInt32 OdDbBlock1PtParameter::gripNodeId() const {
  requireReadable();
  return onePointImpl(this)->m_gripNodeId;
}

void OdDbBlock1PtParameter::setGripNodeId(OdInt32 nodeId) {
  requireWritable();
  onePointImpl(this)->m_gripNodeId = nodeId;
}

OdGePoint3d OdDbBlock1PtParameter::updatedPoint() const {
  requireReadable();
  return onePointImpl(this)->m_updatedPoint;
}

// Closes the evaluation by taking the updated point as current. Until this runs, XDelta and YDelta
// still show the movement; running it earlier would hide the movement from elements that read
// those connections.
void OdDbBlock1PtParameter::onEvaluationEnd(bool) {
  OnePointImpl* self = onePointImpl(this);
  self->m_currentPoint = self->m_updatedPoint;
}

OdResult OdDbBlock1PtParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockParameter::readDwgFields(filer);
  if (status != eOk) return status;
  OnePointImpl* self = onePointImpl(this);
  // Nothing in the DWG stream names these fields, so the order must stay exactly that of
  // writeDwgFields.
  self->m_definitionPoint = filer->readPoint3d();
  self->m_connections1.readDwg(filer);
  self->m_connections2.readDwg(filer);
  self->m_gripNodeId = filer->readInt32();
  // A file holds the definition point alone, and the other two states start from it. Other filers
  // also carry the running states, updated before current, so a copy made in mid-evaluation keeps
  // its deltas.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) {
    self->m_currentPoint = self->m_updatedPoint = self->m_definitionPoint;
  } else {
    self->m_updatedPoint = filer->readPoint3d();
    self->m_currentPoint = filer->readPoint3d();
  }
  return eOk;
}

void OdDbBlock1PtParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockParameter::writeDwgFields(filer);
  const OnePointImpl* self = onePointImpl(this);
  filer->writePoint3d(self->m_definitionPoint);
  self->m_connections1.writeDwg(filer);
  self->m_connections2.writeDwg(filer);
  filer->writeInt32(self->m_gripNodeId);
  // The running points go only to filer kinds above kFileFiler. Written to a file, they would
  // shift every field that a derived class writes after them.
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) {
    filer->writePoint3d(self->m_updatedPoint);
    filer->writePoint3d(self->m_currentPoint);
  }
}

OdResult OdDbBlock1PtParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockParameter::readDxfFields(filer);
  if (status != eOk) return status;
  // The base class must have read its part before this, as the marker that opens this class's
  // groups comes after it.
  if (!odDbAtOwnMarker(filer, kOnePointMarker)) return eBadDxfSequence;
  OnePointImpl* self = onePointImpl(this);
  // Groups are accepted in whatever order they come, and codes not listed are passed over.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 93: self->m_gripNodeId = static_cast<OdInt32>(filer->readUInt32()); break;
      case 170:
        // The switch has already consumed the count group, but the list reader wants to fetch it
        // itself. Without giving it back, readDxf would see the next group, find no count and
        // return with nothing read.
        filer->replayCurrentItem();
        self->m_connections1.readDxf(filer, 170, 91, 301);
        break;
      case 171:
        filer->replayCurrentItem();
        self->m_connections2.readDxf(filer, 171, 92, 302);
        break;
      case 1010: self->m_definitionPoint = filer->readPoint3d(); break;
      default: break;
    }
  }
  // This waits until the loop is done because group 1010 may come at any place in it. DXF carries
  // no running states, so both start at the definition point.
  self->m_currentPoint = self->m_updatedPoint = self->m_definitionPoint;
  return eOk;
}

void OdDbBlock1PtParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockParameter::writeDxfFields(filer);
  const OnePointImpl* self = onePointImpl(this);
  // The marker has to come ahead of the fields, since readDxfFields refuses to go on without it.
  filer->writeString(100, OdString(kOnePointMarker));
  filer->writePoint3d(1010, self->m_definitionPoint);
  filer->writeUInt32(93, static_cast<OdUInt32>(self->m_gripNodeId));
  self->m_connections1.writeDxf(filer, 170, 91, 301);
  self->m_connections2.writeDxf(filer, 171, 92, 302);
}

// ---------------------------------------------------------------------------------------------
// Point parameter: the point follows its grip.

bool OdDbBlockPointParameterImpl::evaluate(const OdDbEvalContext*) {
  OdDbBlockGripPtr grip = openGrip(OdDb::kForRead);
  // A parameter without a grip evaluates successfully and keeps its point; false is not used for
  // this case.
  if (grip.isNull()) return true;
  // Only the updated point takes the displacement. From (2, 3) with a displacement of (3, 0) it
  // goes to (5, 3), and XDelta reads 3 while the current point is still at (2, 3).
  m_updatedPoint += grip->takeDisplacement();
  return true;
}

// Offers the two coordinates as separate properties. A position name of "Position" gives the
// display names "Position X" and "Position Y".
void OdDbBlockPointParameterImpl::propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const {
  for (const OdChar* axis : {OD_T("X"), OD_T("Y")}) {
    OdDbBlkParamPropertyDescriptor property;
    property.displayName = m_positionName + OdString(OD_T(" ")) + OdString(axis);
    // This yields UpdatedX and UpdatedY, the exact names that propertyValue and setPropertyValue
    // compare with, so the three methods have to change together.
    property.connectionName = OdString(OD_T("Updated")) + OdString(axis);
    property.valueType = 40;
    property.firstFlag = false;
    property.secondFlag = m_primary;
    property.description = m_positionDescription;
    property.unitKind = 2;
    descriptions.push_back(property);
  }
}

// The coordinate is only scaled; rotation and translation of the matrix are not applied. An x of 3
// under a scale of 2 is shown as 6, and setPropertyValue divides 6 by 2 to get back to 3.
OdResBufPtr OdDbBlockPointParameterImpl::propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const {
  const double scale = scaleOf(matrix);
  if (name == OdString(OD_T("UpdatedX"))) return OdResBuf::newWithDouble(40, scale * m_updatedPoint.x);
  if (name == OdString(OD_T("UpdatedY"))) return OdResBuf::newWithDouble(40, scale * m_updatedPoint.y);
  return OdResBufPtr();
}

// A value seen under a transform without scale (a degenerate matrix) has no place in the block.
bool OdDbBlockPointParameterImpl::setPropertyValue(const OdString& name, const OdResBuf* value,
                                                   const OdGeMatrix3d& matrix) {
  const bool isX = name == OdString(OD_T("UpdatedX"));
  // The value must be a real with type code 40, the type announced in the description. A wrong
  // name, a null value or another type is refused without touching the point.
  if ((!isX && name != OdString(OD_T("UpdatedY"))) || !value || value->typeCode() != 40) return false;
  const double scale = scaleOf(matrix);
  const double coordinate = value->doubleValue() / scale;
  // Written as a negated comparison so that a NaN scale is refused too. The finite test catches
  // infinite or NaN input and overflow in the division, and both tests run before the point is
  // changed.
  if (!(scale > 0.0) || !std::isfinite(coordinate)) return false;
  (isX ? m_updatedPoint.x : m_updatedPoint.y) = coordinate;
  return true;
}

OdString OdDbBlockPointParameter::positionName() const {
  requireReadable();
  return pointImpl(this)->m_positionName;
}

void OdDbBlockPointParameter::setPositionName(const OdString& name) {
  requireWritable();
  pointImpl(this)->m_positionName = name;
}

OdResult OdDbBlockPointParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock1PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  // The base class has consumed its fields by now, including the running points when the filer
  // carries them, so the strings come next in the stream.
  OdDbBlockPointParameterImpl* self = pointImpl(this);
  self->m_positionName = filer->readString();
  self->m_positionDescription = filer->readString();
  self->m_extraPoint = filer->readPoint3d();
  return eOk;
}

void OdDbBlockPointParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock1PtParameter::writeDwgFields(filer);
  const OdDbBlockPointParameterImpl* self = pointImpl(this);
  filer->writeString(self->m_positionName);
  filer->writeString(self->m_positionDescription);
  filer->writePoint3d(self->m_extraPoint);
}

OdResult OdDbBlockPointParameter::readDxfFields(OdDbDxfFiler* filer) {
  // The base loop has to finish its own groups first; this class's marker is looked for where that
  // loop stopped.
  const OdResult status = OdDbBlock1PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kPointMarker)) return eBadDxfSequence;
  OdDbBlockPointParameterImpl* self = pointImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 303: self->m_positionName = filer->readString(); break;
      case 304: self->m_positionDescription = filer->readString(); break;
      case 1011: self->m_extraPoint = filer->readPoint3d(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockPointParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock1PtParameter::writeDxfFields(filer);
  const OdDbBlockPointParameterImpl* self = pointImpl(this);
  filer->writeString(100, OdString(kPointMarker));
  filer->writeString(303, self->m_positionName);
  filer->writeString(304, self->m_positionDescription);
  filer->writePoint3d(1011, self->m_extraPoint);
}

// ---------------------------------------------------------------------------------------------
// Basepoint parameter.

OdResult OdDbBlockBasepointParameterImpl::transformElementBy(const OdGeMatrix3d& matrix) {
  // The qualified call runs the base version, which moves the updated point and the grip. Without
  // the qualifier the method would call itself.
  OdDbBlock1PtParameterImpl::transformElementBy(matrix);
  // The rebase point takes the same transform as the updated point, while m_basePoint1011 keeps
  // its value.
  m_rebasePoint.transformBy(matrix);
  return eOk;
}

OdGePoint3d OdDbBlockBasepointParameter::rebasePoint() const {
  requireReadable();
  return basepointImpl(this)->m_rebasePoint;
}

OdResult OdDbBlockBasepointParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock1PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockBasepointParameterImpl* self = basepointImpl(this);
  // Both points are filed for every kind of filer, so unlike in the base class there is no choice
  // by filer kind here.
  self->m_basePoint1011 = filer->readPoint3d();
  self->m_rebasePoint = filer->readPoint3d();
  return eOk;
}

void OdDbBlockBasepointParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock1PtParameter::writeDwgFields(filer);
  const OdDbBlockBasepointParameterImpl* self = basepointImpl(this);
  filer->writePoint3d(self->m_basePoint1011);
  filer->writePoint3d(self->m_rebasePoint);
}

OdResult OdDbBlockBasepointParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlock1PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kBasepointMarker)) return eBadDxfSequence;
  OdDbBlockBasepointParameterImpl* self = basepointImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      // In the point parameter, group 1011 fills m_extraPoint. The meaning depends on the marker
      // read before it, so the two loops cannot be merged.
      case 1011: self->m_basePoint1011 = filer->readPoint3d(); break;
      case 1012: self->m_rebasePoint = filer->readPoint3d(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockBasepointParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock1PtParameter::writeDxfFields(filer);
  const OdDbBlockBasepointParameterImpl* self = basepointImpl(this);
  filer->writeString(100, OdString(kBasepointMarker));
  filer->writePoint3d(1011, self->m_basePoint1011);
  filer->writePoint3d(1012, self->m_rebasePoint);
}
