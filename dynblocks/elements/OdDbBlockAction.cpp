/*
 * Evaluates the action elements of a dynamic block and files them to DWG and DXF. Each action
 * holds links to values published by parameter nodes; evaluate reads those values, turns them into
 * a displacement, a scaling, a rotation or a row of copies, and applies it to the selected
 * entities and graph elements through a representation context. The public classes handle field
 * input and output, while their impl objects hold the state and do the geometry. Every reader runs
 * the reader of its base class first and then takes its own fields in the order the matching
 * writer put them.
 */
#include "dynblocks/elements/OdDbBlockAction.h"

#include <cmath>
#include <numbers>

#include "database/filers/OdDbFiledCounts.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbObjectDuplication.h"
#include "database/object/OdDbIdMapping.h"
#include "database/entity/OdDbEntity.h"
#include "database/xdata/OdXDataLookups.h"
#include "dynblocks/elements/OdDbDynBlockClasses.h"
#include "dynblocks/elements/OdDbDynBlockClassGlue.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/elements/OdDbBlockRotationParameter.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "dynblocks/representation/OdDbBlockRepresentationContext.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbBlockAction, OdDbBlockActionImpl, OdDbBlockElement, OdDbBlockElement)
ODDB_DEFINE_MEMBERS(OdDbBlockMoveAction, OdDbBlockMoveActionImpl, OdDbBlockAction, OdDbBlockAction)
ODDB_DEFINE_MEMBERS(OdDbBlockStretchAction, OdDbBlockStretchActionImpl, OdDbBlockAction, OdDbBlockAction)
ODDB_DEFINE_MEMBERS(OdDbBlockPolarStretchAction, OdDbBlockPolarStretchActionImpl, OdDbBlockAction, OdDbBlockAction)
ODDYN_DEFINE_ELEMENT_REGISTRATION(OdDbBlockPolarStretchAction, OdDbBlockAction, OD_T("AcDbBlockPolarStretchAction"),
                                  OD_T("BLOCKPOLARSTRETCHACTION"))
ODDB_DEFINE_MEMBERS(OdDbBlockActionWithBasePt, OdDbBlockActionWithBasePtImpl, OdDbBlockAction, OdDbBlockAction)
ODDB_DEFINE_MEMBERS(OdDbBlockScaleAction, OdDbBlockScaleActionImpl, OdDbBlockActionWithBasePt,
                    OdDbBlockActionWithBasePt)
ODDB_DEFINE_MEMBERS(OdDbBlockRotateAction, OdDbBlockRotateActionImpl, OdDbBlockActionWithBasePt,
                    OdDbBlockActionWithBasePt)

namespace {

// Each DXF section opens with a group 100 holding one of these strings, and the readers return
// eBadDxfSequence when odDbAtOwnMarker does not find it. Changing a string makes records already
// written unreadable.
const OdChar* const kActionMarker = OD_T("AcDbBlockAction");
const OdChar* const kMoveMarker = OD_T("AcDbBlockMoveAction");
const OdChar* const kStretchMarker = OD_T("AcDbBlockStretchAction");
const OdChar* const kPolarStretchMarker = OD_T("AcDbBlockPolarStretchAction");
const OdChar* const kBasePtMarker = OD_T("AcDbBlockActionWithBasePt");
const OdChar* const kScaleMarker = OD_T("AcDbBlockScaleAction");
// The rotate action's record carries this marker, not its class name.
const OdChar* const kRotateMarker = OD_T("AcDbBlockRotationAction");

// The position in a link table is the index used everywhere else: evaluate reads DeltaX as point 0
// and DeltaY as point 1, and the DWG and DXF helpers file the points in this order. Reordering the
// entries therefore changes both the evaluation and the file layout. The number is the value type
// in group code terms, 40 for a real and 10 for a point.
const OdDbConnectionPointSpec kDeltaLinks[] = {{OD_T("DeltaX"), 40}, {OD_T("DeltaY"), 40}};
const OdDbConnectionPointSpec kPolarStretchLinks[] = {{OD_T("DeltaX"), 40},      {OD_T("DeltaY"), 40},
                                                      {OD_T("Base"), 10},        {OD_T("End"), 10},
                                                      {OD_T("UpdatedBase"), 10}, {OD_T("UpdatedEnd"), 10}};
// The three factors stand together from index 2 because the scale action picks one as 2 + m_kind:
// kind 0 reads Scale, kind 1 XScale and kind 2 YScale. The first two entries are shared with the
// rotate action, since updateBasePoint reads indices 0 and 1 for both.
const OdDbConnectionPointSpec kScaleLinks[] = {
    {OD_T("BaseX"), 40}, {OD_T("BaseY"), 40}, {OD_T("Scale"), 40}, {OD_T("XScale"), 40}, {OD_T("YScale"), 40}};
// DeltaRotation must stay at index 2, where the rotate action's evaluate and its field readers
// look for it.
const OdDbConnectionPointSpec kRotateLinks[] = {{OD_T("BaseX"), 40}, {OD_T("BaseY"), 40}, {OD_T("DeltaRotation"), 40}};

// Fetches the impl and refreshes its pointer back to the public object. The impl methods reach the
// owning graph and the database through m_element, and treat a null one as having no graph, so
// access from the public side goes through this helper.
template <class TImpl, class TPublic>
TImpl* implOf(const TPublic* object) {
  // The cast is static and nothing checks it, so TImpl must be the object's real impl class or one
  // of its bases.
  TImpl* found = static_cast<TImpl*>(OdDbObjectImpl::getImpl(object));
  found->m_element = object;
  return found;
}

OdDbBlockActionImpl* actionImpl(const OdDbBlockAction* a) { return implOf<OdDbBlockActionImpl>(a); }
// Takes any action by type, yet is valid only for those whose impl derives from the angle offset
// impl, here the move, stretch and polar stretch actions.
OdDbBlockAngleOffsetActionImpl* offsetImpl(const OdDbBlockAction* a) {
  return implOf<OdDbBlockAngleOffsetActionImpl>(a);
}
OdDbBlockStretchActionImpl* stretchImpl(const OdDbBlockStretchAction* a) {
  return implOf<OdDbBlockStretchActionImpl>(a);
}
OdDbBlockPolarStretchActionImpl* polarStretchImpl(const OdDbBlockPolarStretchAction* a) {
  return implOf<OdDbBlockPolarStretchActionImpl>(a);
}
// The scale and rotate actions use this as well: their extra links and the kind live in members
// that the base point impl already has.
OdDbBlockActionWithBasePtImpl* basePtImpl(const OdDbBlockActionWithBasePt* a) {
  return implOf<OdDbBlockActionWithBasePtImpl>(a);
}

// DWG links: node id and name per point, in the class's order.
void readDwgLinks(OdDbDwgFiler* filer, OdDbConnectionPoints& links, int first, int count) {
  // Only the node id and the name are filed. The points themselves must exist already, created
  // from the link table by the impl's constructor, because the index is used without growing the
  // list.
  for (int i = first; i < first + count; ++i) {
    OdDbConnectionPoint& point = links.points()[static_cast<unsigned>(i)];
    point.linkedNodeId = filer->readInt32();
    point.linkedName = filer->readString();
  }
}
// Mirrors readDwgLinks item by item. DWG fields carry no tags, so a change to the order or to the
// range here has to be made in the reader too.
void writeDwgLinks(OdDbDwgFiler* filer, const OdDbConnectionPoints& links, int first, int count) {
  for (int i = first; i < first + count; ++i) {
    const OdDbConnectionPoint& point = links.points()[static_cast<unsigned>(i)];
    filer->writeInt32(point.linkedNodeId);
    filer->writeString(point.linkedName);
  }
}

// DXF links of points [first, first + count): group (intCode + k) the node id and
// (stringCode + k) the name; the first other group is left for the caller.
void readDxfLinks(OdDbDxfFiler* filer, OdDbConnectionPoints& links, int first, int count, int intCode, int stringCode) {
  // The groups may come in any order, since each code gives its own index. With first 2, count 3
  // and codes 94 and 303, group 95 sets the node id of point 3 and group 305 the name of point 4.
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code >= intCode && code < intCode + count) {
      links.points()[static_cast<unsigned>(first + code - intCode)].linkedNodeId = filer->readInt32();
    } else if (code >= stringCode && code < stringCode + count) {
      links.points()[static_cast<unsigned>(first + code - stringCode)].linkedName = filer->readString();
    } else {
      // The code has already been consumed by nextGroupCode, so the item is put back; otherwise
      // the caller would lose the first field after the links.
      filer->replayCurrentItem();
      return;
    }
  }
}
void writeDxfLinks(OdDbDxfFiler* filer, const OdDbConnectionPoints& links, int first, int count, int intCode,
                   int stringCode) {
  // Codes rise by one per point: two links from 92 and 301 give 92, 301, 93, 302. The code ranges
  // must not run into those of the fields that follow, or readDxfLinks would take them for links.
  // Six links use 92 to 97, which is why 98 is the first free code after them.
  for (int k = 0; k < count; ++k) {
    const OdDbConnectionPoint& point = links.points()[static_cast<unsigned>(first + k)];
    filer->writeInt32(intCode + k, point.linkedNodeId);
    filer->writeString(stringCode + k, point.linkedName);
  }
}

// A count from a record, refused when no record could hold that many items.
OdInt32 readListCount(OdDbDwgFiler* filer) {
  // The lower bound is 0 and the upper one kOdDbDynMaxListCount, so a damaged count cannot drive
  // the reading loops for an arbitrary length.
  return static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kOdDbDynMaxListCount));
}

// The list is replaced, not extended, so an entry that is read again does not keep old indices.
void readIndexList(OdDbDwgFiler* filer, OdArray<OdInt32>& indices) {
  const OdInt32 count = readListCount(filer);
  indices.clear();
  for (OdInt32 i = 0; i < count; ++i) indices.push_back(filer->readInt32());
}
// Writes the full 32-bit size, which readIndexList takes back through the bounded count reader.
void writeIndexList(OdDbDwgFiler* filer, const OdArray<OdInt32>& indices) {
  filer->writeInt32(static_cast<OdInt32>(indices.size()));
  for (OdInt32 index : indices) filer->writeInt32(index);
}

// Up to count groups of the code, stopping at the first other group (left for the caller).
template <class Read>
void readRun(OdDbDxfFiler* filer, int count, int code, Read read) {
  // A count that is too large does no harm to the next field: with a count of 5 and only three
  // groups of the code, read runs three times and the fourth group is put back. A count of zero or
  // below reads nothing.
  for (int k = 0; k < count && !filer->atDataSectionEnd(); ++k) {
    if (filer->nextGroupCode() != code) {
      filer->replayCurrentItem();
      return;
    }
    read();
  }
}

// A node that publishes no connections is an error in the graph and not a missing value, so it
// throws instead of giving null. The node must not be null, as its class descriptor goes into the
// exception.
OdDbEvalConnectablePtr connectableOf(const OdDbEvalExprPtr& node) {
  OdDbEvalConnectablePtr connectable = OdDbEvalConnectablePtr::cast(node.get());
  if (connectable.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbEvalConnectable::desc());
  return connectable;
}

// Gets a published number from a node. A missing node or an unknown value gives false, while a
// node of the wrong kind throws from connectableOf.
bool realOf(const OdDbEvalExprPtr& node, const OdString& name, double& value) {
  if (node.isNull()) return false;
  OdResBufPtr result = connectableOf(node)->connectionValue(name);
  if (result.isNull()) return false;
  value = result->doubleValue();
  // Infinity and NaN are refused here, before they can reach a transformation matrix. The value
  // has been stored by then, so callers may use it only after a true result.
  return std::isfinite(value);
}

// Parameters that do not defer take their moved values as current at once.
void settleParameter(OdDbEvalExpr* node) {
  // Called after an action has moved or transformed an element. Without it, a parameter that does
  // not defer would still report its old points as current to the nodes evaluated later. Elements
  // that are not parameters pass through untouched.
  OdDbBlockParameterPtr parameter = OdDbBlockParameterPtr::cast(node);
  if (!parameter.isNull() && !parameter->defersCommit()) parameter->onEvaluationEnd(true);
}

// For nodes that the selection or stretch lists name as block elements. A node of another class
// throws; the caller must already have dealt with a null node.
OdDbBlockElementPtr elementOf(const OdDbEvalExprPtr& node) {
  OdDbBlockElementPtr element = OdDbBlockElementPtr::cast(node.get());
  if (element.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockElement::desc());
  return element;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Action base.

bool OdDbBlockActionImpl::isConnectionCompatible(const OdDbEvalExpr* self, const OdString& name, OdInt32 nodeId,
                                                 const OdString& otherName) const {
  // The connection calls from here to connectionTypeOf pass straight to m_links, which was built
  // from the link table of the concrete action. A new action kind gets its connection behaviour by
  // supplying a table, without overriding these.
  return m_links.isConnectionCompatible(self, name, nodeId, otherName);
}
bool OdDbBlockActionImpl::connectTo(const OdString& name, OdInt32 nodeId, const OdString& otherName) {
  return m_links.connectTo(name, nodeId, otherName);
}
bool OdDbBlockActionImpl::disconnectFrom(const OdString& name, OdInt32 nodeId, const OdString& otherName) {
  return m_links.disconnectFrom(name, nodeId, otherName);
}
bool OdDbBlockActionImpl::hasConnectionNamed(const OdString& name) const { return m_links.hasConnectionNamed(name); }
bool OdDbBlockActionImpl::connectedNamesFor(const OdString& name, OdInt32 nodeId, OdArray<OdString>& names) const {
  return m_links.connectedNamesFor(name, nodeId, names);
}
bool OdDbBlockActionImpl::connectedNodeIds(const OdString& name, OdArray<OdInt32>& ids) const {
  return m_links.connectedNodeIds(name, ids);
}
void OdDbBlockActionImpl::connectionNames(OdArray<OdString>& names) const { m_links.connectionNames(names); }
bool OdDbBlockActionImpl::connectionTypeOf(const OdString& name, OdInt32& type) const {
  return m_links.connectionTypeOf(name, type);
}

// The driver is found through the graph's edges and not through the links: the source of the first
// edge into this node that is not blocked. If the edges come from node 4 (blocked) and node 7, the
// result is 7. Zero stands for no graph or no such edge.
OdInt32 OdDbBlockActionImpl::drivingParameterNodeId(const OdDbEvalGraph* graph) const {
  if (!graph) return 0;
  OdArray<OdDbEvalEdgeInfo> edges;
  graph->edgesInto(m_nodeId, edges);
  for (const OdDbEvalEdgeInfo& edge : edges)
    if ((edge.flags & OdDbEvalEdgeRecord::kBlocked) == 0) return edge.fromNodeId;
  return 0;
}

// Opens the parameter in the action's own graph. No element, no driver or no node gives a null
// pointer, while a driver that is not a parameter throws.
OdDbBlockParameterPtr OdDbBlockActionImpl::openDrivingParameter(OdDb::OpenMode mode) const {
  if (!m_element) return OdDbBlockParameterPtr();
  OdDbEvalGraphPtr graph = m_element->owningGraph();
  // The graph may be null at this point. drivingParameterNodeId answers 0 for that, and the return
  // below keeps the graph from being used.
  const OdInt32 id = drivingParameterNodeId(graph.get());
  if (id == 0) return OdDbBlockParameterPtr();
  OdDbEvalExprPtr node = graph->nodeExpression(id, mode);
  if (node.isNull()) return OdDbBlockParameterPtr();
  OdDbBlockParameterPtr parameter = OdDbBlockParameterPtr::cast(node.get());
  if (parameter.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockParameter::desc());
  return parameter;
}

// Appends to ids without clearing it, so the caller passes an empty array to get only this
// selection.
void OdDbBlockActionImpl::selectionSetIds(OdArray<OdDbObjectId>& ids) const {
  const OdDbObjectId ownOwner = m_element ? m_element->recordedOwnerId() : OdDbObjectId();
  for (const OdDbObjectId& id : m_selectionSet) {
    OdDbObjectPtr object = id.fetchObjectOrThrow();
    // Objects with the same owner as the action are left out, so the other elements of its graph
    // do not reach a caller that wants only drawing entities, such as the array action.
    if (object->recordedOwnerId() != ownOwner) ids.push_back(id);
  }
}

bool OdDbBlockActionImpl::transformObjects(const OdArray<OdDbObjectId>& ids, OdDbBlockRepresentationContext* context,
                                           const OdGeMatrix3d& matrix) const {
  // Without a context there is nothing to map the definition's objects to, so the action fails
  // before touching anything.
  if (!context) return false;
  OdArray<OdDbObjectId> entityIds;
  for (const OdDbObjectId& id : ids) {
    OdDbObjectPtr object = id.fetchObjectOrThrow();
    // The ids name objects of the definition. Block elements are handled one by one through their
    // node in the context, and everything else is gathered for a single mapEntities call.
    OdDbBlockElementPtr definitionElement = OdDbBlockElementPtr::cast(object.get());
    if (definitionElement.isNull()) {
      entityIds.push_back(id);
      continue;
    }
    // The node id is the bridge between the definition and the representation: the element found
    // under it in the context is the one transformed, not the definition's own. An id with no node
    // there is skipped and does not fail the action.
    OdDbEvalExprPtr node = context->nodeById(definitionElement->nodeId());
    if (node.isNull()) continue;
    OdDbBlockElementPtr element = elementOf(node);
    element->transformElementBy(matrix);
    // The element settles before the next id is handled, so a parameter later in the list already
    // sees its current values.
    settleParameter(element.get());
  }
  OdArray<OdSmartPtr<OdDbEntity>> entities;
  // Slots with no entity are null and are skipped below; false here means that the mapping as a
  // whole failed.
  if (!context->mapEntities(entityIds, entities)) return false;
  for (const OdSmartPtr<OdDbEntity>& entity : entities)
    if (!entity.isNull()) entity->applyTransform(matrix);
  return true;
}

// Reads the linked value from the graph that owns this action. Compare linkedRealIn, which looks
// the node up in the representation context. An unlinked point, a missing graph or a value that is
// not finite gives false.
bool OdDbBlockActionImpl::linkedReal(int index, double& value) const {
  const OdDbConnectionPoint& link = m_links.points()[static_cast<unsigned>(index)];
  if (link.linkedNodeId == 0 || !m_element) return false;
  OdDbEvalGraphPtr graph = m_element->owningGraph();
  if (graph.isNull()) return false;
  return realOf(graph->nodeExpression(link.linkedNodeId), link.linkedName, value);
}

// Needs no m_element, because the node comes from the context. The stretch action uses this form,
// the move and base point actions the other.
bool OdDbBlockActionImpl::linkedRealIn(OdDbBlockRepresentationContext* context, int index, double& value) const {
  const OdDbConnectionPoint& link = m_links.points()[static_cast<unsigned>(index)];
  if (link.linkedNodeId == 0 || !context) return false;
  return realOf(context->nodeById(link.linkedNodeId), link.linkedName, value);
}

OdGePoint3d OdDbBlockAction::displayLocation() const { return actionImpl(this)->m_displayLocation; }
void OdDbBlockAction::setDisplayLocation(const OdGePoint3d& point) { actionImpl(this)->m_displayLocation = point; }

OdInt32 OdDbBlockAction::drivingParameterNodeId() const {
  requireReadable();
  OdDbEvalGraphPtr graph = owningGraph();
  // The graph pointer may be null for an action that is in no graph; the impl then answers 0.
  return actionImpl(this)->drivingParameterNodeId(graph.get());
}

void OdDbBlockAction::selectionSetIds(OdArray<OdDbObjectId>& ids) const { actionImpl(this)->selectionSetIds(ids); }

void OdDbBlockAction::openDrivingParameter(OdDbBlockParameterPtr& parameter, OdDb::OpenMode mode) const {
  parameter = actionImpl(this)->openDrivingParameter(mode);
}

// Replaces the whole selection. evaluate in the move, stretch, scale and rotate actions treats an
// empty one as success with nothing to do.
void OdDbBlockAction::setSelectionSet(const OdArray<OdDbObjectId>& ids) {
  requireWritable();
  actionImpl(this)->m_selectionSet = ids;
}
OdInt8 OdDbBlockAction::kind() const { return actionImpl(this)->m_kind; }
void OdDbBlockAction::setKind(OdInt8 kind) {
  requireWritable();
  actionImpl(this)->m_kind = kind;
}

// The kind has a different meaning in each action: an axis limit for the move action, the factor
// for the scale action and the number of extra values for the polar stretch action.
bool OdDbBlockAction::eligibilityQuery() const { return actionImpl(this)->m_kind != 0; }

OdResult OdDbBlockAction::readDwgFields(OdDbDwgFiler* filer) {
  OdDbBlockElement::readDwgFields(filer);
  OdDbBlockActionImpl* self = actionImpl(this);
  // The order is display location, selection, integers, behind the element's own fields. The DXF
  // form holds the same data in another order and finds it by group code.
  self->m_displayLocation = filer->readPoint3d();
  self->m_selectionSet.clear();
  const OdInt32 ids = readListCount(filer);
  // The selection is held by soft pointers, so the action refers to its objects without owning
  // them.
  for (OdInt32 i = 0; i < ids; ++i) self->m_selectionSet.push_back(filer->readSoftPointerRef());
  self->m_integerList.clear();
  const OdInt32 values = readListCount(filer);
  for (OdInt32 i = 0; i < values; ++i) self->m_integerList.push_back(filer->readInt32());
  return eOk;
}

void OdDbBlockAction::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockElement::writeDwgFields(filer);
  const OdDbBlockActionImpl* self = actionImpl(this);
  filer->writePoint3d(self->m_displayLocation);
  // The record holds 16-bit lengths.
  filer->writeInt32(static_cast<OdInt16>(self->m_selectionSet.size()));
  // One reference per selected object must follow the length, as the reader takes exactly that
  // many before it reads the next length.
  for (const OdDbObjectId& id : self->m_selectionSet) filer->writeSoftPointerRef(id);
  filer->writeInt32(static_cast<OdInt16>(self->m_integerList.size()));
  for (OdInt32 value : self->m_integerList) filer->writeInt32(value);
}

OdResult OdDbBlockAction::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockElement::readDxfFields(filer);
  // A failed base read is passed on at once, because the filer no longer stands at this class's
  // section.
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kActionMarker)) return eBadDxfSequence;
  OdDbBlockActionImpl* self = actionImpl(this);
  // Both lists are emptied before the loop, not inside the cases, so a record that lacks group 70
  // or 71 leaves them empty and does not keep what an earlier read put there.
  self->m_integerList.clear();
  self->m_selectionSet.clear();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      // Group 70 gives the length and each value follows as a 91: the groups 70=2, 91=5, 91=7 give
      // the list 5, 7. The check for the section end keeps a length that is too large from reading
      // into the next class's section.
      case 70: {
        const int count = filer->readInt16();
        // The group that ends a short list is dropped with it.
        for (int k = 0; k < count && !filer->atDataSectionEnd(); ++k) {
          if (filer->nextGroupCode() != 91) break;
          self->m_integerList.push_back(filer->readInt32());
        }
        break;
      }
      case 71: {
        const int count = filer->readInt16();
        for (int k = 0; k < count && !filer->atDataSectionEnd(); ++k) {
          if (filer->nextGroupCode() != 330) break;
          self->m_selectionSet.push_back(filer->readObjectId());
        }
        break;
      }
      case 1010: self->m_displayLocation = filer->readPoint3d(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockAction::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockElement::writeDxfFields(filer);
  const OdDbBlockActionImpl* self = actionImpl(this);
  // The marker has to follow the base class's groups, since readDxfFields checks for it right
  // after the base reader returns.
  filer->writeString(100, OdString(kActionMarker));
  filer->writeInt16(70, static_cast<OdInt16>(self->m_integerList.size()));
  for (OdInt32 value : self->m_integerList) filer->writeInt32(91, value);
  filer->writeInt16(71, static_cast<OdInt16>(self->m_selectionSet.size()));
  for (const OdDbObjectId& id : self->m_selectionSet) filer->writeObjectId(330, id);
  filer->writePoint3d(1010, self->m_displayLocation);
}

// ---------------------------------------------------------------------------------------------
// Angle offset base.

bool OdDbBlockAngleOffsetActionImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  // The items of an instance chain have no names and are taken by position, so the base class must
  // consume its own first. position is passed by reference and is left on the item after the ones
  // used.
  if (!OdDbBlockActionImpl::loadInstanceData(element, position)) return false;
  // Type 40 marks a real. Any other item means that the chain does not match this class, and the
  // effective offset stays as it was.
  if (position.isNull() || position->typeCode() != 40) return false;
  m_effectiveAngleOffset = position->doubleValue();
  position = position->next();
  return true;
}

// Appends behind what the base class has put in the chain, which is where loadInstanceData looks
// for the angle. Only the effective angle goes into the instance data; the defined one belongs to
// the definition.
void OdDbBlockAngleOffsetActionImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  OdDbBlockActionImpl::saveInstanceData(chain, element);
  OdResBuf::lastInChain(chain.get())->linkNext(OdResBuf::newWithDouble(40, m_effectiveAngleOffset).get());
}

OdResult OdDbBlockAngleOffsetActionImpl::transformElementBy(const OdGeMatrix3d& matrix) {
  // A negative determinant means that the matrix mirrors, which reverses the sense of angles: an
  // offset of 30 degrees becomes 330. Rotations, moves and positive scalings leave the offset
  // alone. m_angleOffset keeps the defined value.
  if (matrix.determinantOf3x3() < 0.0) m_effectiveAngleOffset = kTurn - m_effectiveAngleOffset;
  return eOk;
}

void OdDbBlockAngleOffsetActionImpl::readDwgOffsetPart(OdDbDwgFiler* filer) {
  m_distanceMultiplier = filer->readDouble();
  m_angleOffset = filer->readDouble();
  // Filer kinds above kFileFiler carry the run-time angle as well, so a mirrored offset survives
  // them. A file holds just the defined angle, and the effective one starts from it. The writer
  // makes the same test; if the two differed, every later field would be read from the wrong
  // place.
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler)
    m_effectiveAngleOffset = filer->readDouble();
  else
    m_effectiveAngleOffset = m_angleOffset;
  m_kind = filer->readInt8();
}

void OdDbBlockAngleOffsetActionImpl::writeDwgOffsetPart(OdDbDwgFiler* filer) const {
  // Multiplier, defined angle, optional effective angle, kind: this sequence closes the DWG record
  // of both the move and the stretch action.
  filer->writeDouble(m_distanceMultiplier);
  filer->writeDouble(m_angleOffset);
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) filer->writeDouble(m_effectiveAngleOffset);
  filer->writeInt8(m_kind);
}

// Takes groups 140, 141 and 280 in any order and stops at the first other group, which is put back
// for the caller.
void OdDbBlockAngleOffsetActionImpl::readDxfOffsetPart(OdDbDxfFiler* filer) {
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 140: m_distanceMultiplier = filer->readDouble(); break;
      // DXF has no group for the effective angle, so both values are set from the defined one.
      case 141: m_angleOffset = m_effectiveAngleOffset = filer->readDouble(); break;
      case 280: m_kind = filer->readInt8(); break;
      default: filer->replayCurrentItem(); return;
    }
  }
}

// Group 140 must come first: the stretch action's reader hands over to readDxfOffsetPart when it
// meets that code.
void OdDbBlockAngleOffsetActionImpl::writeDxfOffsetPart(OdDbDxfFiler* filer) const {
  filer->writeDouble(140, m_distanceMultiplier);
  filer->writeDouble(141, m_angleOffset);
  filer->writeInt8(280, m_kind);
}

// ---------------------------------------------------------------------------------------------
// Move action.

OdDbBlockMoveActionImpl::OdDbBlockMoveActionImpl() : OdDbBlockAngleOffsetActionImpl(kDeltaLinks, 2) {}

bool OdDbBlockMoveActionImpl::evaluate(const OdDbEvalContext* context) {
  // An action with nothing selected succeeds even if its links are missing, so it does not fail
  // the evaluation of the graph.
  if (m_selectionSet.isEmpty()) return true;
  OdDbBlockRepresentationContext* representation = representationContextOf(context);
  if (m_links.points()[0].linkedNodeId == 0) return false;
  double dx = 0.0, dy = 0.0;
  // Both deltas must be readable even when the kind drops one of them below.
  if (!linkedReal(0, dx) || !linkedReal(1, dy)) return false;
  // Kind 1 keeps only the X movement and kind 2 only the Y movement. This comes before the
  // rotation, so the limit applies along the parameter's axes and not along the turned ones.
  if (m_kind == 1) dy = 0.0;
  if (m_kind == 2) dx = 0.0;
  // With deltas 3 and 4 and a multiplier of 2 the vector is (6, 8); an offset of 90 degrees turns
  // it to (-8, 6). Under kind 1 it would be (6, 0) and then (0, 6).
  OdGeVector3d displacement(dx * m_distanceMultiplier, dy * m_distanceMultiplier, 0.0);
  displacement.rotateAbout(m_effectiveAngleOffset, OdGeVector3d(0, 0, 1));
  return transformSelectionSet(representation, OdGeMatrix3d::makeTranslationMatrix(displacement));
}

void OdDbBlockMoveAction::setDistanceMultiplier(double multiplier) {
  requireWritable();
  offsetImpl(this)->m_distanceMultiplier = multiplier;
}
// The defined and the effective angle are set together, so an earlier mirrored value does not
// outlive the new setting.
void OdDbBlockMoveAction::setAngleOffset(double angle) {
  requireWritable();
  offsetImpl(this)->m_angleOffset = offsetImpl(this)->m_effectiveAngleOffset = angle;
}
double OdDbBlockMoveAction::effectiveAngleOffset() const { return offsetImpl(this)->m_effectiveAngleOffset; }

OdResult OdDbBlockMoveAction::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockAction::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockAngleOffsetActionImpl* self = offsetImpl(this);
  // The links go before the offset part in DWG, with no tag or length to tell them apart.
  readDwgLinks(filer, self->m_links, 0, 2);
  self->readDwgOffsetPart(filer);
  return eOk;
}

void OdDbBlockMoveAction::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockAction::writeDwgFields(filer);
  const OdDbBlockAngleOffsetActionImpl* self = offsetImpl(this);
  writeDwgLinks(filer, self->m_links, 0, 2);
  self->writeDwgOffsetPart(filer);
}

OdResult OdDbBlockMoveAction::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockAction::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kMoveMarker)) return eBadDxfSequence;
  OdDbBlockAngleOffsetActionImpl* self = offsetImpl(this);
  // readDxfLinks puts back the first group that is not a link, which is the 140 that
  // readDxfOffsetPart then reads.
  readDxfLinks(filer, self->m_links, 0, 2, 92, 301);
  self->readDxfOffsetPart(filer);
  return eOk;
}

void OdDbBlockMoveAction::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockAction::writeDxfFields(filer);
  const OdDbBlockAngleOffsetActionImpl* self = offsetImpl(this);
  filer->writeString(100, OdString(kMoveMarker));
  writeDxfLinks(filer, self->m_links, 0, 2, 92, 301);
  self->writeDxfOffsetPart(filer);
}

// ---------------------------------------------------------------------------------------------
// Stretch action.

OdDbBlockStretchActionImpl::OdDbBlockStretchActionImpl() : OdDbBlockAngleOffsetActionImpl(kDeltaLinks, 2) {}

bool OdDbBlockStretchActionImpl::evaluate(const OdDbEvalContext* context) {
  // The test looks at the selection set, not at the stretch lists, so an action with stretch
  // entries but an empty selection does nothing.
  if (m_selectionSet.isEmpty()) return true;
  OdDbBlockRepresentationContext* representation = representationContextOf(context);
  if (m_links.points()[0].linkedNodeId == 0 || !representation) return false;
  double dx = 0.0, dy = 0.0;
  // The deltas come from the nodes of the representation, the same graph in which the stretch
  // nodes are moved below.
  if (!linkedRealIn(representation, 0, dx) || !linkedRealIn(representation, 1, dy)) return false;
  OdGeVector3d displacement(dx, dy, 0.0);
  // The displacement is turned first and then scaled. The multiplier is one number for both axes,
  // so the order gives the same vector as in the move action.
  displacement.rotateAbout(m_effectiveAngleOffset, OdGeVector3d(0, 0, 1));
  displacement *= m_distanceMultiplier;
  if (!m_stretchEntities.empty()) {
    OdArray<OdDbObjectId> ids;
    // The ids are gathered in the order of m_stretchEntities, because result i is matched with the
    // index list of entry i below. Leaving entries out here would move the wrong points.
    for (const OdDbBlockStretchEntity& entry : m_stretchEntities) ids.push_back(entry.entity);
    OdArray<OdSmartPtr<OdDbEntity>> entities;
    if (!representation->mapEntities(ids, entities)) return false;
    // Only the points named by the indices move, so an entity changes its shape unless all its
    // points are listed. A null slot has no counterpart in the representation and is skipped.
    for (unsigned i = 0; i < entities.size(); ++i)
      if (!entities[i].isNull()) entities[i]->moveStretchPoints(m_stretchEntities[i].indices, displacement);
  }
  // Parameters and other elements follow the stretch through their key points, in the same way as
  // the entities through their stretch points.
  for (const OdDbBlockStretchNode& entry : m_stretchNodes) {
    OdDbEvalExprPtr node = representation->nodeById(entry.nodeId);
    if (node.isNull()) continue;
    OdDbBlockElementPtr element = elementOf(node);
    element->moveKeyPoints(entry.indices, displacement);
    settleParameter(element.get());
  }
  return true;
}

// Adds an entry and does not merge: naming the same entity twice moves its listed points twice.
void OdDbBlockStretchAction::addStretchEntity(const OdDbObjectId& entity, const OdArray<OdInt32>& indices) {
  requireWritable();
  stretchImpl(this)->m_stretchEntities.push_back({entity, indices});
}
void OdDbBlockStretchAction::addStretchNode(OdInt32 nodeId, const OdArray<OdInt32>& indices) {
  requireWritable();
  stretchImpl(this)->m_stretchNodes.push_back({nodeId, indices});
}

OdResult OdDbBlockStretchAction::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockAction::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockStretchActionImpl* self = stretchImpl(this);
  readDwgLinks(filer, self->m_links, 0, 2);
  // The lists are emptied before the lengths are read, so reading into a used object replaces its
  // contents.
  self->m_stretchFrame.clear();
  self->m_stretchEntities.clear();
  self->m_stretchNodes.clear();
  const OdInt32 frame = readListCount(filer);
  for (OdInt32 i = 0; i < frame; ++i) self->m_stretchFrame.push_back(filer->readPoint2d());
  const OdInt32 entities = readListCount(filer);
  for (OdInt32 i = 0; i < entities; ++i) {
    OdDbBlockStretchEntity entry;
    entry.entity = filer->readSoftPointerRef();
    // Each entry carries its own length and indices, so entries vary in size and must be read in
    // sequence.
    readIndexList(filer, entry.indices);
    self->m_stretchEntities.push_back(entry);
  }
  const OdInt32 nodes = readListCount(filer);
  for (OdInt32 i = 0; i < nodes; ++i) {
    OdDbBlockStretchNode entry;
    entry.nodeId = filer->readInt32();
    readIndexList(filer, entry.indices);
    self->m_stretchNodes.push_back(entry);
  }
  // The offset part comes last here, behind all the lists, while in the move action it follows the
  // links directly.
  self->readDwgOffsetPart(filer);
  return eOk;
}

void OdDbBlockStretchAction::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockAction::writeDwgFields(filer);
  const OdDbBlockStretchActionImpl* self = stretchImpl(this);
  // Links, frame, entities, nodes, offset part: the reader has no other guide than this sequence,
  // and each list is preceded by its length.
  writeDwgLinks(filer, self->m_links, 0, 2);
  filer->writeInt32(static_cast<OdInt32>(self->m_stretchFrame.size()));
  for (const OdGeFlatPoint& point : self->m_stretchFrame) filer->writePoint2d(point);
  filer->writeInt32(static_cast<OdInt32>(self->m_stretchEntities.size()));
  for (const OdDbBlockStretchEntity& entry : self->m_stretchEntities) {
    filer->writeSoftPointerRef(entry.entity);
    writeIndexList(filer, entry.indices);
  }
  filer->writeInt32(static_cast<OdInt32>(self->m_stretchNodes.size()));
  for (const OdDbBlockStretchNode& entry : self->m_stretchNodes) {
    filer->writeInt32(entry.nodeId);
    writeIndexList(filer, entry.indices);
  }
  self->writeDwgOffsetPart(filer);
}

OdResult OdDbBlockStretchAction::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockAction::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kStretchMarker)) return eBadDxfSequence;
  OdDbBlockStretchActionImpl* self = stretchImpl(this);
  readDxfLinks(filer, self->m_links, 0, 2, 92, 301);
  self->m_stretchFrame.clear();
  self->m_stretchEntities.clear();
  self->m_stretchNodes.clear();
  // Reads one index list inside an entry: a length group and then up to that many 94 groups. The
  // code of the length group is not checked, which lets the same helper serve the entities, where
  // it is 74, and the nodes, where it is 76.
  auto readIndices = [filer](OdArray<OdInt32>& indices) {
    if (filer->atDataSectionEnd()) return;
    filer->nextGroupCode();
    const int count = filer->readInt16();
    readRun(filer, count, 94, [&] { indices.push_back(filer->readInt32()); });
  };
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 72: {
        const int count = filer->readInt16();
        for (int k = 0; k < count && !filer->atDataSectionEnd(); ++k) {
          if (filer->nextGroupCode() != 1011) break;
          self->m_stretchFrame.push_back(filer->readPoint2d());
        }
        break;
      }
      case 73: {
        const int count = filer->readInt16();
        for (int k = 0; k < count && !filer->atDataSectionEnd(); ++k) {
          if (filer->nextGroupCode() != 331) break;
          OdDbBlockStretchEntity entry;
          entry.entity = filer->readObjectId();
          readIndices(entry.indices);
          self->m_stretchEntities.push_back(entry);
        }
        break;
      }
      case 75: {
        const int count = filer->readInt16();
        for (int k = 0; k < count && !filer->atDataSectionEnd(); ++k) {
          // The stray group is put back so that the outer switch can handle it, for instance a 140
          // that follows a node list shorter than its length says.
          if (filer->nextGroupCode() != 95) {
            filer->replayCurrentItem();
            break;
          }
          OdDbBlockStretchNode entry;
          entry.nodeId = filer->readInt32();
          readIndices(entry.indices);
          self->m_stretchNodes.push_back(entry);
        }
        break;
      }
      // The code has been consumed by the switch, so it is put back for readDxfOffsetPart, which
      // then takes 140, 141 and 280 in one go and returns at the first group it does not know.
      case 140:
        filer->replayCurrentItem();
        self->readDxfOffsetPart(filer);
        break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockStretchAction::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockAction::writeDxfFields(filer);
  const OdDbBlockStretchActionImpl* self = stretchImpl(this);
  filer->writeString(100, OdString(kStretchMarker));
  writeDxfLinks(filer, self->m_links, 0, 2, 92, 301);
  filer->writeInt16(72, static_cast<OdInt16>(self->m_stretchFrame.size()));
  for (const OdGeFlatPoint& point : self->m_stretchFrame) filer->writePoint2d(1011, point);
  filer->writeInt16(73, static_cast<OdInt16>(self->m_stretchEntities.size()));
  for (const OdDbBlockStretchEntity& entry : self->m_stretchEntities) {
    filer->writeObjectId(331, entry.entity);
    // Each entity is followed at once by its length and indices. The reader builds one entry from
    // these neighbouring groups, so they must not be collected into separate runs.
    filer->writeInt16(74, static_cast<OdInt16>(entry.indices.size()));
    for (OdInt32 index : entry.indices) filer->writeInt32(94, index);
  }
  filer->writeInt16(75, static_cast<OdInt16>(self->m_stretchNodes.size()));
  for (const OdDbBlockStretchNode& entry : self->m_stretchNodes) {
    filer->writeInt32(95, entry.nodeId);
    filer->writeInt16(76, static_cast<OdInt16>(entry.indices.size()));
    for (OdInt32 index : entry.indices) filer->writeInt32(94, index);
  }
  self->writeDxfOffsetPart(filer);
}

// ---------------------------------------------------------------------------------------------
// Polar stretch action.

OdDbBlockPolarStretchActionImpl::OdDbBlockPolarStretchActionImpl()
    : OdDbBlockAngleOffsetActionImpl(kPolarStretchLinks, 6) {}

// Works in two steps: everything listed is first turned by the change of angle about the base
// point, and then the stretch points are moved along the new direction by the change of length. A
// missing driving parameter fails the action, and one without two points throws.
bool OdDbBlockPolarStretchActionImpl::evaluate(const OdDbEvalContext* context) {
  OdDbBlockParameterPtr driving = openDrivingParameter(OdDb::kForRead);
  if (driving.isNull()) return false;
  OdDbBlock2PtParameterPtr parameter = OdDbBlock2PtParameterPtr::cast(driving.get());
  if (parameter.isNull()) throw OdError_NotThatKindOfClass(driving->classDescriptor(), OdDbBlock2PtParameter::desc());
  // With the end point unchanged there is no turn or stretch to pass on, so the action succeeds
  // without opening any node.
  if (parameter->updatedEndPoint().isEqualTo(parameter->currentEndPoint())) return true;
  OdDbBlockRepresentationContext* representation = representationContextOf(context);
  OdDbEvalGraphPtr graph = m_element ? m_element->owningGraph() : OdDbEvalGraphPtr();
  // Opens a stretch node of the action's own graph for writing. Null means no graph or no such
  // node, and both loops below skip it; a node that is not a block element throws.
  auto openNode = [&graph](OdInt32 nodeId) -> OdDbBlockElementPtr {
    if (graph.isNull()) return OdDbBlockElementPtr();
    OdDbEvalExprPtr node = graph->nodeExpression(nodeId, OdDb::kForWrite);
    return node.isNull() ? OdDbBlockElementPtr() : elementOf(node);
  };
  // Gathered once because both steps need it: the entities are first turned as a whole and then
  // stretched by index.
  OdArray<OdDbObjectId> stretchIds;
  for (const OdDbBlockStretchEntity& entry : m_stretchEntities) stretchIds.push_back(entry.entity);

  if (!m_rotateOnlySet.isEmpty() || !m_stretchEntities.empty() || !m_stretchNodes.empty()) {
    // Example with multiplier 1 and no offset: base (0, 0), end going from (10, 0) to (0, 15). The
    // angle is 90 degrees, which carries the old end to (0, 10); the stretch step then adds (0, 5)
    // and reaches (0, 15).
    const double angle = parameter->updatedAngle() - parameter->currentAngle();
    const OdGeMatrix3d rotation =
        OdGeMatrix3d::makeRotationMatrix(angle, parameter->normal(), parameter->currentBasePoint());
    // The rotation must precede the stretch, since the displacement is measured along the updated
    // direction and fits only points that have been turned already.
    if (!transformObjects(m_rotateOnlySet, representation, rotation)) return false;
    if (!transformObjects(stretchIds, representation, rotation)) return false;
    for (const OdDbBlockStretchNode& entry : m_stretchNodes) {
      OdDbBlockElementPtr element = openNode(entry.nodeId);
      if (element.isNull()) continue;
      // The nodes are turned here and moved by their key points further down, just as the entities
      // are. Settling after each step makes the second one start from the turned points.
      element->transformElementBy(rotation);
      settleParameter(element.get());
    }
  }
  if (m_stretchEntities.empty()) return true;

  // Measured from the current base point, which is also the centre of the rotation above.
  OdGeVector3d direction = parameter->updatedEndPoint() - parameter->currentBasePoint();
  // A direction of no length is reported through the geometry library's error hook.
  direction.makeUnitLength();
  // The change of length may be negative, and the points then move back towards the base. A length
  // going from 10 to 8 with multiplier 0.5 gives a displacement of -1 along the direction.
  OdGeVector3d displacement =
      direction * ((parameter->updatedDistance() - parameter->currentDistance()) * m_distanceMultiplier);
  // The offset turns only the displacement; the rotation applied before is not affected by it.
  displacement.rotateAbout(m_effectiveAngleOffset, OdGeVector3d(0, 0, 1));
  if (!representation) return false;
  OdArray<OdSmartPtr<OdDbEntity>> entities;
  if (!representation->mapEntities(stretchIds, entities)) return false;
  // Result i belongs to entry i, as stretchIds was filled in list order. Both sizes bound the
  // loop, so neither list can be read past its end.
  for (unsigned i = 0; i < entities.size() && i < m_stretchEntities.size(); ++i)
    if (!entities[i].isNull()) entities[i]->moveStretchPoints(m_stretchEntities[i].indices, displacement);
  for (const OdDbBlockStretchNode& entry : m_stretchNodes) {
    OdDbBlockElementPtr element = openNode(entry.nodeId);
    if (element.isNull()) continue;
    element->moveKeyPoints(entry.indices, displacement);
    settleParameter(element.get());
  }
  return true;
}

void OdDbBlockPolarStretchAction::setDistanceMultiplier(double multiplier) {
  requireWritable();
  polarStretchImpl(this)->m_distanceMultiplier = multiplier;
}
// Both angles are set, as the effective one is what evaluate uses and the defined one is what goes
// into a file.
void OdDbBlockPolarStretchAction::setAngleOffset(double angle) {
  requireWritable();
  polarStretchImpl(this)->m_angleOffset = polarStretchImpl(this)->m_effectiveAngleOffset = angle;
}
// These objects take part in the rotation step only; their points are not moved by the change of
// length.
void OdDbBlockPolarStretchAction::setRotateOnlySet(const OdArray<OdDbObjectId>& ids) {
  requireWritable();
  polarStretchImpl(this)->m_rotateOnlySet = ids;
}
void OdDbBlockPolarStretchAction::addStretchEntity(const OdDbObjectId& entity, const OdArray<OdInt32>& indices) {
  requireWritable();
  polarStretchImpl(this)->m_stretchEntities.push_back({entity, indices});
}
void OdDbBlockPolarStretchAction::addStretchNode(OdInt32 nodeId, const OdArray<OdInt32>& indices) {
  requireWritable();
  polarStretchImpl(this)->m_stretchNodes.push_back({nodeId, indices});
}
// The count goes into m_kind and decides what the writers file: 1 files the first value, 2 files
// both, and with any other count neither is written.
void OdDbBlockPolarStretchAction::setExtraValues(OdInt8 count, OdInt32 first, OdInt32 second) {
  requireWritable();
  OdDbBlockPolarStretchActionImpl* self = polarStretchImpl(this);
  self->m_kind = count;
  self->m_extraValue1 = first;
  self->m_extraValue2 = second;
}

OdResult OdDbBlockPolarStretchAction::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockAction::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockPolarStretchActionImpl* self = polarStretchImpl(this);
  // All six links are filed, though evaluate gets its points from the driving parameter and not
  // through the links.
  readDwgLinks(filer, self->m_links, 0, 6);
  self->m_stretchFrame.clear();
  self->m_rotateOnlySet.clear();
  self->m_stretchEntities.clear();
  self->m_stretchNodes.clear();
  const OdInt32 frame = readListCount(filer);
  for (OdInt32 i = 0; i < frame; ++i) self->m_stretchFrame.push_back(filer->readPoint2d());
  // The rotate-only list lies between the frame and the entities; the plain stretch action has no
  // such list, so the two records are not interchangeable.
  const OdInt32 rotated = readListCount(filer);
  for (OdInt32 i = 0; i < rotated; ++i) self->m_rotateOnlySet.push_back(filer->readSoftPointerRef());
  const OdInt32 entities = readListCount(filer);
  for (OdInt32 i = 0; i < entities; ++i) {
    OdDbBlockStretchEntity entry;
    entry.entity = filer->readSoftPointerRef();
    readIndexList(filer, entry.indices);
    self->m_stretchEntities.push_back(entry);
  }
  const OdInt32 nodes = readListCount(filer);
  for (OdInt32 i = 0; i < nodes; ++i) {
    OdDbBlockStretchNode entry;
    entry.nodeId = filer->readInt32();
    readIndexList(filer, entry.indices);
    self->m_stretchNodes.push_back(entry);
  }
  self->m_distanceMultiplier = filer->readDouble();
  self->m_angleOffset = filer->readDouble();
  // The extra angle is present only for filer kinds above kFileFiler. The condition must match the
  // one in writeDwgFields, or the kind would be read from the bytes of the angle.
  self->m_effectiveAngleOffset =
      filer->kindOfFiler() > OdDbFiler::kFileFiler ? filer->readDouble() : self->m_angleOffset;
  // The kind takes 32 bits in this record, whereas readDwgOffsetPart reads 8. For that reason the
  // multiplier and the angles are read here and not through that helper.
  self->m_kind = static_cast<OdInt8>(filer->readInt32());
  // The kind has to be known before these reads, because it tells how many values follow: none,
  // one or two.
  if (self->m_kind == 1 || self->m_kind == 2) self->m_extraValue1 = filer->readInt32();
  if (self->m_kind == 2) self->m_extraValue2 = filer->readInt32();
  return eOk;
}

void OdDbBlockPolarStretchAction::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockAction::writeDwgFields(filer);
  const OdDbBlockPolarStretchActionImpl* self = polarStretchImpl(this);
  writeDwgLinks(filer, self->m_links, 0, 6);
  filer->writeInt32(static_cast<OdInt32>(self->m_stretchFrame.size()));
  for (const OdGeFlatPoint& point : self->m_stretchFrame) filer->writePoint2d(point);
  filer->writeInt32(static_cast<OdInt32>(self->m_rotateOnlySet.size()));
  for (const OdDbObjectId& id : self->m_rotateOnlySet) filer->writeSoftPointerRef(id);
  filer->writeInt32(static_cast<OdInt32>(self->m_stretchEntities.size()));
  for (const OdDbBlockStretchEntity& entry : self->m_stretchEntities) {
    filer->writeSoftPointerRef(entry.entity);
    writeIndexList(filer, entry.indices);
  }
  filer->writeInt32(static_cast<OdInt32>(self->m_stretchNodes.size()));
  for (const OdDbBlockStretchNode& entry : self->m_stretchNodes) {
    filer->writeInt32(entry.nodeId);
    writeIndexList(filer, entry.indices);
  }
  filer->writeDouble(self->m_distanceMultiplier);
  filer->writeDouble(self->m_angleOffset);
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) filer->writeDouble(self->m_effectiveAngleOffset);
  // Written ahead of the extra values, as the reader needs it to tell how many of them to take.
  filer->writeInt32(self->m_kind);
  if (self->m_kind == 1 || self->m_kind == 2) filer->writeInt32(self->m_extraValue1);
  if (self->m_kind == 2) filer->writeInt32(self->m_extraValue2);
}

OdResult OdDbBlockPolarStretchAction::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockAction::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kPolarStretchMarker)) return eBadDxfSequence;
  OdDbBlockPolarStretchActionImpl* self = polarStretchImpl(this);
  // Six links take the codes 92 to 97 and 301 to 306, so they end just before 98, the code of a
  // stretch node.
  readDxfLinks(filer, self->m_links, 0, 6, 92, 301);
  self->m_stretchFrame.clear();
  self->m_rotateOnlySet.clear();
  self->m_stretchEntities.clear();
  self->m_stretchNodes.clear();
  // A count group, whatever its code, then up to that many 76 indices.
  auto readIndices = [filer](OdArray<OdInt32>& indices) {
    if (filer->atDataSectionEnd()) return;
    filer->nextGroupCode();
    const int count = filer->readInt16();
    readRun(filer, count, 76, [&] { indices.push_back(filer->readInt16()); });
  };
  // The next group's integer, whatever its code; 0 at the end of the record.
  auto nextInt32 = [filer]() -> OdInt32 {
    if (filer->atDataSectionEnd()) return 0;
    filer->nextGroupCode();
    return filer->readInt32();
  };
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 72: {
        const int count = filer->readInt16();
        for (int k = 0; k < count && !filer->atDataSectionEnd(); ++k) {
          // An entry of another code ends the list early and is put back, so the field it belongs
          // to is still read by the outer switch.
          if (filer->nextGroupCode() != 331) {
            filer->replayCurrentItem();
            break;
          }
          self->m_rotateOnlySet.push_back(filer->readObjectId());
        }
        break;
      }
      // The codes are not those of the plain stretch action: 73 is the frame here and 72 the
      // rotate-only set, while there 72 is the frame and 73 the entities.
      case 73: {
        const int count = filer->readInt16();
        for (int k = 0; k < count && !filer->atDataSectionEnd(); ++k) {
          if (filer->nextGroupCode() != 1011) break;
          self->m_stretchFrame.push_back(filer->readPoint2d());
        }
        break;
      }
      // Each entity is a 332, a length and its 76 indices. Code 331, which names stretch entities
      // in the plain stretch action, is used by the rotate-only set here.
      case 74: {
        const int count = filer->readInt16();
        for (int k = 0; k < count && !filer->atDataSectionEnd(); ++k) {
          if (filer->nextGroupCode() != 332) {
            filer->replayCurrentItem();
            break;
          }
          OdDbBlockStretchEntity entry;
          entry.entity = filer->readObjectId();
          readIndices(entry.indices);
          self->m_stretchEntities.push_back(entry);
        }
        break;
      }
      // The extra values must follow their count directly, because they are taken as the next
      // groups whatever their codes. The groups 77=2, 91=5, 91=9 give 5 and 9.
      case 77:
        self->m_kind = static_cast<OdInt8>(filer->readInt16());
        if (self->m_kind == 1 || self->m_kind == 2) self->m_extraValue1 = nextInt32();
        if (self->m_kind == 2) self->m_extraValue2 = nextInt32();
        break;
      case 78: {
        const int count = filer->readInt16();
        for (int k = 0; k < count && !filer->atDataSectionEnd(); ++k) {
          if (filer->nextGroupCode() != 98) {
            filer->replayCurrentItem();
            break;
          }
          OdDbBlockStretchNode entry;
          entry.nodeId = filer->readInt32();
          readIndices(entry.indices);
          self->m_stretchNodes.push_back(entry);
        }
        break;
      }
      // Here 140 is the angle and 141 the multiplier, the reverse of readDxfOffsetPart. The record
      // therefore cannot be read by that helper, and the writer below uses the same assignment.
      case 140: self->m_angleOffset = self->m_effectiveAngleOffset = filer->readDouble(); break;
      case 141: self->m_distanceMultiplier = filer->readDouble(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockPolarStretchAction::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockAction::writeDxfFields(filer);
  const OdDbBlockPolarStretchActionImpl* self = polarStretchImpl(this);
  filer->writeString(100, OdString(kPolarStretchMarker));
  writeDxfLinks(filer, self->m_links, 0, 6, 92, 301);
  filer->writeInt16(73, static_cast<OdInt16>(self->m_stretchFrame.size()));
  for (const OdGeFlatPoint& point : self->m_stretchFrame) filer->writePoint2d(1011, point);
  filer->writeInt16(72, static_cast<OdInt16>(self->m_rotateOnlySet.size()));
  for (const OdDbObjectId& id : self->m_rotateOnlySet) filer->writeObjectId(331, id);
  filer->writeInt16(74, static_cast<OdInt16>(self->m_stretchEntities.size()));
  for (const OdDbBlockStretchEntity& entry : self->m_stretchEntities) {
    filer->writeObjectId(332, entry.entity);
    filer->writeInt16(75, static_cast<OdInt16>(entry.indices.size()));
    // Indices are filed as 16-bit groups here and read back with readInt16; the plain stretch
    // action uses 32-bit groups of code 94.
    for (OdInt32 index : entry.indices) filer->writeInt16(76, static_cast<OdInt16>(index));
  }
  filer->writeInt16(78, static_cast<OdInt16>(self->m_stretchNodes.size()));
  for (const OdDbBlockStretchNode& entry : self->m_stretchNodes) {
    filer->writeInt32(98, entry.nodeId);
    filer->writeInt16(79, static_cast<OdInt16>(entry.indices.size()));
    for (OdInt32 index : entry.indices) filer->writeInt16(76, static_cast<OdInt16>(index));
  }
  filer->writeDouble(141, self->m_distanceMultiplier);
  filer->writeDouble(140, self->m_angleOffset);
  // The extra values must come right after this group, with nothing between, since the reader does
  // not look at their codes.
  filer->writeInt16(77, self->m_kind);
  if (self->m_kind == 1 || self->m_kind == 2) filer->writeInt32(91, self->m_extraValue1);
  if (self->m_kind == 2) filer->writeInt32(91, self->m_extraValue2);
}

// ---------------------------------------------------------------------------------------------
// Base point actions.

bool OdDbBlockActionWithBasePtImpl::loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) {
  // The base class takes its items first and then one point of type 10 is expected. A chain that
  // ends too soon or holds another type gives false and leaves the effective point unchanged.
  if (!OdDbBlockActionImpl::loadInstanceData(element, position)) return false;
  if (position.isNull() || position->typeCode() != 10) return false;
  m_effectiveBasePoint = position->pointValue();
  position = position->next();
  return true;
}

// Saves the point in use and not the defined one, at the end of the chain where loadInstanceData
// looks for it.
void OdDbBlockActionWithBasePtImpl::saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const {
  OdDbBlockActionImpl::saveInstanceData(chain, element);
  OdResBuf::lastInChain(chain.get())->linkNext(OdResBuf::newWithPoint3d(10, m_effectiveBasePoint).get());
}

OdResult OdDbBlockActionWithBasePtImpl::transformElementBy(const OdGeMatrix3d& matrix) {
  // A dependent point is derived from linked values by updateBasePoint, so transforming it here as
  // well would only be overwritten or count the movement twice. An independent one has to follow
  // the matrix itself.
  if (!m_dependent) m_effectiveBasePoint.transformBy(matrix);
  return eOk;
}

// z keeps what the point held, so a dependent point stays in the block's plane.
void OdDbBlockActionWithBasePtImpl::updateBasePoint() {
  // An independent point, or one with an unlinked coordinate, keeps its present value. The
  // coordinates are assigned only after both reads have succeeded, so the point is never half
  // updated.
  if (!m_dependent || m_links.points()[0].linkedNodeId == 0 || m_links.points()[1].linkedNodeId == 0) return;
  double x = 0.0, y = 0.0;
  if (!linkedReal(0, x) || !linkedReal(1, y)) return;
  // The offset is added to the linked position: a linked (5, 7) with offset (1, -2) gives (6, 5).
  m_effectiveBasePoint.x = x + m_baseOffset.x;
  m_effectiveBasePoint.y = y + m_baseOffset.y;
}

OdDbBlockScaleActionImpl::OdDbBlockScaleActionImpl() : OdDbBlockActionWithBasePtImpl(kScaleLinks, 5) {}

bool OdDbBlockScaleActionImpl::evaluate(const OdDbEvalContext* context) {
  if (m_selectionSet.isEmpty()) return true;
  // Must come before the matrix is built, because a dependent base may have moved since the last
  // evaluation.
  updateBasePoint();
  // The kind is used to index the links, so the range is checked first. Kinds 0 to 2 map to links
  // 2 to 4.
  if (m_kind < 0 || m_kind > 2) return false;
  const int link = 2 + m_kind;
  if (m_links.points()[static_cast<unsigned>(link)].linkedNodeId == 0) return false;
  double factor = 0.0;
  if (!linkedReal(link, factor)) return false;
  // The scaling is uniform whichever factor was chosen, and the effective base point is the one
  // that stays in place.
  return transformSelectionSet(representationContextOf(context),
                               OdGeMatrix3d::makeUniformScaling(factor, m_effectiveBasePoint));
}

OdDbBlockRotateActionImpl::OdDbBlockRotateActionImpl() : OdDbBlockActionWithBasePtImpl(kRotateLinks, 3) {}

// Turns the selection about the effective base point. linkedReal is not enough here, because the
// axis is needed too and only the rotation parameter itself can give its normal.
bool OdDbBlockRotateActionImpl::evaluate(const OdDbEvalContext* context) {
  if (m_selectionSet.isEmpty()) return true;
  updateBasePoint();
  const OdDbConnectionPoint& link = m_links.points()[2];
  if (link.linkedNodeId == 0 || !m_element) return false;
  OdDbEvalGraphPtr graph = m_element->owningGraph();
  if (graph.isNull()) return false;
  OdDbEvalExprPtr node = graph->nodeExpression(link.linkedNodeId);
  if (node.isNull()) return false;
  // The linked node has to be a rotation parameter; any other kind throws, whereas a missing node
  // just fails the action.
  OdSmartPtr<OdDbBlockRotationParameter> rotation = OdSmartPtr<OdDbBlockRotationParameter>::cast(node.get());
  if (rotation.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlockRotationParameter::desc());
  OdResBufPtr value = rotation->connectionValue(link.linkedName);
  if (value.isNull()) return false;
  const double angle = value->doubleValue();
  // The same guard that realOf applies, repeated because this value does not pass through it.
  if (!std::isfinite(angle)) return false;
  return transformSelectionSet(representationContextOf(context),
                               OdGeMatrix3d::makeRotationMatrix(angle, rotation->normal(), m_effectiveBasePoint));
}

// Sets the defined and the effective point together, so an independent action uses the new base at
// once. For a dependent one, the next updateBasePoint recomputes x and y.
void OdDbBlockActionWithBasePt::setBasePoint(const OdGePoint3d& point) {
  requireWritable();
  basePtImpl(this)->m_basePoint = basePtImpl(this)->m_effectiveBasePoint = point;
}
// The effective point does not change here; it takes up the new offset when the next evaluation
// calls updateBasePoint.
void OdDbBlockActionWithBasePt::setDependent(bool dependent, const OdGePoint3d& offset) {
  requireWritable();
  basePtImpl(this)->m_dependent = dependent;
  basePtImpl(this)->m_baseOffset = offset;
}

OdResult OdDbBlockActionWithBasePt::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockAction::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockActionWithBasePtImpl* self = basePtImpl(this);
  self->m_basePoint = filer->readPoint3d();
  // Only the two base links are read here. The scale and rotate readers continue from index 2
  // after this method returns, so their links come later in the record.
  readDwgLinks(filer, self->m_links, 0, 2);
  self->m_dependent = filer->readBool();
  self->m_baseOffset = filer->readPoint3d();
  // Other filer kinds carry the point in use. From a file, an independent point starts at the
  // defined base, while a dependent one is left for updateBasePoint to work out from the links.
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler)
    self->m_effectiveBasePoint = filer->readPoint3d();
  else if (!self->m_dependent)
    self->m_effectiveBasePoint = self->m_basePoint;
  return eOk;
}

void OdDbBlockActionWithBasePt::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockAction::writeDwgFields(filer);
  const OdDbBlockActionWithBasePtImpl* self = basePtImpl(this);
  filer->writePoint3d(self->m_basePoint);
  writeDwgLinks(filer, self->m_links, 0, 2);
  filer->writeBool(self->m_dependent);
  filer->writePoint3d(self->m_baseOffset);
  // Written under the same condition as it is read; the fields of the derived class follow
  // directly.
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) filer->writePoint3d(self->m_effectiveBasePoint);
}

OdResult OdDbBlockActionWithBasePt::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockAction::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kBasePtMarker)) return eBadDxfSequence;
  OdDbBlockActionWithBasePtImpl* self = basePtImpl(this);
  readDxfLinks(filer, self->m_links, 0, 2, 92, 301);
  // Runs to the end of this class's section and passes over unknown groups, so the derived reader
  // finds its own marker next.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 280: self->m_dependent = filer->readInt8() != 0; break;
      case 1011: self->m_basePoint = filer->readPoint3d(); break;
      case 1012: self->m_baseOffset = filer->readPoint3d(); break;
      default: break;
    }
  }
  // Done after the loop because the flag (280) and the point (1011) may arrive in either order.
  if (!self->m_dependent) self->m_effectiveBasePoint = self->m_basePoint;
  return eOk;
}

void OdDbBlockActionWithBasePt::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockAction::writeDxfFields(filer);
  const OdDbBlockActionWithBasePtImpl* self = basePtImpl(this);
  filer->writeString(100, OdString(kBasePtMarker));
  // Links 0 and 1 take 92, 93, 301 and 302. The derived classes number theirs from 94 and 303, so
  // the codes stay distinct across the two sections.
  writeDxfLinks(filer, self->m_links, 0, 2, 92, 301);
  filer->writePoint3d(1011, self->m_basePoint);
  filer->writeInt8(280, self->m_dependent ? 1 : 0);
  filer->writePoint3d(1012, self->m_baseOffset);
}

OdResult OdDbBlockScaleAction::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockActionWithBasePt::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockActionWithBasePtImpl* self = basePtImpl(this);
  // Continues the link list where the base class stopped: indices 2 to 4, the three factors.
  readDwgLinks(filer, self->m_links, 2, 3);
  self->m_kind = filer->readInt8();
  return eOk;
}

void OdDbBlockScaleAction::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockActionWithBasePt::writeDwgFields(filer);
  const OdDbBlockActionWithBasePtImpl* self = basePtImpl(this);
  writeDwgLinks(filer, self->m_links, 2, 3);
  filer->writeInt8(self->m_kind);
}

OdResult OdDbBlockScaleAction::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockActionWithBasePt::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kScaleMarker)) return eBadDxfSequence;
  // Group 94 belongs to link 2, 95 to link 3 and 96 to link 4, with names from 303 to 305.
  readDxfLinks(filer, basePtImpl(this)->m_links, 2, 3, 94, 303);
  return eOk;
}

void OdDbBlockScaleAction::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockActionWithBasePt::writeDxfFields(filer);
  filer->writeString(100, OdString(kScaleMarker));
  writeDxfLinks(filer, basePtImpl(this)->m_links, 2, 3, 94, 303);
}

OdResult OdDbBlockRotateAction::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockActionWithBasePt::readDwgFields(filer);
  if (status != eOk) return status;
  // A single link, index 2, completes the record. evaluate takes both the angle and the axis
  // through it.
  readDwgLinks(filer, basePtImpl(this)->m_links, 2, 1);
  return eOk;
}

void OdDbBlockRotateAction::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockActionWithBasePt::writeDwgFields(filer);
  writeDwgLinks(filer, basePtImpl(this)->m_links, 2, 1);
}

OdResult OdDbBlockRotateAction::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockActionWithBasePt::readDxfFields(filer);
  if (status != eOk) return status;
  // The marker differs from the class name, so a check against the class name would reject valid
  // records.
  if (!odDbAtOwnMarker(filer, kRotateMarker)) return eBadDxfSequence;
  readDxfLinks(filer, basePtImpl(this)->m_links, 2, 1, 94, 303);
  return eOk;
}

void OdDbBlockRotateAction::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockActionWithBasePt::writeDxfFields(filer);
  filer->writeString(100, OdString(kRotateMarker));
  writeDxfLinks(filer, basePtImpl(this)->m_links, 2, 1, 94, 303);
}

// ---------------------------------------------------------------------------------------------
// Array action.

ODDB_DEFINE_MEMBERS(OdDbBlockArrayAction, OdDbBlockArrayActionImpl, OdDbBlockAction, OdDbBlockAction)

namespace {

const OdChar* const kArrayMarker = OD_T("AcDbBlockArrayAction");
// Serves both as the registered application name and as the mark on the copies, so the two uses
// cannot drift apart.
const OdChar* const kArrayTag = OD_T("AcDbBlockArrayActionTag");
const OdDbConnectionPointSpec kArrayLinks[] = {
    {OD_T("Base"), 10}, {OD_T("End"), 10}, {OD_T("UpdatedBase"), 10}, {OD_T("UpdatedEnd"), 10}};

// The mark that makes a copy one of the array's, for the next evaluation to take away.
void tagCopy(OdDbEntity* entity) {
  // Extended data starts with the application name under 1001, and the values of that application
  // follow. The 1070 integer gives the tag some content.
  OdResBufPtr tag = OdResBuf::newWithString(1001, OdString(kArrayTag));
  tag->linkNext(OdResBuf::newWithInt16(1070, 1).get());
  entity->replaceXData(tag.get());
}

// Moves entities in place without tagging them, for the sources and not for the copies.
void translateEntities(const OdArray<OdSmartPtr<OdDbEntity>>& entities, const OdGeVector3d& offset) {
  const OdGeMatrix3d move = OdGeMatrix3d::makeTranslationMatrix(offset);
  for (const OdSmartPtr<OdDbEntity>& entity : entities)
    if (!entity.isNull()) entity->applyTransform(move);
}

// Copies of the entities displaced by the offset, tagged so that the next evaluation finds them:
// a block of the drawing gets deep copies, with what the entities own.
void copyEntities(OdDbBlockRepresentationContext* context, const OdArray<OdSmartPtr<OdDbEntity>>& entities,
                  const OdGeVector3d& offset) {
  OdSmartPtr<OdDbBlockTableRecord> block = context->representationBlock();
  if (block.isNull()) return;
  const OdGeMatrix3d move = OdGeMatrix3d::makeTranslationMatrix(offset);
  // A block in a database needs copies that are database objects too, so the duplication service
  // adds them under the block. A block outside any database takes plain clones instead, appended
  // one at a time.
  if (block->isInDatabase()) {
    OdArray<OdDbObjectId> ids;
    for (const OdSmartPtr<OdDbEntity>& entity : entities)
      if (!entity.isNull()) ids.push_back(entity->ownId());
    // Reached when every mapped slot was null; the duplication call is then not made.
    if (ids.isEmpty()) return;
    OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
    odDbDuplicateObjects(block->residentDatabase(), ids, block->ownId(), *map, false);
    // The loop goes over the source ids and finds each copy through the map. Objects duplicated
    // only because an entity owns them are therefore not moved or tagged here.
    for (const OdDbObjectId& id : ids) {
      OdDbIdMapPair pair(id);
      if (!map->lookUpPair(pair) || pair.value.isNull()) continue;
      OdDbObjectPtr object = pair.value.fetchObjectOrThrow(OdDb::kForWrite);
      OdSmartPtr<OdDbEntity> copy = OdSmartPtr<OdDbEntity>::cast(object.get());
      if (copy.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
      copy->applyTransform(move);
      tagCopy(copy.get());
    }
    return;
  }
  for (const OdSmartPtr<OdDbEntity>& entity : entities) {
    if (entity.isNull()) continue;
    OdRxObjectPtr clone = entity->cloneObject();
    OdSmartPtr<OdDbEntity> copy = OdSmartPtr<OdDbEntity>::cast(clone.get());
    // The clone may itself be null, which is why the descriptor is fetched conditionally for the
    // exception.
    if (copy.isNull())
      throw OdError_NotThatKindOfClass(clone.isNull() ? nullptr : clone->classDescriptor(), OdDbEntity::desc());
    copy->applyTransform(move);
    // Position and tag are set before the copy is appended, so the block never holds an untagged
    // copy that the next evaluation could not recognise.
    tagCopy(copy.get());
    odDbAppendEntityCopy(block.get(), copy.get());
  }
}

}  // namespace

// Whole steps that fit into a length, forgiving rounding: 2.99999999999 is within 1e-10 of 3 and
// counts as 3, while 3.7 rounds to 4, misses it by 0.3 and is cut to 3.
OdInt64 odDbArrayCount(double quotient) {
  // The negated comparison catches NaN as well as negative numbers, since a comparison with NaN is
  // false.
  if (!(quotient >= 0.0) || !std::isfinite(quotient)) return 0;
  // Past this no whole count is representable; the caller's bound refuses it anyway.
  if (quotient > 9.0e15) return kOdDbMaxArrayItems + 1;
  const double n = std::trunc(quotient + 0.5);
  return static_cast<OdInt64>(std::fabs(quotient - n) <= 1e-10 ? n : std::trunc(quotient));
}

OdDbBlockArrayActionImpl::OdDbBlockArrayActionImpl() : OdDbBlockActionImpl(kArrayLinks, 4) {}

bool OdDbBlockArrayActionImpl::evaluate(const OdDbEvalContext* context) {
  // Places the copies that fill the distance between the parameter's points. Having no driving
  // parameter counts as success, since there is nothing to array, but too many items is a failure.
  OdDbBlockRepresentationContext* representation = representationContextOf(context);
  if (!representation) return false;
  OdArray<OdDbObjectId> ids;
  // Takes only the objects that do not share the action's owner, so the graph's elements are not
  // arrayed.
  selectionSetIds(ids);
  OdArray<OdSmartPtr<OdDbEntity>> entities;
  representation->mapEntities(ids, entities);
  // The driver is looked up in the representation's graph, and its node is then taken from the
  // same context.
  OdDbEvalGraphPtr graph = representation->graph();
  const OdInt32 drivingId = drivingParameterNodeId(graph.get());
  if (drivingId == 0) return true;
  OdDbEvalExprPtr node = representation->nodeById(drivingId);
  if (node.isNull()) return true;
  OdDbBlock2PtParameterPtr parameter = OdDbBlock2PtParameterPtr::cast(node.get());
  if (parameter.isNull()) throw OdError_NotThatKindOfClass(node->classDescriptor(), OdDbBlock2PtParameter::desc());

  // Both updated points are used, so the array has the extent that the parameter will have after
  // this evaluation.
  const OdGeVector3d v = parameter->updatedEndPoint() - parameter->updatedBasePoint();
  std::vector<OdGeVector3d> offsets;
  if (!OdSmartPtr<OdDbBlockXYParameter>::cast(node.get()).isNull()) {
    // An XY parameter gives a grid. For a vector (10, -4) with column spacing 3 and row spacing 2
    // there are 3 columns and 2 rows. A spacing that is not positive gives a count of 0, which
    // also avoids dividing by it.
    const OdInt64 columns = m_columnSpacing > 0.0 ? odDbArrayCount(std::fabs(v.x) / m_columnSpacing) : 0;
    const OdInt64 rows = m_rowSpacing > 0.0 ? odDbArrayCount(std::fabs(v.y) / m_rowSpacing) : 0;
    // Each count is checked by itself first, so the product is formed only from bounded factors.
    // This comes before the sources move, so a refused array leaves the entities as they were.
    if (columns > kOdDbMaxArrayItems || rows > kOdDbMaxArrayItems || columns * rows > kOdDbMaxArrayItems) return false;
    // The counts use absolute lengths, and the sign of the vector goes into the step instead: in
    // the example rows run by (0, -2, 0).
    const OdGeVector3d column(v.x > 0 ? m_columnSpacing : -m_columnSpacing, 0, 0);
    const OdGeVector3d row(0, v.y > 0 ? m_rowSpacing : -m_rowSpacing, 0);
    // Cell (0, 0) is the source itself and is left out, so the example's grid of 6 cells needs 5
    // copies.
    for (OdInt64 i = 0; i < columns; ++i)
      for (OdInt64 j = 0; j < rows; ++j)
        if (i != 0 || j != 0) offsets.push_back(column * static_cast<double>(i) + row * static_cast<double>(j));
  } else if (m_columnSpacing > 0.0 && v.length() > 1e-10) {
    // Other parameters give a single row along the vector. A length of 10 with spacing 3 counts 3
    // items, the source and copies at distances 3 and 6.
    const OdInt64 count = odDbArrayCount(v.length() / m_columnSpacing);
    if (count > kOdDbMaxArrayItems) return false;
    // Taking the unit vector is valid because a length of 1e-10 or less was ruled out by the
    // branch condition.
    const OdGeVector3d step = v.normal() * m_columnSpacing;
    for (OdInt64 i = 1; i < count; ++i) offsets.push_back(step * static_cast<double>(i));
  }
  // The sources follow the base point, and the copies are placed from there.
  translateEntities(entities, parameter->updatedBasePoint() - parameter->currentBasePoint());
  // The application name must be in the database's table before extended data under it is
  // attached, so this precedes the copies.
  if (OdDbDatabase* database = m_element ? m_element->residentDatabase() : nullptr)
    OdXDataLookups::registerApp(database, OdString(kArrayTag));
  // Each offset is measured from the moved sources, not from the previous copy, so rounding does
  // not add up along the row.
  for (const OdGeVector3d& offset : offsets) copyEntities(representation, entities, offset);
  return true;
}

// The row spacing comes first, matching the order in both file forms. A single-row array uses only
// the column spacing.
void OdDbBlockArrayAction::setSpacings(double rows, double columns) {
  requireWritable();
  OdDbBlockArrayActionImpl* self = implOf<OdDbBlockArrayActionImpl>(this);
  self->m_rowSpacing = rows;
  self->m_columnSpacing = columns;
}

OdResult OdDbBlockArrayAction::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockAction::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockArrayActionImpl* self = implOf<OdDbBlockArrayActionImpl>(this);
  readDwgLinks(filer, self->m_links, 0, 4);
  // Rows before columns, directly behind the four links; DWG has nothing else to tell the two
  // numbers apart.
  self->m_rowSpacing = filer->readDouble();
  self->m_columnSpacing = filer->readDouble();
  return eOk;
}

void OdDbBlockArrayAction::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockAction::writeDwgFields(filer);
  const OdDbBlockArrayActionImpl* self = implOf<OdDbBlockArrayActionImpl>(this);
  writeDwgLinks(filer, self->m_links, 0, 4);
  filer->writeDouble(self->m_rowSpacing);
  filer->writeDouble(self->m_columnSpacing);
}

OdResult OdDbBlockArrayAction::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockAction::readDxfFields(filer);
  if (status != eOk) return status;
  if (!odDbAtOwnMarker(filer, kArrayMarker)) return eBadDxfSequence;
  OdDbBlockArrayActionImpl* self = implOf<OdDbBlockArrayActionImpl>(this);
  // The four point links use 92 to 95 and 301 to 304. As evaluate works from the driving
  // parameter, the links are only filed here.
  readDxfLinks(filer, self->m_links, 0, 4, 92, 301);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 140: self->m_rowSpacing = filer->readDouble(); break;
      case 141: self->m_columnSpacing = filer->readDouble(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockArrayAction::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockAction::writeDxfFields(filer);
  const OdDbBlockArrayActionImpl* self = implOf<OdDbBlockArrayActionImpl>(this);
  filer->writeString(100, OdString(kArrayMarker));
  writeDxfLinks(filer, self->m_links, 0, 4, 92, 301);
  // 140 is the row spacing and 141 the column spacing. Swapping the codes would turn a grid's
  // spacings around without any read error.
  filer->writeDouble(140, self->m_rowSpacing);
  filer->writeDouble(141, self->m_columnSpacing);
}
