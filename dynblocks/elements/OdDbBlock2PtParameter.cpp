/*
 * Implements the base of block parameters defined by two points, with up to four grips at the
 * corners of the box the points span. Each point is held as definition, current and updated;
 * distances, angles, scales and deltas are not stored but worked out from these points and the
 * normal when asked for. Moves and transforms change the updated points and then place the grips
 * again, and the end of an evaluation copies updated to current, which returns the deltas to zero.
 * Files keep the definition, while instance data keeps the updated points and the negated normal
 * in a chain of values, whose shorter older form is also accepted.
 */
#include "dynblocks/elements/OdDbBlock2PtParameter.h"

#include <cmath>
#include <numbers>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/elements/OdDbDynBlockClassGlue.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbBlock2PtParameter, OdDbBlock2PtParameterImpl, OdDbBlockParameter, OdDbBlockParameter)
ODDYN_DEFINE_REGISTRATION(OdDbBlock2PtParameter, OdDbBlockParameter, OD_T("AcDbBlock2PtParameter"),
                          odDbDynBlockNoInstance, 25, 55, 0, OD_T(""), 0)

namespace {

const OdChar* const kTwoPointMarker = OD_T("AcDbBlock2PtParameter");
// Extents up to this size count as zero when ratio divides by them.
constexpr double kFlatExtent = 1e-10;

using TwoPointImpl = OdDbBlock2PtParameterImpl;
// Records the owner in the impl on each access, even through a const parameter.
// updateDerivedValues does nothing while m_element is null, so the public methods come through
// here.
TwoPointImpl* twoPointImpl(const OdDbBlock2PtParameter* parameter) {
  TwoPointImpl* found = TwoPointImpl::getImpl(parameter);
  found->m_element = parameter;
  return found;
}

// The corner of the box of two points that grip i stands for.
OdGePoint3d corner(int index, const OdGePoint3d& base, const OdGePoint3d& end) {
  // With base (0, 0) and end (4, 3), grip 0 is at (0, 0), grip 1 at (4, 3), grip 2 at (0, 3) and
  // grip 3 at (4, 0). The two mixed corners take their z from the base point.
  switch (index) {
    case 0: return base;
    case 1: return end;
    case 2: return OdGePoint3d(base.x, end.y, base.z);
    case 3: return OdGePoint3d(end.x, base.y, base.z);
    default: return OdGePoint3d();
  }
}

// The position of a name in this table is the case number in connectionValue, so the order is
// binding. A new name belongs at the end, with a new case and a higher loop limit there.
const OdChar* const kConnectionNames[] = {OD_T("Base"),
                                          OD_T("End"),
                                          OD_T("UpdatedBase"),
                                          OD_T("UpdatedEnd"),
                                          OD_T("BaseX"),
                                          OD_T("BaseY"),
                                          OD_T("EndX"),
                                          OD_T("EndY"),
                                          OD_T("Distance"),
                                          OD_T("Angle"),
                                          OD_T("UpdatedBaseX"),
                                          OD_T("UpdatedBaseY"),
                                          OD_T("UpdatedEndX"),
                                          OD_T("UpdatedEndY"),
                                          OD_T("UpdatedDistance"),
                                          OD_T("UpdatedAngle"),
                                          OD_T("BaseXDelta"),
                                          OD_T("BaseYDelta"),
                                          OD_T("EndXDelta"),
                                          OD_T("EndYDelta"),
                                          OD_T("AngleDelta"),
                                          OD_T("DistanceDelta"),
                                          OD_T("Scale"),
                                          OD_T("XScale"),
                                          OD_T("YScale"),
                                          OD_T("UpdatedDistanceX"),
                                          OD_T("UpdatedDistanceY"),
                                          OD_T("Normal"),
                                          OD_T("Origin")};

// The connections each grip moves.
const std::vector<const OdChar*> kDrivenNames[4] = {
    {OD_T("BaseXDelta"), OD_T("BaseYDelta"), OD_T("UpdatedBase"), OD_T("UpdatedBaseX"), OD_T("UpdatedBaseY"),
     OD_T("Scale"), OD_T("XScale"), OD_T("YScale")},
    {OD_T("UpdatedEnd"), OD_T("UpdatedEndX"), OD_T("UpdatedEndY"), OD_T("UpdatedDistance"), OD_T("UpdatedAngle"),
     OD_T("EndXDelta"), OD_T("EndYDelta"), OD_T("AngleDelta"), OD_T("DistanceDelta"), OD_T("UpdatedDistanceX"),
     OD_T("UpdatedDistanceY"), OD_T("Scale"), OD_T("XScale"), OD_T("YScale")},
    {OD_T("BaseXDelta"), OD_T("EndYDelta"), OD_T("UpdatedBaseX"), OD_T("UpdatedEndY"), OD_T("Scale"), OD_T("XScale"),
     OD_T("YScale")},
    {OD_T("EndXDelta"), OD_T("BaseYDelta"), OD_T("UpdatedEndX"), OD_T("UpdatedBaseY"), OD_T("Scale"), OD_T("XScale"),
     OD_T("YScale")}};

// The sign is kept: an extent going from 4 to 6 gives 1.5, and one going from 4 to -2 gives -0.5.
// A flat extent before the change gives 0, which avoids dividing by zero.
double ratio(double now, double before) { return std::fabs(before) <= kFlatExtent ? 0.0 : now / before; }

}  // namespace

TwoPointImpl* TwoPointImpl::getImpl(const OdDbBlock2PtParameter* parameter) {
  return static_cast<TwoPointImpl*>(OdDbObjectImpl::getImpl(parameter));
}

// Angles start at the X axis and turn about m_normal, so a flipped normal reverses the sense in
// which the same direction is measured.
double TwoPointImpl::angleOf(const OdGeVector3d& v) const { return OdGeVector3d(1, 0, 0).angleAround(v, m_normal); }

void TwoPointImpl::connectionNames(OdArray<OdString>& names) const {
  for (const OdChar* name : kConnectionNames) names.push_back(OdString(name));
}

// Finds the name in the table and computes its value from the stored points. Points and the normal
// return at once with type code 10; the numbers leave the switch and share the return at the end
// with type code 40.
OdResBufPtr TwoPointImpl::connectionValue(const OdString& name) const {
  const OdGePoint3d& b = m_currentBasePoint;
  const OdGePoint3d& e = m_currentEndPoint;
  const OdGePoint3d& b1 = m_updatedBasePoint;
  const OdGePoint3d& e1 = m_updatedEndPoint;
  const double distance = (e - b).length();
  const double updatedDistance = (e1 - b1).length();
  // A name that is not in the table leaves -1, which reaches the default case and gives a null
  // pointer.
  int index = -1;
  for (int i = 0; i < 29; ++i)
    if (name == OdString(kConnectionNames[i])) index = i;
  double value = 0.0;
  switch (index) {
    case 0: return OdResBuf::newWithPoint3d(10, b);
    case 1: return OdResBuf::newWithPoint3d(10, e);
    case 2: return OdResBuf::newWithPoint3d(10, b1);
    case 3: return OdResBuf::newWithPoint3d(10, e1);
    // BaseX, BaseY, EndX and EndY come from the definition points, whereas Base and End above give
    // the current ones. After a finished move, Base and BaseX can therefore differ.
    case 4: value = m_basePoint.x; break;
    case 5: value = m_basePoint.y; break;
    case 6: value = m_endPoint.x; break;
    case 7: value = m_endPoint.y; break;
    case 8: value = distance; break;
    case 9: value = angleOf(e - b); break;
    case 10: value = b1.x; break;
    case 11: value = b1.y; break;
    case 12: value = e1.x; break;
    case 13: value = e1.y; break;
    case 14: value = updatedDistance; break;
    case 15: value = angleOf(e1 - b1); break;
    case 16: value = b1.x - b.x; break;
    case 17: value = b1.y - b.y; break;
    case 18: value = e1.x - e.x; break;
    case 19: value = e1.y - e.y; break;
    // Measured straight from the current direction to the updated one about the normal. It is not
    // the difference of the two angles, which would jump where the direction crosses the X axis.
    case 20: value = (e - b).angleAround(e1 - b1, m_normal); break;
    case 21: value = updatedDistance - distance; break;
    // A parameter of zero length has no scale: 0, as for the axis scales.
    case 22: value = ratio(updatedDistance, distance); break;
    // The axis scales compare signed extents, so they turn negative when the end point passes to
    // the other side of the base point; the overall scale compares lengths and cannot.
    case 23: value = ratio(e1.x - b1.x, e.x - b.x); break;
    case 24: value = ratio(e1.y - b1.y, e.y - b.y); break;
    case 25: value = e1.x - b1.x; break;
    case 26: value = e1.y - b1.y; break;
    // The normal goes out with its own sign here, unlike in the instance data, where it is stored
    // negated.
    case 27: return OdResBuf::newWithPoint3d(10, OdGePoint3d(m_normal.x, m_normal.y, m_normal.z));
    // The origin is the base point of the definition and does not follow moves.
    case 28: return OdResBuf::newWithPoint3d(10, m_basePoint);
    default: return OdResBufPtr();
  }
  return OdResBuf::newWithDouble(40, value);
}

// The order fixes the indices that moveKeyPoints works with: 0 for the base point, 1 for the end
// point.
void TwoPointImpl::keyPoints(OdArray<OdGePoint3d>& points) const {
  points.push_back(m_updatedBasePoint);
  points.push_back(m_updatedEndPoint);
}

void TwoPointImpl::moveKeyPoints(const OdArray<OdInt32>& indices, const OdGeVector3d& offset) {
  if (indices.isEmpty()) return;
  // Two indices are taken to mean both points, without looking at their values. With a single
  // index, 0 moves the base point and any other value moves the end point.
  if (indices.size() == 2) {
    m_updatedBasePoint += offset;
    m_updatedEndPoint += offset;
  } else if (indices[0] == 0) {
    m_updatedBasePoint += offset;
  } else {
    m_updatedEndPoint += offset;
  }
  updateDerivedValues();
}

// The current points stay as they are, so the deltas describe what the transform did.
OdResult TwoPointImpl::transformElementBy(const OdGeMatrix3d& matrix) {
  m_updatedBasePoint.transformBy(matrix);
  m_updatedEndPoint.transformBy(matrix);
  // A negative determinant means the matrix mirrors, as with scales (-1, 1, 1). Flipping the
  // normal, for example from (0, 0, 1) to (0, 0, -1), makes angles turn the other way, as they do
  // in the mirrored geometry.
  if (matrix.determinantOf3x3() < 0.0) m_normal = -m_normal;
  updateDerivedValues();
  return eOk;
}

// Each grip keeps the offset from its corner that it had in the definition.
void TwoPointImpl::updateDerivedValues() {
  if (!m_element) return;
  OdDbEvalGraphPtr graph;
  for (int i = 0; i < 4; ++i) {
    // An id of 0 marks a corner without a grip.
    if (m_gripNodeIds[i] == 0) continue;
    // The graph is fetched for the first grip in use and kept for the rest, so a parameter without
    // grips never asks for it.
    if (graph.isNull()) graph = m_element->owningGraph();
    if (graph.isNull()) return;
    OdDbEvalExprPtr node = graph->nodeExpression(m_gripNodeIds[i], OdDb::kForRead);
    // A grip whose node is missing is skipped so that the others still get placed, while a node of
    // another class ends the update with an exception.
    if (node.isNull()) continue;
    OdDbBlockGripPtr grip = OdDbBlockGripPtr::cast(node.get());
    if (grip.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockGrip::desc());
    // With the updated points at (0, 0) and (4, 3), grip 2 belongs to corner (0, 3); an offset of
    // (0, 1) puts it at (0, 4).
    grip->setPosition(corner(i, m_updatedBasePoint, m_updatedEndPoint) + grip->offsetFromDefinition());
  }
}

OdInt32 TwoPointImpl::gripIndexOf(OdInt32 gripNodeId) const {
  for (int i = 0; i < 4; ++i)
    if (m_gripNodeIds[i] == gripNodeId) return i;
  // One past the last grip index means no match, and gripDrivesElement answers false for it.
  return 4;
}

// Older writers stored the two points alone: with no third point where the negated normal goes,
// the parameter keeps its own normal, and whatever follows is left to the kind that reads on.
bool TwoPointImpl::loadStoredPoints(OdResBufPtr& position) {
  // The three rounds read base, end and negated normal, moving the cursor on after each. The first
  // two are required.
  for (int k = 0; k < 3; ++k) {
    // This test must stand before the next one, which would turn a missing third point into a
    // failure.
    if (k == 2 && (position.isNull() || position->typeCode() != 10)) return true;
    // If the end point is the one missing, the base point has already been taken over, so a false
    // result does not mean the parameter is unchanged.
    if (position.isNull() || position->typeCode() != 10) return false;
    const OdGePoint3d point = position->pointValue();
    // Current and updated are set alike, so the deltas are 0 after a load.
    if (k == 0) m_currentBasePoint = m_updatedBasePoint = point;
    if (k == 1) m_currentEndPoint = m_updatedEndPoint = point;
    // Undoes the negation made by saveInstanceData: a stored (0, 0, -1) becomes the normal (0, 0,
    // 1).
    if (k == 2) m_normal = OdGeVector3d(-point.x, -point.y, -point.z);
    position = position->next();
  }
  return true;
}

bool TwoPointImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  // The order matters: the base class moves the cursor past its own items, and the points are read
  // only if that succeeded.
  return OdDbBlockParameterImpl::loadInstanceData(element, position) && loadStoredPoints(position);
}

// Loads the points for a kind that stores one more of its own. Four points are base, end, negated
// normal and own point; three are the older form of base, end and own point. Since
// loadStoredPoints would take the third for the normal, that point and the old normal are noted
// beforehand.
bool TwoPointImpl::loadInstanceDataWithOwnPoint(const OdDbBlockElement* element, OdResBufPtr& position,
                                                OdGePoint3d& ownPoint) {
  if (!OdDbBlockParameterImpl::loadInstanceData(element, position)) return false;
  // Has to be saved before loadStoredPoints runs, which may overwrite the normal with the kind's
  // own point.
  const OdGeVector3d ownNormal = m_normal;
  // The third point of the chain, when its first three items are points.
  OdResBufPtr third = position;
  // Looks ahead on a separate pointer so that the cursor itself stays in place. The walk stops
  // early at the first item that is not a point, and the next line then drops it.
  for (int k = 0; k < 2 && !third.isNull() && third->typeCode() == 10; ++k) third = third->next();
  if (!third.isNull() && third->typeCode() != 10) third = OdResBufPtr();
  if (!loadStoredPoints(position)) return false;
  // A point still waiting after three have been read means the newer form, where the normal just
  // loaded is genuine.
  if (!position.isNull() && position->typeCode() == 10) {
    ownPoint = position->pointValue();
    position = position->next();
    return true;
  }
  // Two points alone satisfy loadInstanceData, but here the own point is required, so the load
  // fails.
  if (third.isNull()) return false;
  // The older form: what was read for the normal is the kind's own point.
  ownPoint = third->pointValue();
  m_normal = ownNormal;
  return true;
}

// Appends three points in the order loadStoredPoints expects. Changing the order or the sign of
// the normal here requires the same change there.
void TwoPointImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  OdDbBlockParameterImpl::saveInstanceData(chain, element);
  OdResBuf::lastInChain(chain.get())
      ->linkNext(OdResBuf::newWithPoint3d(10, m_updatedBasePoint).get())
      ->linkNext(OdResBuf::newWithPoint3d(10, m_updatedEndPoint).get())
      ->linkNext(OdResBuf::newWithPoint3d(10, OdGePoint3d(-m_normal.x, -m_normal.y, -m_normal.z)).get());
}

// ---------------------------------------------------------------------------------------------
// Public object.

OdGePoint3d OdDbBlock2PtParameter::basePoint() const { return twoPointImpl(this)->m_basePoint; }
OdGePoint3d OdDbBlock2PtParameter::endPoint() const { return twoPointImpl(this)->m_endPoint; }

// All three states of both points are reset, so the deltas become 0. The normal and the grip
// positions are left alone.
void OdDbBlock2PtParameter::setDefinitionPoints(const OdGePoint3d& base, const OdGePoint3d& end) {
  requireWritable();
  TwoPointImpl* self = twoPointImpl(this);
  self->m_basePoint = self->m_currentBasePoint = self->m_updatedBasePoint = base;
  self->m_endPoint = self->m_currentEndPoint = self->m_updatedEndPoint = end;
}

// The current values keep the state from before a running evaluation; onEvaluationEnd brings them
// up to the updated ones.
OdGePoint3d OdDbBlock2PtParameter::currentBasePoint() const { return twoPointImpl(this)->m_currentBasePoint; }
OdGePoint3d OdDbBlock2PtParameter::currentEndPoint() const { return twoPointImpl(this)->m_currentEndPoint; }
double OdDbBlock2PtParameter::currentDistance() const {
  const TwoPointImpl* self = twoPointImpl(this);
  return (self->m_currentEndPoint - self->m_currentBasePoint).length();
}
double OdDbBlock2PtParameter::currentAngle() const {
  const TwoPointImpl* self = twoPointImpl(this);
  return self->angleOf(self->m_currentEndPoint - self->m_currentBasePoint);
}
OdGePoint3d OdDbBlock2PtParameter::updatedBasePoint() const { return twoPointImpl(this)->m_updatedBasePoint; }
OdGePoint3d OdDbBlock2PtParameter::updatedEndPoint() const { return twoPointImpl(this)->m_updatedEndPoint; }
double OdDbBlock2PtParameter::updatedDistance() const {
  const TwoPointImpl* self = twoPointImpl(this);
  return (self->m_updatedEndPoint - self->m_updatedBasePoint).length();
}
double OdDbBlock2PtParameter::updatedAngle() const {
  const TwoPointImpl* self = twoPointImpl(this);
  return self->angleOf(self->m_updatedEndPoint - self->m_updatedBasePoint);
}
// The points are those of the definition but the normal is the present one, so a mirroring
// transform can change this angle.
double OdDbBlock2PtParameter::definitionAngle() const {
  const TwoPointImpl* self = twoPointImpl(this);
  return self->angleOf(self->m_endPoint - self->m_basePoint);
}
OdGeVector3d OdDbBlock2PtParameter::normal() const { return twoPointImpl(this)->m_normal; }

void OdDbBlock2PtParameter::setGripNodeId(int index, OdInt32 nodeId) {
  requireWritable();
  // The array has four slots, so an index outside 0 to 3 would write beyond it. A node id of 0 is
  // allowed and leaves the corner without a grip.
  if (index < 0 || index > 3) throw OdError(eInvalidIndex);
  twoPointImpl(this)->m_gripNodeIds[index] = nodeId;
}

// Tells whether moving a grip affects an element. It walks the element's connections, keeps those
// linked to this parameter's node, and looks for the linked names among those the grip drives.
// Grip 2 carries the base x and the end y, so an element tied to UpdatedEndY is driven by it and
// one tied only to UpdatedEndX is not.
bool OdDbBlock2PtParameter::gripDrivesElement(int gripIndex, const OdDbBlockElement* element) const {
  if (!element || gripIndex < 0 || gripIndex > 3) return false;
  const OdInt32 ownId = twoPointImpl(this)->m_nodeId;
  OdArray<OdString> names;
  element->connectionNames(names);
  for (const OdString& name : names) {
    OdArray<OdInt32> ids;
    element->connectedNodeIds(name, ids);
    bool linked = false;
    // A connection may list several nodes; one match with this parameter is enough.
    for (OdInt32 id : ids) linked = linked || id == ownId;
    if (!linked) continue;
    OdArray<OdString> linkedNames;
    // When no linked names can be had for this connection, the search goes on with the next one.
    if (!element->connectedNamesFor(name, ownId, linkedNames)) continue;
    for (const OdString& linkedName : linkedNames)
      for (const OdChar* driven : kDrivenNames[gripIndex])
        if (linkedName == OdString(driven)) return true;
  }
  return false;
}

// Must come after the elements have read the deltas, because from here on they are 0.
void OdDbBlock2PtParameter::onEvaluationEnd(bool) {
  TwoPointImpl* self = twoPointImpl(this);
  self->m_currentBasePoint = self->m_updatedBasePoint;
  self->m_currentEndPoint = self->m_updatedEndPoint;
}

OdResult OdDbBlock2PtParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockParameter::readDwgFields(filer);
  if (status != eOk) return status;
  TwoPointImpl* self = twoPointImpl(this);
  // The fields carry no tags in DWG, so this sequence has to mirror writeDwgFields.
  self->m_basePoint = filer->readPoint3d();
  self->m_endPoint = filer->readPoint3d();
  for (OdDbBlockConnectionList& list : self->m_connections) list.readDwg(filer);
  for (OdInt32& id : self->m_gripNodeIds) id = filer->readInt32();
  self->m_baseLocation = filer->readInt16();
  // A file holds neither the running points nor the normal: the points start from the definition
  // and the normal keeps the value it had. Other filers bring updated and current for the base,
  // the same for the end, and then the normal.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) {
    self->m_currentBasePoint = self->m_updatedBasePoint = self->m_basePoint;
    self->m_currentEndPoint = self->m_updatedEndPoint = self->m_endPoint;
  } else {
    self->m_updatedBasePoint = filer->readPoint3d();
    self->m_currentBasePoint = filer->readPoint3d();
    self->m_updatedEndPoint = filer->readPoint3d();
    self->m_currentEndPoint = filer->readPoint3d();
    self->m_normal = filer->readVector3d();
  }
  return eOk;
}

void OdDbBlock2PtParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockParameter::writeDwgFields(filer);
  const TwoPointImpl* self = twoPointImpl(this);
  filer->writePoint3d(self->m_basePoint);
  filer->writePoint3d(self->m_endPoint);
  for (const OdDbBlockConnectionList& list : self->m_connections) list.writeDwg(filer);
  for (OdInt32 id : self->m_gripNodeIds) filer->writeInt32(id);
  filer->writeInt16(self->m_baseLocation);
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) {
    filer->writePoint3d(self->m_updatedBasePoint);
    filer->writePoint3d(self->m_currentBasePoint);
    filer->writePoint3d(self->m_updatedEndPoint);
    filer->writePoint3d(self->m_currentEndPoint);
    // Filed with its own sign, and readDwgFields takes it back without negation.
    filer->writeVector3d(self->m_normal);
  }
}

OdResult OdDbBlock2PtParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kTwoPointMarker)) return eBadDxfSequence;
  TwoPointImpl* self = twoPointImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 170: {
        const OdInt16 count = filer->readInt16();
        // No grips at all is not a record this class writes.
        if (count == 0) return eBadDxfSequence;
        // A negative count is passed over without an error and leaves the grip ids as they are.
        if (count < 0) break;
        // The values fill the last slots; more than four fill all four and the rest are dropped.
        int slot = count >= 4 ? 0 : 4 - count;
        for (int read = 0; read < count && !filer->atDataSectionEnd(); ++read) {
          // Fewer ids than announced end the loop early. The foreign group is given back for the
          // outer switch, and slots not reached keep their ids.
          if (filer->nextGroupCode() != 91) {
            filer->replayCurrentItem();
            break;
          }
          const OdInt32 id = filer->readInt32();
          if (slot < 4) self->m_gripNodeIds[slot++] = id;
        }
        break;
      }
      case 171:
        // The first list reader expects to fetch group 171 itself. The four lists then follow one
        // another with codes rising by one: the third uses 173 for its count, 94 for ids and 303
        // for names. A list whose count group is not next stays as it was.
        filer->replayCurrentItem();
        for (int k = 0; k < 4; ++k) self->m_connections[k].readDxf(filer, 171 + k, 92 + k, 301 + k);
        break;
      case 177: self->m_baseLocation = filer->readInt16(); break;
      case 1010: self->m_basePoint = filer->readPoint3d(); break;
      case 1011: self->m_endPoint = filer->readPoint3d(); break;
      default: break;
    }
  }
  // Done after the loop because the point groups may come in any order.
  self->m_currentBasePoint = self->m_updatedBasePoint = self->m_basePoint;
  self->m_currentEndPoint = self->m_updatedEndPoint = self->m_endPoint;
  return eOk;
}

void OdDbBlock2PtParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockParameter::writeDxfFields(filer);
  const TwoPointImpl* self = twoPointImpl(this);
  filer->writeString(100, OdString(kTwoPointMarker));
  filer->writePoint3d(1010, self->m_basePoint);
  filer->writePoint3d(1011, self->m_endPoint);
  // All four ids are written, with 0 for an unused corner. That makes the reader start at slot 0,
  // so each id returns to its own corner.
  filer->writeInt16(170, 4);
  for (OdInt32 id : self->m_gripNodeIds) filer->writeInt32(91, id);
  for (int k = 0; k < 4; ++k) self->m_connections[k].writeDxf(filer, 171 + k, 92 + k, 301 + k);
  filer->writeInt16(177, self->m_baseLocation);
}
