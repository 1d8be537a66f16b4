/*
 * Keeps the state of a drag on a block grip and files it. A grip has a filed location plus a
 * current and an updated position; the gap between those two is the drag still to be taken, and
 * takeDisplacement hands it out and closes it. The grip finds its parameter through the evaluation
 * graph, and from its index in that parameter works out which definition point it stands for. The
 * DWG and DXF methods save the location and the plain values, and the drag positions go along for
 * some filer kinds. Macros at the end stamp out the same filing for the derived grips.
 */
#include "dynblocks/elements/OdDbBlockGrip.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/elements/OdDbBlock1PtParameter.h"
#include "dynblocks/elements/OdDbBlock2PtParameter.h"
#include "dynblocks/elements/OdDbDynBlockClassGlue.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbBlockGrip, OdDbBlockGripImpl, OdDbBlockElement, OdDbBlockElement)
ODDYN_DEFINE_REGISTRATION(OdDbBlockGrip, OdDbBlockElement, OD_T("AcDbBlockGrip"), odDbDynBlockNoInstance, 25, 55, 0,
                          OD_T(""), 0)

#define ODDYN_DEFINE_SIMPLE_GRIP(Name) ODDB_DEFINE_MEMBERS(Name, OdDbBlockGripImpl, OdDbBlockGrip, OdDbBlockGrip)
ODDYN_SIMPLE_GRIPS(ODDYN_DEFINE_SIMPLE_GRIP)
#undef ODDYN_DEFINE_SIMPLE_GRIP
ODDB_DEFINE_MEMBERS(OdDbBlockLinearGrip, OdDbBlockLinearGripImpl, OdDbBlockGrip, OdDbBlockGrip)
ODDB_DEFINE_MEMBERS(OdDbBlockAlignmentGrip, OdDbBlockAlignmentGripImpl, OdDbBlockGrip, OdDbBlockGrip)

ODDYN_DEFINE_ELEMENT_REGISTRATION(OdDbBlockXYGrip, OdDbBlockGrip, OD_T("AcDbBlockXYGrip"), OD_T("BLOCKXYGRIP"))
ODDYN_DEFINE_ELEMENT_REGISTRATION(OdDbBlockPolarGrip, OdDbBlockGrip, OD_T("AcDbBlockPolarGrip"), OD_T("BLOCKPOLARGRIP"))
ODDYN_DEFINE_ELEMENT_REGISTRATION(OdDbBlockRotationGrip, OdDbBlockGrip, OD_T("AcDbBlockRotationGrip"),
                                  OD_T("BLOCKROTATIONGRIP"))
ODDYN_DEFINE_ELEMENT_REGISTRATION(OdDbBlockLinearGrip, OdDbBlockGrip, OD_T("AcDbBlockLinearGrip"),
                                  OD_T("BLOCKLINEARGRIP"))
ODDYN_DEFINE_ELEMENT_REGISTRATION(OdDbBlockAlignmentGrip, OdDbBlockGrip, OD_T("AcDbBlockAlignmentGrip"),
                                  OD_T("BLOCKALIGNMENTGRIP"))

namespace {

// The marker opens the base part in DXF and is shared by reader and writer, so the two cannot
// drift apart. Derived grips add their own class name as a further marker after this part.
const OdChar* const kGripMarker = OD_T("AcDbBlockGrip");

OdDbBlockGripImpl* blockGripImpl(const OdDbBlockGrip* grip) { return OdDbBlockGripImpl::getImpl(grip); }
// The cast is unchecked. It holds for the linear and alignment grips, which are defined above with
// Impl classes derived from OdDbBlockOrientedGripImpl; on an XY, polar or rotation grip it would
// reach past the end of a plain OdDbBlockGripImpl.
OdDbBlockOrientedGripImpl* orientedImpl(const OdDbBlockGrip* grip) {
  return static_cast<OdDbBlockOrientedGripImpl*>(OdDbBlockGripImpl::getImpl(grip));
}

}  // namespace

OdDbBlockGripImpl* OdDbBlockGripImpl::getImpl(const OdDbBlockGrip* grip) {
  return static_cast<OdDbBlockGripImpl*>(OdDbObjectImpl::getImpl(grip));
}

// Lists the names for a caller that enumerates connections. connectionValue also answers to
// UpdatedX and UpdatedY, which this list leaves out.
void OdDbBlockGripImpl::connectionNames(OdArray<OdString>& names) const {
  for (const OdChar* name : {OD_T("X"), OD_T("Y"), OD_T("DisplacementX"), OD_T("DisplacementY")})
    names.push_back(OdString(name));
}

// Displacements are worked out on request from the two positions, so they are never stale. With
// current (2, 3) and updated (5, 3), X gives 2, UpdatedX gives 5, DisplacementX gives 3 and
// DisplacementY gives 0. Z is not offered, and an unknown name gives a null pointer instead of
// zero, so callers must test for it.
OdResBufPtr OdDbBlockGripImpl::connectionValue(const OdString& name) const {
  double value = 0.0;
  if (name == OdString(OD_T("X")))
    value = m_currentPosition.x;
  else if (name == OdString(OD_T("Y")))
    value = m_currentPosition.y;
  else if (name == OdString(OD_T("UpdatedX")))
    value = m_updatedPosition.x;
  else if (name == OdString(OD_T("UpdatedY")))
    value = m_updatedPosition.y;
  else if (name == OdString(OD_T("DisplacementX")))
    value = m_updatedPosition.x - m_currentPosition.x;
  else if (name == OdString(OD_T("DisplacementY")))
    value = m_updatedPosition.y - m_currentPosition.y;
  else
    return OdResBufPtr();
  // Every known name yields a real under group code 40.
  return OdResBuf::newWithDouble(40, value);
}

void OdDbBlockGrip::onGraphAdd(OdDbEvalGraph*) {}
// The call names OdDbEvalExpr directly, so an override of onGraphRemove in OdDbBlockElement would
// be bypassed here.
void OdDbBlockGrip::onGraphRemove(OdDbEvalGraph* graph) { OdDbEvalExpr::onGraphRemove(graph); }

// Setting both positions to the same point leaves no drag pending. The filed location stays as it
// is.
void OdDbBlockGrip::setPosition(const OdGePoint3d& point) {
  requireWritable();
  blockGripImpl(this)->m_updatedPosition = point;
  blockGripImpl(this)->m_currentPosition = point;
}

// Moves just the dragged-to point; the current position stays behind, and the difference is what
// takeDisplacement later returns.
void OdDbBlockGrip::setUpdatedPosition(const OdGePoint3d& point) {
  requireWritable();
  blockGripImpl(this)->m_updatedPosition = point;
}

OdGePoint3d OdDbBlockGrip::updatedPosition() const { return blockGripImpl(this)->m_updatedPosition; }
OdGePoint3d OdDbBlockGrip::currentPosition() const { return blockGripImpl(this)->m_currentPosition; }

OdGePoint3d OdDbBlockGrip::location() const {
  requireReadable();
  return blockGripImpl(this)->m_location;
}

// Changes the place that is filed and that offsetFromDefinition measures from. A drag in progress
// is not affected, because neither of the two drag positions is touched.
void OdDbBlockGrip::setLocation(const OdGePoint3d& point) {
  requireWritable();
  blockGripImpl(this)->m_location = point;
}

// Taking the drag consumes it: with current (1, 1, 0) and updated (4, 1, 0) the first call returns
// (3, 0, 0), and a second call returns a zero vector. The grip must be open for write, because
// setPosition checks for that.
OdGeVector3d OdDbBlockGrip::takeDisplacement() {
  requireReadable();
  const OdDbBlockGripImpl* self = blockGripImpl(this);
  // This has to be computed before setPosition makes the two points equal, or the result would
  // always be zero.
  const OdGeVector3d displacement = self->m_updatedPosition - self->m_currentPosition;
  // The argument refers to the Impl's own m_updatedPosition. That works because setPosition
  // assigns this same value to both fields; a version that changed m_updatedPosition first would
  // alter the argument under its own feet.
  setPosition(self->m_updatedPosition);
  return displacement;
}

OdDbBlockParameterPtr OdDbBlockGrip::owningParameter(OdDb::OpenMode mode) const {
  OdDbEvalGraphPtr graph = owningGraph();
  // A grip that belongs to no graph has no parameter, which callers see as null.
  if (graph.isNull()) return OdDbBlockParameterPtr();
  OdArray<OdDbEvalEdgeInfo> edges;
  graph->edgesOutOf(nodeId(), edges);
  // This guards edges[0] below. When several edges leave the node, the first one reported decides
  // the parameter, so the order of edges matters.
  if (edges.isEmpty()) return OdDbBlockParameterPtr();
  // The mode applies to the parameter's node, so a caller that means to change the parameter must
  // ask for write access here.
  OdDbEvalExprPtr node = graph->nodeExpression(edges[0].toNodeId, mode);
  return OdDbBlockParameterPtr::cast(node.get());
}

int OdDbBlockGrip::gripIndex() const {
  OdDbBlockParameterPtr parameter = owningParameter(OdDb::kForRead);
  // 4 is one past the slots 0 to 3 that definitionPosition knows, so it falls into the default
  // case there.
  if (parameter.isNull()) return 4;
  return parameter->gripIndexOf(nodeId());
}

OdGePoint3d OdDbBlockGrip::definitionPosition() const {
  OdDbBlockParameterPtr parameter = owningParameter(OdDb::kForRead);
  if (parameter.isNull()) return OdGePoint3d();
  // The one-point kind is tried first and has a single point, so the grip's index plays no part in
  // it.
  if (OdDbBlock1PtParameterPtr one = OdDbBlock1PtParameterPtr::cast(parameter.get()); !one.isNull())
    return static_cast<const OdDbBlock1PtParameterImpl*>(OdDbObjectImpl::getImpl(one.get()))->m_definitionPoint;
  OdDbBlock2PtParameterPtr two = OdDbBlock2PtParameterPtr::cast(parameter.get());
  // A parameter that is neither one-point nor two-point has no point to offer. It raises an error
  // so that it cannot be mistaken for the origin returned when there is no parameter.
  if (two.isNull()) throw OdError_NotThatKindOfClass(parameter->classDescriptor(), OdDbBlock2PtParameter::desc());
  const OdGePoint3d base = two->basePoint();
  const OdGePoint3d end = two->endPoint();
  // Slots 2 and 3 mix the coordinates of both points. With base (0, 0, 0) and end (10, 5, 0), slot
  // 2 is (0, 5, 0) and slot 3 is (10, 0, 0). Both corners take their z from the base, and an
  // unlisted grip gets the origin.
  switch (parameter->gripIndexOf(nodeId())) {
    case 0: return base;
    case 1: return end;
    case 2: return OdGePoint3d(base.x, end.y, base.z);
    case 3: return OdGePoint3d(end.x, base.y, base.z);
    default: return OdGePoint3d();
  }
}

// A grip located at (12, 5, 0) for a definition point (10, 5, 0) has the offset (2, 0, 0). Without
// a parameter the definition point is the origin, so the offset equals the location itself.
OdGeVector3d OdDbBlockGrip::offsetFromDefinition() const { return location() - definitionPosition(); }

// DWG data carries no field tags, so the order of reads is the format: it must match
// writeDwgFields item for item, or every later value is misread. A failure in the base part
// returns at once and leaves this class's fields untouched.
OdResult OdDbBlockGrip::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbBlockElement::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbBlockGripImpl* self = blockGripImpl(this);
  self->m_value91 = filer->readInt32();
  self->m_value92 = filer->readInt32();
  self->m_location = filer->readPoint3d();
  self->m_flag280 = filer->readBool();
  self->m_value93 = filer->readInt32();
  // A file holds no drag positions. Starting both at the location means a freshly loaded grip
  // reports zero displacement.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) {
    self->m_currentPosition = self->m_updatedPosition = self->m_location;
  } else {
    // Other filers carry a drag in progress, with the updated position before the current one, as
    // the writer puts them.
    self->m_updatedPosition = filer->readPoint3d();
    self->m_currentPosition = filer->readPoint3d();
  }
  return eOk;
}

void OdDbBlockGrip::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockElement::writeDwgFields(filer);
  const OdDbBlockGripImpl* self = blockGripImpl(this);
  filer->writeInt32(self->m_value91);
  filer->writeInt32(self->m_value92);
  filer->writePoint3d(self->m_location);
  filer->writeBool(self->m_flag280);
  filer->writeInt32(self->m_value93);
  // The drag positions are working state and stay out of files; adding them there would shift what
  // follows for the file branch of readDwgFields.
  if (filer->kindOfFiler() > OdDbFiler::kFileFiler) {
    filer->writePoint3d(self->m_updatedPosition);
    filer->writePoint3d(self->m_currentPosition);
  }
}

OdResult OdDbBlockGrip::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbBlockElement::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker the filer is not at this class's part, and the group codes below could
  // belong to another one, so reading stops with an error.
  if (!odDbAtOwnMarker(filer, kGripMarker)) return eBadDxfSequence;
  OdDbBlockGripImpl* self = blockGripImpl(this);
  // Fields are matched by group code, so their order does not matter. A code that is absent leaves
  // its field as it was, and an unknown one is passed over.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 91: self->m_value91 = filer->readInt32(); break;
      case 92: self->m_value92 = filer->readInt32(); break;
      case 93: self->m_value93 = filer->readInt32(); break;
      // DXF carries the flag as a small integer; any nonzero value reads as true, and the writer
      // produces 1 or 0.
      case 280: self->m_flag280 = filer->readInt8() != 0; break;
      case 1010: self->m_location = filer->readPoint3d(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbBlockGrip::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbBlockElement::writeDxfFields(filer);
  const OdDbBlockGripImpl* self = blockGripImpl(this);
  // The marker must come before the fields, since readDxfFields checks for it first. Derived grips
  // call this method and then write their own part.
  filer->writeString(100, OdString(kGripMarker));
  filer->writeInt32(91, self->m_value91);
  filer->writeInt32(92, self->m_value92);
  filer->writePoint3d(1010, self->m_location);
  filer->writeInt8(280, self->m_flag280 ? 1 : 0);
  filer->writeInt32(93, self->m_value93);
}

// The simple grips: their marker after the base part.
// clang-format off
#define ODDYN_SIMPLE_GRIP_FILING(Name)                                               \
  OdResult Name::readDxfFields(OdDbDxfFiler* filer) {                                \
    const OdResult status = OdDbBlockGrip::readDxfFields(filer);                     \
    if (status != eOk) return status;                                                \
    return odDbAtOwnMarker(filer, desc()->classNameText()) ? eOk : eBadDxfSequence; \
  }                                                                                  \
  void Name::writeDxfFields(OdDbDxfFiler* filer) const {                             \
    OdDbBlockGrip::writeDxfFields(filer);                                            \
    filer->writeString(100, OdString(desc()->classNameText()));                      \
  }
// clang-format on
ODDYN_SIMPLE_GRIPS(ODDYN_SIMPLE_GRIP_FILING)
#undef ODDYN_SIMPLE_GRIP_FILING

// clang-format off
#define ODDYN_ORIENTED_GRIP_FILING(Name)                                           \
  OdGeVector3d Name::orientation() const { return orientedImpl(this)->m_orientation; } \
  void Name::setOrientation(const OdGeVector3d& orientation) {                     \
    requireWritable();                                                             \
    orientedImpl(this)->m_orientation = orientation;                               \
  }                                                                                \
  OdResult Name::readDwgFields(OdDbDwgFiler* filer) {                              \
    const OdResult status = OdDbBlockGrip::readDwgFields(filer);                   \
    if (status != eOk) return status;                                              \
    OdGeVector3d& v = orientedImpl(this)->m_orientation;                           \
    v.x = filer->readDouble();                                                     \
    v.y = filer->readDouble();                                                     \
    v.z = filer->readDouble();                                                     \
    return eOk;                                                                    \
  }                                                                                \
  void Name::writeDwgFields(OdDbDwgFiler* filer) const {                           \
    OdDbBlockGrip::writeDwgFields(filer);                                          \
    const OdGeVector3d& v = orientedImpl(this)->m_orientation;                     \
    filer->writeDouble(v.x);                                                       \
    filer->writeDouble(v.y);                                                       \
    filer->writeDouble(v.z);                                                       \
  }                                                                                \
  OdResult Name::readDxfFields(OdDbDxfFiler* filer) {                              \
    const OdResult status = OdDbBlockGrip::readDxfFields(filer);                   \
    if (status != eOk) return status;                                              \
    return readOrientation(filer, desc()->classNameText(), orientedImpl(this)->m_orientation); \
  }                                                                                \
  void Name::writeDxfFields(OdDbDxfFiler* filer) const {                           \
    OdDbBlockGrip::writeDxfFields(filer);                                          \
    const OdGeVector3d& v = orientedImpl(this)->m_orientation;                     \
    filer->writeString(100, OdString(desc()->classNameText()));                    \
    filer->writeDouble(140, v.x);                                                  \
    filer->writeDouble(141, v.y);                                                  \
    filer->writeDouble(142, v.z);                                                  \
  }
// clang-format on

namespace {

// Shared by the linear and alignment grips, which pass their own class name as the marker. It must
// be defined before ODDYN_ORIENTED_GRIPS is expanded below; the macro text above may mention it
// earlier because names are looked up at the expansion.
OdResult readOrientation(OdDbDxfFiler* filer, const OdChar* marker, OdGeVector3d& v) {
  if (!odDbAtOwnMarker(filer, marker)) return eBadDxfSequence;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      // Each component has its own group code, so a missing one keeps its previous value while the
      // others are still read.
      case 140: v.x = filer->readDouble(); break;
      case 141: v.y = filer->readDouble(); break;
      case 142: v.z = filer->readDouble(); break;
      default: break;
    }
  }
  return eOk;
}

}  // namespace

// Expands to the orientation accessors and the four filer methods for both oriented grips. In DWG
// the three doubles simply follow the base grip's data; in DXF they come after the class's own
// marker.
ODDYN_ORIENTED_GRIPS(ODDYN_ORIENTED_GRIP_FILING)
#undef ODDYN_ORIENTED_GRIP_FILING
