/*
 * Swaps the vertex objects of 2D and 3D polylines for compact arrays and rebuilds a vertex when
 * its id is asked for one. buildCache walks the vertices, appends their data and has unload put a
 * resolver into the id; the resolver's queryInterface later finds the polyline through the id's
 * owner and has makeVertex fill a new object. The shared state is the polyline's m_cache: it must
 * be set before the first unload and stay set until resolveAll has run. A vertex's place in the
 * container is its index in the arrays, so building, updating and resolving all count in the same
 * order.
 */
#include "entities/polylines/OdDbPolylineVertexCache.h"

#include <cmath>

#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "entities/polylines/OdDb2dPolylineImpl.h"
#include "entities/polylines/OdDb3dPolylineImpl.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbVertex.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

constexpr double kZeroTolerance = 1e-10;

// The arrays have no place for extended data or an extension dictionary, so a vertex with either
// stays loaded. It still gets its entry in the arrays, which keeps the indices in step.
bool keepsObject(const OdDbObject* vertex) {
  return !vertex->xDataFor(OdString()).isNull() || !vertex->extensionDictionaryId().isNull();
}

// The polyline a resolver's vertex belongs to, opened for read; one that is open already (for
// write while its cache is dropped) is taken as it is.
template <class Polyline>
OdSmartPtr<Polyline> ownerOf(const OdDbIdStub* stub) {
  const OdDbObjectId ownerId = stub ? stub->ownerId() : OdDbObjectId();
  const OdDbIdStub* owner = ownerId.stub();
  OdRxObject* held =
      owner && !owner->flagSet(OdDbIdStub::kPlaceholder | OdDbIdStub::kPendingLoad) ? owner->object() : nullptr;
  if (!held) throw OdError(eNullObjectId);
  OdSmartPtr<Polyline> polyline = OdSmartPtr<Polyline>::cast(held);
  if (polyline.isNull()) throw OdError_NotThatKindOfClass(held->classDescriptor(), Polyline::desc());
  if (OdDbObjectImpl::getImpl(polyline.get())->openMode() != OdDb::kNotOpen) return polyline;
  polyline = nullptr;
  return OdSmartPtr<Polyline>::cast(ownerId.fetchObjectOrThrow(OdDb::kForRead).get());
}

// Binds a rebuilt vertex to its id as a loaded, closed object; one reference for the caller.
OdDbObject* bindRebuilt(OdDbIdStub* stub, OdDbObject* vertex) {
  // The vertex comes fresh from createObject, hence the new-object flags to clear; kPlaceholder
  // was set by unload. The added reference belongs to the caller, and queryInterface gives it back
  // once it has its answer.
  OdDbObjectImpl::getImpl(vertex)->setFlags(OdDbObjectImpl::kNewObjectFlags, false);
  stub->setFlags(OdDbIdStub::kPlaceholder, false);
  stub->bindObject(vertex);
  vertex->addReference();
  return vertex;
}

// Stands for one unloaded vertex in its id until the vertex is asked for.
template <class Polyline, class Cache>
class OdCacheResolver : public OdRxObject {
 public:
  OdCacheResolver(OdDbIdStub* stub, OdUInt32 index) : m_stub(stub), m_index(index) {}

  // A request for a class outside the database objects, or for none, is answered as the resolver
  // itself and rebuilds nothing. Otherwise the vertex is made, bound to the id in place of the
  // resolver and then asked for the class, so the next open meets the vertex directly.
  OdRxObject* queryInterface(const OdRxClass* asked) const override {
    if (!asked || !OdDbObject::desc() || !asked->isDerivedFromClass(OdDbObject::desc()))
      return OdRxObject::queryInterface(asked);
    // Binding the vertex releases the stub's reference to this resolver.
    OdRxObjectPtr keep(const_cast<OdCacheResolver*>(this));
    OdSmartPtr<Polyline> polyline = ownerOf<Polyline>(m_stub);
    const Cache* cache = cacheOf(polyline.get());
    // The resolver holds no vertex data of its own, so once m_cache is cleared it can rebuild
    // nothing and throws.
    if (!cache) throw OdError(eNotInitializedYet);
    auto vertex = cache->makeVertex(polyline.get(), m_index);
    OdDbObject* bound = bindRebuilt(m_stub, vertex.get());
    OdRxObject* answer = bound->queryInterface(asked);
    bound->releaseReference();
    return answer;
  }

  static const Cache* cacheOf(const Polyline* polyline);

 private:
  OdDbIdStub* m_stub;
  OdUInt32 m_index;
};

using OdPlineCacheResolver = OdCacheResolver<OdDb2dPolyline, OdDb2dPolylineCache>;

template <>
const OdDb2dPolylineCache* OdPlineCacheResolver::cacheOf(const OdDb2dPolyline* polyline) {
  return OdDb2dPolylineImpl::getImpl(polyline)->m_cache;
}

using Od3dPolylineCacheResolver = OdCacheResolver<OdDb3dPolyline, OdDb3dPolylineCache>;

template <>
const OdDb3dPolylineCache* Od3dPolylineCacheResolver::cacheOf(const OdDb3dPolyline* polyline) {
  return OdDb3dPolylineImpl::getImpl(polyline)->m_cache;
}

// Replaces the vertex object held by its id with a resolver of index i; the caller holds no
// reference to the vertex any more.
template <class Resolver>
void unload(const OdDbObjectId& vertexId, const OdDbObjectId& polylineId, OdUInt32 i) {
  OdDbIdStub* stub = vertexId.stub();
  // ownerOf starts from the owner kept in the stub, so that has to name this polyline before the
  // resolver is asked for anything.
  if (stub->ownerId() != polylineId) stub->setOwnerId(polylineId);
  OdSmartPtr<OdRxObject> resolver = OdRxObjectImpl<Resolver>::createObject(stub, i);
  stub->setFlags(OdDbIdStub::kPlaceholder);
  stub->replaceObjectReference(resolver.get());
}

// Opens every vertex once, which rebuilds those a resolver stands for.
void resolveAll(OdEntityContainer* container) {
  for (OdDbObjectIteratorPtr it = container->createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce(true, true))
    it->openCurrent(OdDb::kForRead);
}

// Index of the vertex in container order, or false.
bool indexOf(OdEntityContainer* container, const OdDbObjectId& id, OdUInt32& index) {
  // Walks with the same iterator arguments as buildCache, so the count reached here is the index
  // in the arrays. The search is linear and runs again for each vertex change passed on.
  if (!container->holdsIds()) return false;
  OdUInt32 i = 0;
  for (OdDbObjectIteratorPtr it = container->createEntityIterator(true, true); !it->isAtEnd();
       it->stepOnce(true, true), ++i) {
    if (it->currentId() == id) {
      index = i;
      return true;
    }
  }
  return false;
}

// Puts value at i of an optional array: started arrays take any value, others start (with
// defaults for every vertex) only for a value that needs them.
template <class T>
void assignOptional(OdArray<T>& list, OdUInt32 i, OdUInt32 count, const T& value, bool needed, const T& fill) {
  // An empty list means that the default holds for all vertices. With 4 vertices and a bulge of
  // 0.5 set at index 2, the list becomes 0, 0, 0.5, 0; setting that bulge back to 0 writes the
  // entry and leaves the list started.
  if (list.isEmpty()) {
    if (!needed) return;
    list.resize(count, fill);
  }
  if (i < list.size()) list[i] = value;
}

// Appends value as entry i: a late start fills the earlier entries with defaults.
template <class T>
void appendOptional(OdArray<T>& list, OdUInt32 i, const T& value, bool needed, const T& fill) {
  // Vertices arrive in order, so i is also the length a started list has. If vertex 3 is the first
  // with an identifier, say 7, the list becomes 0, 0, 0, 7; from then on each vertex has to
  // append, default or not.
  if (list.isEmpty()) {
    if (!needed) return;
    list.resize(i, fill);
  }
  list.push_back(value);
}

template <class Impl>
void dropCache(OdDbObject* polyline);

// Builds the cache of a resident polyline open for write; see the header.
template <class Polyline, class Impl, class Vertex, class Cache>
void buildCache(Polyline* polyline) {
  Impl* impl = Impl::getImpl(polyline);
  // Only a resident list of ids can stand in for its vertices.
  if (impl->m_id.isNull() || !impl->holdsIds() || impl->createEntityIterator(true, true)->isAtEnd()) return;
  // An earlier cache goes first, so that its vertices are real objects again before they are read.
  dropCache<Impl>(polyline);
  OdSmartPtr<Cache> cache = OdRxObjectImpl<Cache>::createObject();
  // The polyline gets the cache before the first vertex is unloaded, since the resolvers look for
  // it in m_cache, also when the build is given up halfway. m_cache is a bare pointer, so its
  // reference is added by hand here and released in dropCache.
  impl->m_cache = cache.get();
  cache->addReference();
  OdUInt32 count = 0, kept = 0;
  for (OdDbObjectIteratorPtr it = impl->createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce(true, true)) {
    const OdDbObjectId id = it->currentId();
    bool keep = false;
    {
      // The inner block ends both smart pointers before unload replaces the object, which requires
      // that nothing here refers to the vertex any more.
      OdDbObjectPtr object = it->openCurrent(OdDb::kForRead);
      OdSmartPtr<Vertex> vertex = OdSmartPtr<Vertex>::cast(object.get());
      if (vertex.isNull()) {
        // Anything else in the list is no vertex of the cache: the vertices unloaded so far come back.
        dropCache<Impl>(polyline);
        return;
      }
      if (count == 0) cache->start(vertex.get());
      cache->append(vertex.get(), count);
      keep = keepsObject(vertex.get());
    }
    if (keep)
      ++kept;
    else
      unload<OdCacheResolver<Polyline, Cache>>(id, impl->m_id, count);
    ++count;
  }
  // Halving in integers still means "more than half": of 5 vertices, 2 kept ones are accepted and
  // 3 are not; of 4 vertices, 2 are accepted and 3 are not.
  if ((count >> 1) < kept) {
    dropCache<Impl>(polyline);
    return;
  }
  polyline->addTransientReactor(cache.get());
}

// The vertices are rebuilt first, while m_cache still leads the resolvers to their data. The
// reference is released last and may end the cache's life; as openedForModifyNotice gets here from
// the cache itself, nothing on the way back may touch its members.
template <class Impl>
void dropCache(OdDbObject* polyline) {
  Impl* impl = static_cast<Impl*>(OdDbObjectImpl::getImpl(polyline));
  auto* cache = impl->m_cache;
  if (!cache) return;
  resolveAll(impl);
  polyline->removeTransientReactor(cache);
  impl->m_cache = nullptr;
  cache->releaseReference();
}

// The notice that the polyline is about to be changed: the cache goes.
template <class Polyline, class Impl>
void dropOnModify(const OdDbObjectReactor* cache, const OdDbObject* object) {
  OdSmartPtr<Polyline> polyline = OdSmartPtr<Polyline>::cast(const_cast<OdDbObject*>(object));
  if (!polyline.isNull() && Impl::getImpl(polyline.get())->m_cache == cache) dropCache<Impl>(polyline.get());
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// 2D.

void OdDb2dPolylineCache::append(const OdDb2dVertex* vertex, OdUInt32 i) {
  // Positions get an entry for each vertex; the other lists begin at the first value that differs
  // from the default. Bulges and tangents within 1e-10 of zero do not start a list, but are stored
  // as they are once it runs.
  const OdGePoint3d p = vertex->fetchPosition();
  m_positions.push_back(OdGeFlatPoint(p.x, p.y));
  const OdDbPolylineWidths w{vertex->fetchStartWidth(), vertex->fetchEndWidth()};
  const OdDbPolylineWidths common{m_commonWidth, m_commonWidth};
  appendOptional<OdUInt8>(m_flags, i, vertex->fetchFlags(), vertex->fetchFlags() != 0, 0);
  appendOptional(m_z, i, p.z, p.z != 0.0, 0.0);
  // With a common width of 0.5, vertices 0 and 1 at 0.5 / 0.5 leave the list empty; vertex 2 at
  // 0.5 / 0.8 starts it with two pairs of 0.5 and then its own.
  appendOptional(m_widths, i, w, w.start != m_commonWidth || w.end != m_commonWidth, common);
  appendOptional(m_bulges, i, vertex->fetchBulge(), std::fabs(vertex->fetchBulge()) > kZeroTolerance, 0.0);
  appendOptional(m_tangents, i, vertex->fetchTangent(), std::fabs(vertex->fetchTangent()) > kZeroTolerance, 0.0);
  appendOptional(m_ids, i, vertex->fetchVertexIdentifier(), vertex->fetchVertexIdentifier() != 0, 0);
}

// All vertices are in the cache by now, so a list that starts here is filled for all n of them,
// not just up to i. A bulge or tangent other than exactly 0 starts one.
void OdDb2dPolylineCache::assign(const OdDb2dVertex* vertex, OdUInt32 i) {
  const OdUInt32 n = m_positions.size();
  const OdGePoint3d p = vertex->fetchPosition();
  m_positions[i] = OdGeFlatPoint(p.x, p.y);
  const OdDbPolylineWidths w{vertex->fetchStartWidth(), vertex->fetchEndWidth()};
  const OdDbPolylineWidths common{m_commonWidth, m_commonWidth};
  assignOptional<OdUInt8>(m_flags, i, n, vertex->fetchFlags(), vertex->fetchFlags() != 0, 0);
  assignOptional(m_z, i, n, p.z, p.z != 0.0, 0.0);
  assignOptional(m_widths, i, n, w, w.start != m_commonWidth || w.end != m_commonWidth, common);
  assignOptional(m_bulges, i, n, vertex->fetchBulge(), vertex->fetchBulge() != 0.0, 0.0);
  assignOptional(m_tangents, i, n, vertex->fetchTangent(), vertex->fetchTangent() != 0.0, 0.0);
  assignOptional(m_ids, i, n, vertex->fetchVertexIdentifier(), vertex->fetchVertexIdentifier() != 0, 0);
}

// Has to run before the first append, which compares widths with this value.
void OdDb2dPolylineCache::start(const OdDb2dVertex* first) { m_commonWidth = first->fetchStartWidth(); }

void OdDb2dPolylineCache::build(OdDb2dPolyline* polyline) {
  buildCache<OdDb2dPolyline, OdDb2dPolylineImpl, OdDb2dVertex, OdDb2dPolylineCache>(polyline);
}
void OdDb2dPolylineCache::update(const OdDb2dPolyline* polyline, const OdDb2dVertex* vertex) {
  OdUInt32 i = 0;
  if (indexOf(OdDb2dPolylineImpl::getImpl(polyline), vertex->ownId(), i) && i < m_positions.size()) assign(vertex, i);
}
// The flag is up while odDbPassVertexChange forwards a vertex change whose entry is already
// updated; dropping the cache then would rebuild all vertices for nothing.
void OdDb2dPolylineCache::openedForModifyNotice(const OdDbObject* object) {
  if (!m_vertexNotice) dropOnModify<OdDb2dPolyline, OdDb2dPolylineImpl>(this, object);
}

// Opens no vertex. Heights and tangents are not passed on, as the target has one elevation for all
// points and no list of tangents.
void OdDb2dPolylineCache::fillLightweight(const OdDb2dPolyline* polyline, OdDbPolyline* lightweight) const {
  const OdDb2dPolylineImpl* from = OdDb2dPolylineImpl::getImpl(polyline);
  OdDbPolylineImpl* to = OdDbPolylineImpl::getImpl(lightweight);
  lightweight->adoptPropertiesOf(polyline, true);
  to->m_closed = (from->m_flags & 0x01) != 0;
  to->m_plinegen = (from->m_flags & 0x80) != 0;
  to->m_elevation = from->m_elevation;
  to->m_thickness = from->m_thickness;
  to->m_normal = from->m_normal;
  // Spline frame points are marked in the flags, so without a flags list there are none and the
  // arrays are taken whole.
  if (m_flags.isEmpty()) {
    to->m_points = m_positions;
    to->m_widths = m_widths;
    to->m_bulges = m_bulges;
    to->m_ids = m_ids;
  } else {
    to->m_points.clear();
    to->m_widths.clear();
    to->m_bulges.clear();
    to->m_ids.clear();
    for (OdUInt32 i = 0; i < m_positions.size(); ++i) {
      // A frame point is left out of all the lists at once, which keeps their indices aligned.
      // Flags of 0x10, 0x08, 0x08, 0x10 leave entries 1 and 2, which become 0 and 1.
      if (i < m_flags.size() && (m_flags[i] & 0x10)) continue;
      to->m_points.push_back(m_positions[i]);
      if (i < m_widths.size()) to->m_widths.push_back(m_widths[i]);
      if (i < m_bulges.size()) to->m_bulges.push_back(m_bulges[i]);
      if (i < m_ids.size()) to->m_ids.push_back(m_ids[i]);
    }
  }
  if (m_widths.isEmpty()) {
    to->m_constantWidth = m_commonWidth;
    // Widths still unset from a DXF record stand for the polyline's defaults.
    if (m_commonWidth < 0.0) {
      to->m_constantWidth = 0.0;
      // Counts the points kept above rather than the cached ones, so that widths and points have
      // the same length.
      for (OdUInt32 i = 0; i < to->m_points.size(); ++i)
        to->m_widths.push_back(OdDbPolylineWidths{from->m_startWidth, from->m_endWidth});
    }
  }
}

// The arrays hold no general entity properties, so the new vertex takes them from the polyline.
// Where no list was started for bulge, tangent or identifier, the vertex keeps the 0 it is created
// with.
OdDb2dVertexPtr OdDb2dPolylineCache::makeVertex(const OdDb2dPolyline* polyline, OdUInt32 i) const {
  if (i >= m_positions.size()) throw OdError_InvalidIndex();
  OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
  vertex->adoptPropertiesOf(polyline, true);
  vertex->assignPosition(OdGePoint3d(m_positions[i].x, m_positions[i].y, i < m_z.size() ? m_z[i] : 0.0));
  const OdDbPolylineWidths w = i < m_widths.size() ? m_widths[i] : OdDbPolylineWidths{m_commonWidth, m_commonWidth};
  vertex->assignStartWidth(w.start);
  vertex->assignEndWidth(w.end);
  if (i < m_bulges.size()) vertex->assignBulge(m_bulges[i]);
  if (i < m_tangents.size()) vertex->assignTangent(m_tangents[i]);
  if (i < m_ids.size()) vertex->assignVertexIdentifier(m_ids[i]);
  // Last: setting the tangent marks it used.
  vertex->assignFlags(i < m_flags.size() ? m_flags[i] : 0);
  return vertex;
}

// -------------------------------------------------------------------------------------------------
// 3D.

namespace {
// Flags every 3D vertex has; a vertex with no others needs no entry.
bool plainFlags(OdUInt8 flags) { return flags == 0 || flags == 0x20; }
}  // namespace

// buildCache calls this for both kinds of cache; 3D vertices have no width that could serve as a
// common value.
void OdDb3dPolylineCache::start(const OdDb3dPolylineVertex*) {}

void OdDb3dPolylineCache::append(const OdDb3dPolylineVertex* vertex, OdUInt32 i) {
  m_positions.push_back(vertex->fetchPosition());
  appendOptional<OdUInt8>(m_flags, i, vertex->fetchFlags(), !plainFlags(vertex->fetchFlags()), 0);
}

void OdDb3dPolylineCache::build(OdDb3dPolyline* polyline) {
  buildCache<OdDb3dPolyline, OdDb3dPolylineImpl, OdDb3dPolylineVertex, OdDb3dPolylineCache>(polyline);
}

void OdDb3dPolylineCache::update(const OdDb3dPolyline* polyline, const OdDb3dPolylineVertex* vertex) {
  OdUInt32 i = 0;
  if (!indexOf(OdDb3dPolylineImpl::getImpl(polyline), vertex->ownId(), i) || i >= m_positions.size()) return;
  m_positions[i] = vertex->fetchPosition();
  const OdUInt8 flags = vertex->fetchFlags();
  assignOptional<OdUInt8>(m_flags, i, m_positions.size(), plainFlags(flags) ? 0 : flags, !plainFlags(flags), 0);
}

void OdDb3dPolylineCache::openedForModifyNotice(const OdDbObject* object) {
  if (!m_vertexNotice) dropOnModify<OdDb3dPolyline, OdDb3dPolylineImpl>(this, object);
}

OdDb3dPolylineVertexPtr OdDb3dPolylineCache::makeVertex(const OdDb3dPolyline* polyline, OdUInt32 i) const {
  if (i >= m_positions.size()) throw OdError_InvalidIndex();
  OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
  vertex->adoptPropertiesOf(polyline, true);
  vertex->assignPosition(m_positions[i]);
  // With no flags list started the vertex gets 0x20, one of the two values that plainFlags keeps
  // out of the list.
  vertex->assignFlags(i < m_flags.size() ? m_flags[i] : 0x20);
  return vertex;
}
