/*
 * Files a graph node that has a single link, named DeltaX, to a value of another node. Both
 * formats save the link after the base expression's data: DWG as a node id and then a name, DXF
 * under a marker with tagged codes. The constructor creates that link, and the filer methods rely
 * on it being there.
 */
#include "dynblocks/elements/OdDbBlockGripExpr.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"

// The proxy node in the next definition uses the plain OdDbEvalExprImpl, so it has no link data of
// its own.
ODDB_DEFINE_MEMBERS(OdDbBlockGripExpr, OdDbBlockGripExprImpl, OdDbEvalExpr, OdDbEvalExpr)
ODDB_DEFINE_MEMBERS(OdDbDynamicBlockProxyNode, OdDbEvalExprImpl, OdDbEvalExpr, OdDbEvalExpr)

namespace {

const OdChar* const kGripExprMarker = OD_T("AcDbBlockGripExpr");
const OdDbConnectionPointSpec kGripExprLinks[] = {{OD_T("DeltaX"), 40}};

OdDbBlockGripExprImpl* gripExprImpl(const OdDbBlockGripExpr* expr) {
  return static_cast<OdDbBlockGripExprImpl*>(OdDbObjectImpl::getImpl(expr));
}

}  // namespace

// The count must match the length of kGripExprLinks. The DWG methods index points()[0] without a
// check, so there must be at least one entry.
OdDbBlockGripExprImpl::OdDbBlockGripExprImpl() : m_links(kGripExprLinks, 1) {}

// Returns the Impl's own links by reference, so changes made through it are changes to this node.
OdDbConnectionPoints& OdDbBlockGripExpr::links() { return gripExprImpl(this)->m_links; }

OdResult OdDbBlockGripExpr::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbEvalExpr::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbConnectionPoint& point = gripExprImpl(this)->m_links.points()[0];
  // The id comes before the name, in the order writeDwgFields writes them.
  point.linkedNodeId = filer->readInt32();
  point.linkedName = filer->readString();
  return eOk;
}

void OdDbBlockGripExpr::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEvalExpr::writeDwgFields(filer);
  const OdDbConnectionPoint& point = gripExprImpl(this)->m_links.points()[0];
  filer->writeInt32(point.linkedNodeId);
  filer->writeString(point.linkedName);
}

OdResult OdDbBlockGripExpr::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbEvalExpr::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kGripExprMarker))) return eBadDxfSequence;
  // Codes 91 and 300 must stay the same as in writeDxfFields.
  gripExprImpl(this)->m_links.readDxfLinks(filer, 91, 300);
  return eOk;
}

void OdDbBlockGripExpr::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEvalExpr::writeDxfFields(filer);
  filer->writeString(100, OdString(kGripExprMarker));
  gripExprImpl(this)->m_links.writeDxfLinks(filer, 91, 300);
}
