/*
 * Keeps the vertex list of a heavy polyline usable through loading, closing and auditing.
 * openVertices() is the common way to the vertices, and the audit runs over its result. Derived
 * classes supply vertexClass(), which decides what the list accepts. The audit compares each
 * vertex with the polyline itself, so the polyline's own layer, linetype and colour count as the
 * right ones.
 */
#include "entities/polylines/OdDbHeavyPolylineImpl.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "entities/blocks/OdDbSequenceEnd.h"
#include "runtime/errors/OdError.h"

// Hands out this same object as a writable pointer from a const method, so callers can change the
// polyline through it.
OdDbObjectImpl* OdPolylineBaseImpl::ownerImplementation() const {
  return const_cast<OdDbObjectImpl*>(static_cast<const OdDbObjectImpl*>(this));
}

// Compares the class descriptors themselves, so a class derived from the vertex class is refused,
// as is everything when vertexClass() is null.
bool OdPolylineBaseImpl::acceptsSubEntityClass(const OdRxClass* cls) const {
  const OdRxClass* vertex = vertexClass();
  return cls && vertex && cls == vertex;
}

void OdPolylineBaseImpl::childModifiedImpl(OdDbObject* object, const OdDbObject* subObject) {
  subObjectModifiedNotice(object, subObject);
}

void OdPolylineBaseImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDb2dEntityImpl::upgradeAfterLoad(object, format, version);
  bindSequenceEnd();
}

// In DXF the vertices follow the polyline as records of their own, and this name tells which ones
// belong to it.
OdResult OdPolylineBaseImpl::readFollowingRecords(OdDbEntity* polyline, OdDbDxfFiler* filer) {
  return readFollowingDxfRecords(polyline, filer, OD_T("VERTEX"));
}

std::vector<OdDbObjectPtr> OdPolylineBaseImpl::openVertices() const {
  std::vector<OdDbObjectPtr> vertices;
  OdDbObjectIteratorPtr it = createEntityIterator(true, true);
  for (; !it->isAtEnd(); it->stepOnce(true, true)) {
    OdDbObjectPtr vertex = it->openCurrent(OdDb::kForRead);
    // A vertex that does not open is left out, so the result can be shorter than the list and its
    // indexes need not match list positions.
    if (!vertex.isNull()) vertices.push_back(vertex);
  }
  return vertices;
}

void OdPolylineBaseImpl::closeVertexList(const OdDbEntity* polyline) {
  OdDbDatabase* db = polyline->residentDatabase();
  // Only a changed polyline that lives in a database gets a sequence end here. During loading
  // nothing is made, as the records being read may still bring one.
  if (polyline->ownId().isNull() || !db || db->isBeingLoaded() || !polyline->isNewOrChanged()) return;
  try {
    createSequenceEndIfMissing();
  } catch (const OdError&) {
    // Without the sequence end class the vertices stay without one.
  }
}

void OdPolylineBaseImpl::auditVertices(OdDbEntity* polyline, OdDbAuditInfo* auditInfo) {
  if (!auditInfo) return;
  auditSubEntities(auditInfo);
  // Repairs need both a fixing audit and a polyline open for writing; otherwise the differences
  // are only reported.
  const bool fixing = auditInfo->isFixing() && polyline->isOpenForWrite();
  int errors = 0;
  auto report = [&](const OdDbObject* object, const OdString& value, const OdString& fix) {
    // Counts differences, not vertices: one vertex with a wrong layer and a wrong colour adds 2.
    ++errors;
    auditInfo->reportObjectError(object, value, OdString(OD_T("Should match to owner")), fix);
  };
  for (const OdDbObjectPtr& object : openVertices()) {
    // The list of a damaged file may hold an object of another class: the list audit reports it.
    OdDbEntity* vertex = dynamic_cast<OdDbEntity*>(object.get());
    if (!vertex) continue;
    OdString value, fix;
    if (vertex->fetchLayerId() != polyline->fetchLayerId()) {
      // The texts are built before the repair because they quote the vertex's old layer.
      value.printFormatted(OD_T("Layer %ls doesn't match to owner"), vertex->fetchLayerName().c_str());
      fix.printFormatted(OD_T("Set to default Layer \"%ls\""), polyline->fetchLayerName().c_str());
      report(vertex, value, fix);
      if (fixing) {
        // The vertices were opened for reading, so each must be upgraded before its setter runs.
        object->upgradeToWrite();
        vertex->setLayerById(polyline->fetchLayerId(), false);
      }
    }
    if (vertex->fetchLinetypeId() != polyline->fetchLinetypeId()) {
      value.printFormatted(OD_T("LineType %ls doesn't match to owner"), vertex->fetchLinetypeName().c_str());
      fix.printFormatted(OD_T("Set to default LineType \"%ls\""), polyline->fetchLinetypeName().c_str());
      report(vertex, value, fix);
      if (fixing) {
        object->upgradeToWrite();
        vertex->setLinetypeById(polyline->fetchLinetypeId(), false);
      }
    }
    // A true colour and the index nearest to it are two colours.
    if (vertex->fetchColor().rawValue() != polyline->fetchColor().rawValue()) {
      // The texts show colour indexes while the test compares raw values, so both can name the
      // same number.
      value.printFormatted(OD_T("Color %d doesn't match to owner"), static_cast<int>(vertex->fetchColorIndex()));
      fix.printFormatted(OD_T("Set to %d"), static_cast<int>(polyline->fetchColorIndex()));
      report(vertex, value, fix);
      if (fixing) {
        object->upgradeToWrite();
        vertex->setColorFrom(polyline->fetchColor(), false);
      }
    }
  }
  // A type of 7, for example, is reported and set to 0 when fixing. m_flags stays as it is, and
  // the 3D polyline's isSplineFit() then answers false even with flag 4 set.
  if (m_curveType != 0 && m_curveType != 5 && m_curveType != 6 && m_curveType != 8) {
    ++errors;
    OdString value, validation, fix;
    value.printFormatted(OD_T("Curves and smooth surface type (%d)"), static_cast<int>(m_curveType));
    validation.printFormatted(OD_T("Not %d, %d, %d, or %d"), 0, 5, 6, 8);
    fix.printFormatted(OD_T("Set to %d"), 0);
    auditInfo->reportObjectError(polyline, value, validation, fix);
    if (fixing) m_curveType = 0;
  }
  auditInfo->countFoundErrors(errors);
  // Each difference counted above has its repair under the same condition, so the found and fixed
  // totals agree.
  if (fixing) auditInfo->countFixedErrors(errors);
}
