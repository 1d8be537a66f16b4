// Conversions between the lightweight polyline and the 2D polyline: from a 2D polyline on request
// or on load, and back into a 2D polyline when a file version without lightweight polylines is saved.

#include <cmath>
#include <new>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/filers/OdDbDwgVersion.h"
#include "entities/polylines/OdDb2dPolylineImpl.h"
#include "entities/polylines/OdDbPolylineImpl.h"
#include "entities/polylines/OdDbPolylineVertexCache.h"
#include "entities/polylines/OdDbVertex.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"

namespace {
// Widths that differ by no more than this count as equal, and bulges no larger than this count as
// zero, when the conversion decides which optional lists it can drop.
constexpr double kListTolerance = 1e-10;

// True when some vertex may carry an extension dictionary. A vertex in memory that is closed and has
// no overrule is looked at in place: opening it for read and closing it again would change nothing
// (every vertex of a loaded polyline is asked). Any other vertex counts as one that may.
bool mayHoldVertexDictionary(const OdEntityContainer& vertices) {
  for (OdDbObjectIteratorPtr it = vertices.createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce(true, true)) {
    const OdDbIdStub* stub = it->currentId().stub();
    const OdDbObject* vertex = stub ? stub->residentObjectForLook() : nullptr;
    // A vertex that is not resident cannot be judged without loading it, so the answer errs
    // towards true. That costs the caller a pass over the vertices, while a wrong false would lose
    // identifiers.
    if (!vertex) return true;
    const OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(vertex);
    if (impl->flagSet(OdDbObjectImpl::kOpen) || impl->m_id.isNull()) return true;
    const OdDbObjectId dictionary = impl->extensionDictionaryMemberId();
    // An erased or missing dictionary holds nothing to restore and does not count.
    if (!dictionary.isNull() && !dictionary.isErasedOrMissing()) return true;
  }
  return false;
}

}  // namespace

OdResult OdDbPolyline::convertFrom2dPolyline(OdDbEntity* source, bool transferId) {
  requireWritable();
  // Checked before anything is changed: an object that already has a place in the database cannot
  // take over another one.
  if (transferId && !ownId().isNull()) return eAlreadyInDatabase;
  OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(source);
  if (polyline.isNull()) return eIllegalEntityType;
  const int kind = polyline->polyKind();
  // Curve-fit vertices still form a chain of lines and arcs, which bulges can express; the other
  // kinds are refused.
  if (kind != OdDb2dPolyline::kSimplePoly && kind != OdDb2dPolyline::kFitCurvePoly) return eNotApplicable;
  const OdResult result = OdDbPolylineImpl::getImpl(this)->convertFrom2dPolyline(this, polyline.get(), false);
  if (result != eOk) return result;
  // Runs last, after the vertices have been taken over, so a refused conversion leaves the source
  // in its place.
  if (transferId) source->transferIdentityTo(this, true, true);
  return eOk;
}

// Gathers the vertices in local lists and stores them once the whole walk has succeeded, so a
// refusal at a later vertex leaves the present lists alone. The optional lists are then dropped
// where they would hold nothing but defaults.
OdResult OdDbPolylineImpl::convertFrom2dPolyline(OdDbPolyline* self, const OdDb2dPolyline* source, bool acceptXData) {
  const OdDb2dPolylineImpl* from = OdDb2dPolylineImpl::getImpl(source);
  self->adoptPropertiesOf(source, true);
  m_closed = (from->m_flags & 0x01) != 0;
  m_plinegen = (from->m_flags & 0x80) != 0;
  m_elevation = from->m_elevation;
  m_thickness = from->m_thickness;
  m_normal = from->m_normal;
  try {
    OdArray<OdGeFlatPoint> points;
    OdArray<double> bulges;
    OdArray<OdInt32> ids;
    OdArray<OdDbPolylineWidths> widths;
    bool anyBulge = false, anyId = false, uniform = true;
    for (const OdDbObjectPtr& object : from->openVertices()) {
      OdDb2dVertexPtr vertex = OdDb2dVertexPtr::cast(object.get());
      if (vertex.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDb2dVertex::desc());
      if (vertex->vertexType() == OdDb2dVertex::kControlVertex) continue;
      // The lightweight polyline has no place for extended data on a vertex, so converting would
      // lose it.
      if (!acceptXData && !vertex->xDataFor(OdString()).isNull()) return eNotApplicable;
      const OdGePoint3d p = vertex->fetchPosition();
      const OdDbPolylineWidths w{vertex->fetchStartWidth(), vertex->fetchEndWidth()};
      if (std::fabs(w.start - w.end) > kListTolerance) uniform = false;
      // Together with the test above this means one width everywhere. Pairs (2, 2), (2, 2) are
      // uniform; (2, 2), (2, 3) fail the first test, and (2, 2), (3, 3) fail this one.
      if (!widths.isEmpty() && std::fabs(w.start - widths[0].start) > kListTolerance) uniform = false;
      // The z of the vertex is dropped, since height comes from the elevation taken over above.
      points.push_back(OdGeFlatPoint(p.x, p.y));
      bulges.push_back(vertex->fetchBulge());
      ids.push_back(vertex->fetchVertexIdentifier());
      widths.push_back(w);
      anyBulge = anyBulge || std::fabs(bulges.last()) > kListTolerance;
      anyId = anyId || ids.last() != 0;
    }
    if (uniform) {
      // Uniform widths of 2 become the constant width 2 and an empty list, which widthsAt reads
      // back as the same pairs. Without any vertices the present constant width stays.
      m_constantWidth = widths.isEmpty() ? m_constantWidth : widths[0].start;
      widths.clear();
    }
    if (!anyBulge) bulges.clear();
    if (!anyId) ids.clear();
    m_points = points;
    m_bulges = bulges;
    m_ids = ids;
    m_widths = widths;
    padToTwoVertices();
  } catch (const std::bad_alloc&) {
    // Callers meet a failed allocation as the library's own error type.
    throw OdError(eOutOfMemory);
  }
  return eOk;
}

// For versions up to AC1012 the polyline is replaced in the database by a 2D polyline with the
// same vertices. Later versions up to R2007 keep the object and have its vertex identifiers
// parked, and newer ones need nothing beyond the base step.
void OdDbPolylineImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::downgradeForSave(object, format, version);
  if (version > OdDb::kDwgVersionAC1012) {
    if (version <= OdDb::kDwgVersionR2007) parkIdentifiers(object);
    return;
  }
  // The replacement works by handing over the database identity, so an object without one is left
  // as it is.
  if (m_id.isNull()) return;
  OdDbPolyline* self = static_cast<OdDbPolyline*>(object);
  OdDb2dPolylinePtr polyline = OdDb2dPolyline::createObject();
  polyline->adoptPropertiesOf(self, true);
  polyline->assignPolyKind(OdDb2dPolyline::kSimplePoly);
  if (m_closed)
    polyline->setPolylineClosed();
  else
    polyline->clearClosed();
  if (m_plinegen)
    polyline->setLinetypeGeneration();
  else
    polyline->clearLinetypeGeneration();
  bool anyWidth = false;
  // A single nonzero vertex width keeps the constant width from becoming the default of the 2D
  // polyline. With a constant width of 2 and an empty list, the defaults become 2 and the vertices
  // below get (2, 2) as well.
  for (const OdDbPolylineWidths& w : m_widths) anyWidth = anyWidth || w.start != 0.0 || w.end != 0.0;
  if (!anyWidth) {
    polyline->assignDefaultStartWidth(m_constantWidth);
    polyline->assignDefaultEndWidth(m_constantWidth);
  }
  polyline->assignThickness(m_thickness);
  polyline->assignNormal(m_normal);
  polyline->assignElevation(m_elevation);
  // Copied before the hand-over: this object leaves the database with it.
  const OdArray<OdGeFlatPoint> points = m_points;
  const OdArray<double> bulges = m_bulges;
  const OdArray<OdInt32> ids = m_ids;
  OdArray<OdDbPolylineWidths> widths;
  // Expanded to one pair per vertex, with the constant width filled in, so the loop below can
  // index it without a length check. The bulges and identifiers stay short and are checked there.
  for (OdUInt32 i = 0; i < points.size(); ++i) widths.push_back(widthsAt(i));
  const OdInt16 color = self->fetchColorIndex();
  const OdDbObjectId layer = self->fetchLayerId();
  const OdDbObjectId linetype = self->fetchLinetypeId();
  // Done before the vertices are appended, so that they join a polyline which already has its
  // place in the database.
  object->transferIdentityTo(polyline.get(), true, true);
  for (OdUInt32 i = 0; i < points.size(); ++i) {
    OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
    vertex->setColorIndexValue(static_cast<OdUInt16>(color), false);
    // The height is carried by the elevation of the polyline, so z stays 0.
    vertex->assignPosition(OdGePoint3d(points[i].x, points[i].y, 0.0));
    vertex->assignStartWidth(widths[i].start);
    vertex->assignEndWidth(widths[i].end);
    vertex->assignBulge(i < bulges.size() ? bulges[i] : 0.0);
    vertex->clearTangentUsed();
    vertex->setLayerById(layer, false);
    vertex->setLinetypeById(linetype, false);
    vertex->assignVertexIdentifier(i < ids.size() ? ids[i] : 0);
    polyline->appendVertexEntity(vertex.get());
  }
  // A DXF file reads the vertex records up to the sequence end: without one the records after the
  // polyline would be taken for its vertices.
  OdDb2dPolylineImpl::getImpl(polyline.get())->createSequenceEndIfMissing();
}

// -------------------------------------------------------------------------------------------------
// The 2D polyline around loading and saving.

void OdDb2dPolylineImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdPolylineBaseImpl::upgradeAfterLoad(object, format, version);
  OdDb2dPolyline* self = static_cast<OdDb2dPolyline*>(object);
  // Opening all vertices is costly on a large drawing, so the pass is skipped when a look in place
  // shows that no vertex has a dictionary. A polyline without an id goes through the pass without
  // that look.
  if (version <= OdDb::kDwgVersionR2007 && (m_id.isNull() || mayHoldVertexDictionary(*this))) {
    for (const OdDbObjectPtr& vertex : openVertices()) {
      if (vertex->extensionDictionaryId().isNull()) continue;
      OdDb2dVertexPtr v = OdDb2dVertexPtr::cast(vertex.get());
      if (v.isNull()) continue;
      // openVertices opens for read, and restoring the identifier changes the vertex.
      vertex->upgradeToWrite();
      odDbRestoreVertexIdentifier(v.get());
    }
  }
  OdDbHostAppServices* host = m_pDatabase ? m_pDatabase->appServices() : nullptr;
  if (!host || m_id.isNull()) return;
  // PLINETYPE 2 asks for old polylines to be converted when a drawing is opened; other values
  // leave them as they are.
  if (version <= OdDb::kDwgVersionR14 && host->getPLINETYPE() == 2) {
    OdDbPolylinePtr lightweight = OdDbPolyline::createObject();
    // A refusal, for instance for a spline polyline or a vertex with extended data, falls through,
    // and the 2D polyline stays in use.
    if (lightweight->convertFrom2dPolyline(self, true) == eOk) {
      // The replacement stands in the database as loaded and closed.
      OdDbObjectImpl::getImpl(lightweight.get())->setFlags(kNewObjectFlags, false);
      // The lightweight polyline now holds the vertex data itself, so the old vertex records and
      // the sequence end are erased; otherwise they would remain in the database without a
      // polyline that uses them.
      for (OdDbObjectIteratorPtr it = createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce(true, true)) {
        OdDbObjectPtr vertex = it->openCurrent(OdDb::kForWrite);
        if (!vertex.isNull()) vertex->setErasedState(true);
      }
      OdDbObjectPtr end = m_sequenceEndId.fetchObject(OdDb::kForWrite);
      if (!end.isNull()) end->setErasedState(true);
      return;
    }
  }
  // Reached just by polylines that stay 2D, since a converted one has returned above.
  if (host->getPLINECACHE()) OdDb2dPolylineCache::build(self);
}

void OdDb2dPolylineImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdPolylineBaseImpl::downgradeForSave(object, format, version);
  // Parking applies from AC1010 to R2007 and when round-trip saving is on. It is the counterpart
  // of the restoring step in upgradeAfterLoad.
  if (version < OdDb::kDwgVersionAC1010 || version > OdDb::kDwgVersionR2007 || !odDbSaveRoundTripOn(object)) return;
  for (const OdDbObjectPtr& vertex : openVertices()) {
    OdDb2dVertexPtr v = OdDb2dVertexPtr::cast(vertex.get());
    // An identifier of 0 is the default, so nothing is lost by not parking it, and the vertex need
    // not be opened for write.
    if (v.isNull() || v->fetchVertexIdentifier() == 0) continue;
    vertex->upgradeToWrite();
    odDbParkVertexIdentifier(v.get());
  }
}

// The change goes through the cache helper, which receives the base class's step as a callable and
// the cache by way of m_cache.
void OdDb2dPolylineImpl::childModifiedImpl(OdDbObject* object, const OdDbObject* subObject) {
  odDbPassVertexChange<OdDb2dVertex, OdDb2dPolyline>(m_cache, object, subObject,
                                                     [&] { OdPolylineBaseImpl::childModifiedImpl(object, subObject); });
}

OdDb2dPolylineImpl::~OdDb2dPolylineImpl() {
  // The cache is reference counted, so this gives up one reference instead of deleting it. The
  // pointer is null when no cache was built.
  if (m_cache) m_cache->releaseReference();
}
