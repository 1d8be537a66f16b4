/*
 * Mirrors the selected objects of a dynamic block across a line, through a parameter, a grip and
 * an action that work together. Each of the first two keeps a current and an updated flip state.
 * The parameter's evaluation takes a changed state over from its grip and turns the grip's arrow
 * round; the action then finds the parameter's two states unequal and reflects its selection set.
 * The end of evaluation copies updated to current. Hence the action must run after the parameter
 * and before onEvaluationEnd, or it sees no difference and leaves the objects alone.
 */
#include "dynblocks/elements/OdDbBlockFlip.h"

#include <numbers>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "dynblocks/representation/OdDbBlockRepresentationContext.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbBlockFlipParameter, OdDbBlockFlipParameterImpl, OdDbBlock2PtParameter, OdDbBlock2PtParameter)
ODDB_DEFINE_MEMBERS(OdDbBlockFlipGrip, OdDbBlockFlipGripImpl, OdDbBlockGrip, OdDbBlockGrip)
ODDB_DEFINE_MEMBERS(OdDbBlockFlipAction, OdDbBlockFlipActionImpl, OdDbBlockAction, OdDbBlockAction)

namespace {

const OdChar* const kFlipParameterMarker = OD_T("AcDbBlockFlipParameter");
const OdChar* const kFlipGripMarker = OD_T("AcDbBlockFlipGrip");
const OdChar* const kFlipActionMarker = OD_T("AcDbBlockFlipAction");
// The number beside each name is the connection's type and matches the group code of the values
// passed: 70 for the flip flag. The constructor passes the length separately, so it must change
// with the table.
const OdDbConnectionPointSpec kParameterLinks[] = {{OD_T("Flip"), 70}};
// The order is part of the stored format and of the logic: evaluate takes entry 0 as the flip
// link, DWG stores the entries in sequence, and DXF numbers them by index. The constructor states
// the length as 4.
const OdDbConnectionPointSpec kActionLinks[] = {
    {OD_T("Flip"), 70}, {OD_T("UpdatedFlip"), 70}, {OD_T("Base"), 10}, {OD_T("End"), 10}};

// Finds the implementation and sets its m_element, as elementImpl does for the base. The cast is
// unchecked, so TImpl must be the class the object was built with or one of its bases.
template <class TImpl, class TPublic>
TImpl* flipImplOf(const TPublic* object) {
  TImpl* found = static_cast<TImpl*>(OdDbObjectImpl::getImpl(object));
  found->m_element = object;
  return found;
}
OdDbBlockFlipParameterImpl* flipParameterImpl(const OdDbBlockFlipParameter* p) {
  return flipImplOf<OdDbBlockFlipParameterImpl>(p);
}
OdDbBlockFlipGripImpl* gripImpl(const OdDbBlockFlipGrip* g) { return flipImplOf<OdDbBlockFlipGripImpl>(g); }
// The action base type is enough here, because the callers need only m_links, which the action
// base provides.
OdDbBlockActionImpl* flipActionImpl(const OdDbBlockFlipAction* a) { return flipImplOf<OdDbBlockActionImpl>(a); }

bool flipNamed(const OdString& name, const OdChar* text) { return name == OdString(text); }

// The grip in the first slot, open for write; null when there is none.
OdSmartPtr<OdDbBlockFlipGrip> firstGrip(const OdDbBlockFlipParameterImpl* self) {
  // A node id of 0 marks an empty slot. Without m_element there is no way to reach the graph, so
  // that case also counts as having no grip.
  if (self->m_gripNodeIds[0] == 0 || !self->m_element) return OdSmartPtr<OdDbBlockFlipGrip>();
  OdDbEvalGraphPtr graph = self->m_element->owningGraph();
  if (graph.isNull()) return OdSmartPtr<OdDbBlockFlipGrip>();
  // Opened for write because the callers turn the grip's arrow or set its state, and those setters
  // require write access.
  OdDbEvalExprPtr node = graph->nodeExpression(self->m_gripNodeIds[0], OdDb::kForWrite);
  if (node.isNull()) return OdSmartPtr<OdDbBlockFlipGrip>();
  OdSmartPtr<OdDbBlockFlipGrip> grip = OdSmartPtr<OdDbBlockFlipGrip>::cast(node.get());
  // A missing node is tolerated above, but a node of another class in the grip slot means the
  // graph is inconsistent, so this throws instead of returning null.
  if (grip.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockFlipGrip::desc());
  return grip;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parameter.

OdDbBlockFlipParameterImpl::OdDbBlockFlipParameterImpl() : m_links(kParameterLinks, 1) {}

// This and the connection overrides down to connectionTypeOf go straight to m_links.
// connectionNames and connectionValue below combine the two-point base with the flip names
// instead.
bool OdDbBlockFlipParameterImpl::isConnectionCompatible(const OdDbEvalExpr* self, const OdString& name, OdInt32 nodeId,
                                                        const OdString& otherName) const {
  return m_links.isConnectionCompatible(self, name, nodeId, otherName);
}
bool OdDbBlockFlipParameterImpl::connectTo(const OdString& name, OdInt32 nodeId, const OdString& otherName) {
  return m_links.connectTo(name, nodeId, otherName);
}
bool OdDbBlockFlipParameterImpl::disconnectFrom(const OdString& name, OdInt32 nodeId, const OdString& otherName) {
  return m_links.disconnectFrom(name, nodeId, otherName);
}
bool OdDbBlockFlipParameterImpl::hasConnectionNamed(const OdString& name) const {
  return m_links.hasConnectionNamed(name);
}
bool OdDbBlockFlipParameterImpl::connectedNamesFor(const OdString& name, OdInt32 nodeId,
                                                   OdArray<OdString>& names) const {
  return m_links.connectedNamesFor(name, nodeId, names);
}
bool OdDbBlockFlipParameterImpl::connectedNodeIds(const OdString& name, OdArray<OdInt32>& ids) const {
  return m_links.connectedNodeIds(name, ids);
}
bool OdDbBlockFlipParameterImpl::connectionTypeOf(const OdString& name, OdInt32& type) const {
  return m_links.connectionTypeOf(name, type);
}

// The base names come first, so they keep their positions and the two flip names follow at the
// end.
void OdDbBlockFlipParameterImpl::connectionNames(OdArray<OdString>& names) const {
  OdDbBlock2PtParameterImpl::connectionNames(names);
  names.push_back(OdString(OD_T("Flip")));
  names.push_back(OdString(OD_T("UpdatedFlip")));
}

OdResBufPtr OdDbBlockFlipParameterImpl::connectionValue(const OdString& name) const {
  // Flip gives the state before the running evaluation and UpdatedFlip the state it is heading
  // for. They differ while a flip is pending; names other than these two go to the two-point base.
  if (flipNamed(name, OD_T("Flip"))) return OdResBuf::newWithInt16(70, m_flipState ? 1 : 0);
  if (flipNamed(name, OD_T("UpdatedFlip"))) return OdResBuf::newWithInt16(70, m_updatedFlipState ? 1 : 0);
  return OdDbBlock2PtParameterImpl::connectionValue(name);
}

// Reads the two-point items through the base and then one 70 item. If that item is missing or has
// another type, the flip states stay as they were, although position may already have moved past
// the base items.
bool OdDbBlockFlipParameterImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  if (!OdDbBlock2PtParameterImpl::loadInstanceData(element, position)) return false;
  if (position.isNull() || position->typeCode() != 70) return false;
  // Both states get the loaded value, so no flip is pending after a load and the action does not
  // mirror objects a second time.
  m_flipState = m_updatedFlipState = position->int16Value() != 0;
  // Leaves position on the item after the flip state, or at null when the chain ends here.
  position = position->next();
  return true;
}

// Stores the updated state, so a flip that is not yet committed is kept as well. With
// m_updatedFlipState true the chain ends in 70 with value 1, and loading it sets both states to
// true.
void OdDbBlockFlipParameterImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  OdDbBlock2PtParameterImpl::saveInstanceData(chain, element);
  // The end of the chain is searched for because the base decides how many items come before this
  // one.
  OdResBuf::lastInChain(chain.get())->linkNext(OdResBuf::newWithInt16(70, m_updatedFlipState ? 1 : 0).get());
}

// Points the grip's arrow across the flip line, on the side given by the updated state. Without a
// grip just the base values are brought up to date.
void OdDbBlockFlipParameterImpl::updateDerivedValues() {
  // Has to run first, since the end points used below belong to the base's updated values.
  OdDbBlock2PtParameterImpl::updateDerivedValues();
  OdSmartPtr<OdDbBlockFlipGrip> grip = firstGrip(this);
  if (grip.isNull()) return;
  OdGeVector3d across = m_updatedEndPoint - m_updatedBasePoint;
  // A quarter turn about the Z axis. For a line from (0,0,0) to (4,0,0) the arrow becomes (0,4,0),
  // or (0,-4,0) when flipped. It keeps the line's length and is not normalized.
  across.rotateAbout(std::numbers::pi / 2, OdGeVector3d(0, 0, 1));
  grip->setOrientation(m_updatedFlipState ? -across : across);
}

// Takes a state change over from the grip to the parameter. Returns false when the grip is
// missing, and true whether or not there was a change.
bool OdDbBlockFlipParameterImpl::evaluate(const OdDbEvalContext*) {
  OdSmartPtr<OdDbBlockFlipGrip> grip = firstGrip(this);
  if (grip.isNull()) return false;
  const OdInt32 wanted = grip->updatedFlipState();
  // The grip's own two states are compared, not the parameter's. With current 0 and updated 1, the
  // parameter's updated state becomes true, the arrow is reversed and the grip's current state
  // becomes 1.
  if (wanted != grip->flipState()) {
    // m_flipState is left alone here: its difference from m_updatedFlipState is what tells the
    // action to mirror.
    m_updatedFlipState = wanted == 1;
    grip->setOrientation(-grip->orientation());
    // Makes the grip's states equal, so evaluating again before the end does not reverse the arrow
    // back.
    grip->setFlipState(wanted);
  }
  return true;
}

// Describes a single property with two allowed values. Its display name and description are the
// stored texts, while the name used for access is fixed.
void OdDbBlockFlipParameterImpl::propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const {
  OdDbBlkParamPropertyDescriptor property;
  property.displayName = m_flipName;
  // Must stay the same text that propertyValue and setPropertyValue compare with, or the described
  // property can be neither read nor set.
  property.connectionName = OdString(OD_T("UpdatedFlip"));
  property.valueType = 70;
  property.firstFlag = false;
  property.secondFlag = true;
  property.description = m_flipDescription;
  property.hasAllowedValues = true;
  // The choices have the same form as the property value itself: 16-bit items with group code 70,
  // 0 for not flipped and 1 for flipped.
  property.allowedValues.push_back(OdResBuf::newWithInt16(70, 0));
  property.allowedValues.push_back(OdResBuf::newWithInt16(70, 1));
  descriptions.push_back(property);
}

// The matrix is ignored, since a yes-or-no state is unaffected by a transformation. Names other
// than UpdatedFlip give null, Flip included.
OdResBufPtr OdDbBlockFlipParameterImpl::propertyValue(const OdString& name, const OdGeMatrix3d&) const {
  if (flipNamed(name, OD_T("UpdatedFlip"))) return OdResBuf::newWithInt16(70, m_updatedFlipState ? 1 : 0);
  return OdResBufPtr();
}

// Refuses an unknown name or a null value with false and changes nothing in that case. The value's
// group code is not tested, so the caller has to pass a 16-bit item.
bool OdDbBlockFlipParameterImpl::setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d&) {
  if (!flipNamed(name, OD_T("UpdatedFlip")) || !value) return false;
  // Any nonzero number means flipped. Just the updated state is set, so the next evaluation of the
  // action sees the difference and mirrors the objects.
  m_updatedFlipState = value->int16Value() != 0;
  return true;
}

bool OdDbBlockFlipParameter::flipState() const { return flipParameterImpl(this)->m_flipState; }
bool OdDbBlockFlipParameter::updatedFlipState() const { return flipParameterImpl(this)->m_updatedFlipState; }
void OdDbBlockFlipParameter::setFlipName(const OdString& name) {
  requireWritable();
  flipParameterImpl(this)->m_flipName = name;
}

void OdDbBlockFlipParameter::onEvaluationEnd(bool flag) {
  OdDbBlock2PtParameter::onEvaluationEnd(flag);
  OdDbBlockFlipParameterImpl* self = flipParameterImpl(this);
  // Commits the flip. Done any earlier, this would make the two states equal before the action
  // compared them, and its objects would not be mirrored.
  self->m_flipState = self->m_updatedFlipState;
}

// Reads in exactly the order of writeDwgFields: four texts, a point, then the id and name of the
// one link. Filers of a kind above kFileFiler also carry the two states.
OdResult OdDbBlockFlipParameter::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockFlipParameterImpl* self = flipParameterImpl(this);
  self->m_flipName = filer->readString();
  self->m_flipDescription = filer->readString();
  self->m_persistedText1 = filer->readString();
  self->m_persistedText2 = filer->readString();
  self->m_persistedPoint = filer->readPoint3d();
  // The parameter has a single connection point, so entry 0 is the whole link data. The reference
  // writes straight into m_links.
  OdDbConnectionPoint& link = self->m_links.points()[0];
  link.linkedNodeId = filer->readInt32();
  link.linkedName = filer->readString();
  // Drawing files do not hold the flip states, so both members keep their present values after a
  // file read. The writer makes the same test; if the two disagreed, whatever follows in the
  // stream would be misread.
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) {
    self->m_updatedFlipState = filer->readBool();
    self->m_flipState = filer->readBool();
  }
  return eOk;
}

void OdDbBlockFlipParameter::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlock2PtParameter::writeDwgFields(filer);
  const OdDbBlockFlipParameterImpl* self = flipParameterImpl(this);
  filer->writeString(self->m_flipName);
  filer->writeString(self->m_flipDescription);
  filer->writeString(self->m_persistedText1);
  filer->writeString(self->m_persistedText2);
  filer->writePoint3d(self->m_persistedPoint);
  const OdDbConnectionPoint& link = self->m_links.points()[0];
  filer->writeInt32(link.linkedNodeId);
  filer->writeString(link.linkedName);
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) {
    // The updated state goes first and the current one second, which keeps a pending flip intact
    // across such a copy of the data.
    filer->writeBool(self->m_updatedFlipState);
    filer->writeBool(self->m_flipState);
  }
}

OdResult OdDbBlockFlipParameter::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlock2PtParameter::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kFlipParameterMarker)) return eBadDxfSequence;
  OdDbBlockFlipParameterImpl* self = flipParameterImpl(this);
  OdDbConnectionPoint& link = self->m_links.points()[0];
  // Matching by group code makes the order of fields free, unlike in DWG. The link arrives in two
  // separate groups, 96 for the node id and 309 for the name, and either may come first.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 305: self->m_flipName = filer->readString(); break;
      case 306: self->m_flipDescription = filer->readString(); break;
      case 307: self->m_persistedText1 = filer->readString(); break;
      case 308: self->m_persistedText2 = filer->readString(); break;
      case 309: link.linkedName = filer->readString(); break;
      case 96: link.linkedNodeId = filer->readInt32(); break;
      case 1012: self->m_persistedPoint = filer->readPoint3d(); break;
      default: break;
    }
  }
  return eOk;
}

// Writes the same texts, point and link as the DWG form, under the codes the reader expects. The
// flip states are not written.
void OdDbBlockFlipParameter::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlock2PtParameter::writeDxfFields(filer);
  const OdDbBlockFlipParameterImpl* self = flipParameterImpl(this);
  filer->writeString(100, OdString(kFlipParameterMarker));
  filer->writeString(305, self->m_flipName);
  filer->writeString(306, self->m_flipDescription);
  filer->writeString(307, self->m_persistedText1);
  filer->writeString(308, self->m_persistedText2);
  filer->writePoint3d(1012, self->m_persistedPoint);
  const OdDbConnectionPoint& link = self->m_links.points()[0];
  filer->writeString(309, link.linkedName);
  filer->writeInt32(96, link.linkedNodeId);
}

// ---------------------------------------------------------------------------------------------
// Grip.

bool OdDbBlockFlipGripImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  // Calls the element base directly, which steps over the four-item header. The grip then needs
  // exactly two more items, both with group code 70.
  if (!OdDbBlockElementImpl::loadInstanceData(element, position)) return false;
  if (position.isNull() || position->typeCode() != 70) return false;
  // The first of the two items must be present, but its value is not used; saveInstanceData writes
  // 0 there.
  position = position->next();
  if (position.isNull() || position->typeCode() != 70) return false;
  // As with the parameter, both states take the loaded value, so the grip does not report a change
  // at the next evaluation. The number is kept as it is and not reduced to 0 or 1.
  m_flipState = m_updatedFlipState = position->int16Value();
  position = position->next();
  return true;
}

// Produces six items in all: two hashes, the values 31 and 1, then 0 and the current flip state.
void OdDbBlockFlipGripImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  OdDbBlockElementImpl::saveInstanceData(chain, element);
  OdResBuf::lastInChain(chain.get())
      ->linkNext(OdResBuf::newWithInt16(70, 0).get())
      ->linkNext(OdResBuf::newWithInt16(70, static_cast<OdInt16>(m_flipState)).get());
}

OdInt32 OdDbBlockFlipGrip::flipState() const { return gripImpl(this)->m_flipState; }
void OdDbBlockFlipGrip::setFlipState(OdInt32 state) {
  requireWritable();
  gripImpl(this)->m_flipState = state;
}
OdInt32 OdDbBlockFlipGrip::updatedFlipState() const { return gripImpl(this)->m_updatedFlipState; }
// Changing only the updated state is how a flip is requested: the parameter's evaluation finds it
// unequal to flipState and acts on it.
void OdDbBlockFlipGrip::setUpdatedFlipState(OdInt32 state) {
  requireWritable();
  gripImpl(this)->m_updatedFlipState = state;
}
OdGeVector3d OdDbBlockFlipGrip::orientation() const { return gripImpl(this)->m_orientation; }
void OdDbBlockFlipGrip::setOrientation(const OdGeVector3d& orientation) {
  requireWritable();
  gripImpl(this)->m_orientation = orientation;
}
void OdDbBlockFlipGrip::onEvaluationEnd(bool) {
  OdDbBlockFlipGripImpl* self = gripImpl(this);
  // Brings the current state level with the updated one, so the next evaluation starts with no
  // flip pending on the grip.
  self->m_flipState = self->m_updatedFlipState;
}

// Reads one integer, then the arrow as three separate doubles, x, y, z. The two states follow as
// 16-bit numbers when the filer's kind is above kFileFiler, under the same condition as in
// writeDwgFields.
OdResult OdDbBlockFlipGrip::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockGrip::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockFlipGripImpl* self = gripImpl(this);
  self->m_storedNumber = filer->readInt32();
  self->m_orientation.x = filer->readDouble();
  self->m_orientation.y = filer->readDouble();
  self->m_orientation.z = filer->readDouble();
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) {
    self->m_updatedFlipState = filer->readInt16();
    self->m_flipState = filer->readInt16();
  }
  return eOk;
}

void OdDbBlockFlipGrip::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockGrip::writeDwgFields(filer);
  const OdDbBlockFlipGripImpl* self = gripImpl(this);
  filer->writeInt32(self->m_storedNumber);
  filer->writeDouble(self->m_orientation.x);
  filer->writeDouble(self->m_orientation.y);
  filer->writeDouble(self->m_orientation.z);
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) {
    // The states are held as 32-bit integers but stored in 16 bits, so they must stay within that
    // range.
    filer->writeInt16(static_cast<OdInt16>(self->m_updatedFlipState));
    filer->writeInt16(static_cast<OdInt16>(self->m_flipState));
  }
}

OdResult OdDbBlockFlipGrip::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockGrip::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kFlipGripMarker)) return eBadDxfSequence;
  OdDbBlockFlipGripImpl* self = gripImpl(this);
  // Each arrow component has its own group code, so one that is absent keeps its current value
  // while the others are replaced.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 140: self->m_orientation.x = filer->readDouble(); break;
      case 141: self->m_orientation.y = filer->readDouble(); break;
      case 142: self->m_orientation.z = filer->readDouble(); break;
      case 93: self->m_storedNumber = filer->readInt32(); break;
      default: break;
    }
  }
  return eOk;
}

// The stored number goes last here but first in DWG. That is harmless, because the DXF reader goes
// by group code.
void OdDbBlockFlipGrip::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockGrip::writeDxfFields(filer);
  const OdDbBlockFlipGripImpl* self = gripImpl(this);
  filer->writeString(100, OdString(kFlipGripMarker));
  filer->writeDouble(140, self->m_orientation.x);
  filer->writeDouble(141, self->m_orientation.y);
  filer->writeDouble(142, self->m_orientation.z);
  filer->writeInt32(93, self->m_storedNumber);
}

// ---------------------------------------------------------------------------------------------
// Action.

OdDbBlockFlipActionImpl::OdDbBlockFlipActionImpl() : OdDbBlockActionImpl(kActionLinks, 4) {}

// Mirrors the selection set when the linked parameter has a pending flip. Returns false when the
// link, the representation context or the linked node is missing, and throws when the node is not
// a flip parameter or its line has no length.
bool OdDbBlockFlipActionImpl::evaluate(const OdDbEvalContext* context) {
  // With nothing selected there is nothing to mirror, so this succeeds even if the action is not
  // linked to a parameter.
  if (m_selectionSet.isEmpty()) return true;
  // Entry 0 is the Flip connection of kActionLinks; its node id leads to the parameter, and 0
  // means not connected.
  const OdDbConnectionPoint& link = m_links.points()[0];
  if (link.linkedNodeId == 0) return false;
  OdDbBlockRepresentationContext* representation = representationContextOf(context);
  if (!representation) return false;
  // The node is taken from the representation context, the same object that later transforms the
  // selection.
  OdDbEvalExprPtr node = representation->nodeById(link.linkedNodeId);
  if (node.isNull()) return false;
  OdSmartPtr<OdDbBlockFlipParameter> flip = OdSmartPtr<OdDbBlockFlipParameter>::cast(node.get());
  if (flip.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockFlipParameter::desc());
  // Equal states mean no pending flip. The test is for a difference and not for flipped, because
  // going back to the unflipped state needs a reflection too: mirroring twice across the same
  // plane restores the objects.
  if (flip->flipState() == flip->updatedFlipState()) return true;
  // The updated end points are used, so the mirror line is where this evaluation has placed it.
  // The length test below is phrased so that a length that is not a number is refused as well.
  const OdGePoint3d base = flip->updatedBasePoint();
  const OdGeVector3d line = flip->updatedEndPoint() - base;
  // A flip line of no length has no mirror plane.
  if (!(line.length() > 1e-10)) throw OdError(eInvalidInput);
  // The plane contains the flip line and the parameter's normal. For a line from (0,0,0) to
  // (10,0,0) with normal (0,0,1) it is the plane y = 0, and the point (3,2,0) moves to (3,-2,0).
  const OdGePlane plane(base, line, flip->normal());
  return transformSelectionSet(representation, OdGeMatrix3d::makeReflectionInPlane(plane));
}

OdResult OdDbBlockFlipAction::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockAction::readDwgFields(filer);
  if (status != eOk) return status;
  // Goes through the four links in table order, id then name for each. The count is not stored, so
  // a change to kActionLinks would shift everything read after it.
  for (OdDbConnectionPoint& point : flipActionImpl(this)->m_links.points()) {
    point.linkedNodeId = filer->readInt32();
    point.linkedName = filer->readString();
  }
  return eOk;
}

void OdDbBlockFlipAction::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockAction::writeDwgFields(filer);
  for (const OdDbConnectionPoint& point : flipActionImpl(this)->m_links.points()) {
    filer->writeInt32(point.linkedNodeId);
    filer->writeString(point.linkedName);
  }
}

OdResult OdDbBlockFlipAction::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockAction::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kFlipActionMarker)) return eBadDxfSequence;
  // 92 and 301 are the codes of the first link's id and name; they have to match the bases used in
  // writeDxfFields.
  flipActionImpl(this)->m_links.readDxfLinks(filer, 92, 301);
  return eOk;
}

// All node ids first, then all names.
void OdDbBlockFlipAction::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockAction::writeDxfFields(filer);
  filer->writeString(100, OdString(kFlipActionMarker));
  const OdArray<OdDbConnectionPoint>& points = flipActionImpl(this)->m_links.points();
  // The code grows with the link's index: Flip gets 92, UpdatedFlip 93, Base 94 and End 95.
  for (unsigned i = 0; i < points.size(); ++i) filer->writeInt32(92 + static_cast<int>(i), points[i].linkedNodeId);
  // Names follow the same numbering from 301 to 304, so an id and its name belong together by
  // their offset.
  for (unsigned i = 0; i < points.size(); ++i) filer->writeString(301 + static_cast<int>(i), points[i].linkedName);
}
