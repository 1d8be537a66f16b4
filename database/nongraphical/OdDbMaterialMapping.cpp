// The material mapper record, its extended-data form and the entity's lazily read copy.
#include "database/nongraphical/OdDbMaterialMapping.h"

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

namespace {

constexpr int kAppNameCode = 1001;
constexpr int kInt16Code = 1070;
constexpr int kPointCode = 1011;
const OdChar* const kMapperApp = OD_T("ACAD_MATERIAL_MAPPER");
const OdChar* const kTilingApp = OD_T("ACAD_MATERIAL_MAPPER_2");

// Accepts null, so the end of a chain simply fails the test and callers need no check of their
// own.
bool hasCode(const OdResBuf* item, int code) { return item && item->typeCode() == code; }

// The tail is passed by reference and moves to the new item, so successive calls extend the chain
// while the caller's head stays at the start.
OdResBufPtr appendMappingItem(OdResBufPtr& tail, OdResBufPtr item) {
  tail->linkNext(item.get());
  tail = item;
  return item;
}

// The chain cut back to its application name, which removes the application's items when stored.
OdResBufPtr emptyChain(const OdChar* app) { return OdResBuf::newWithString(kAppNameCode, OdString(app)); }

}  // namespace

OdSmartPtr<OdDbMaterialMapping> OdDbMaterialMapping::createObject() {
  return OdRxObjectImpl<OdDbMaterialMapping>::createObject();
}

// Copies the mapping values and nothing else; the reference count belongs to each object and must
// not travel with them.
OdDbMaterialMapping& OdDbMaterialMapping::operator=(const OdDbMaterialMapping& other) {
  projection = other.projection;
  uTiling = other.uTiling;
  vTiling = other.vTiling;
  autoTransform = other.autoTransform;
  transform = other.transform;
  return *this;
}

// Expects three 16-bit integers and then four points, with or without the application name in
// front. Further integers before the points are skipped. A chain that runs short or has another
// type in a required place gives null, and no mapper is created until all values are read.
OdDbMaterialMappingPtr parseMaterialMapperXData(const OdResBuf* chain) {
  if (!chain) return OdDbMaterialMappingPtr();
  OdResBufPtr item = hasCode(chain, kAppNameCode) ? chain->next() : OdResBufPtr(const_cast<OdResBuf*>(chain));
  OdInt32 values[3];
  for (OdInt32& value : values) {
    if (!hasCode(item.get(), kInt16Code)) return OdDbMaterialMappingPtr();
    value = item->int16Value();
    item = item->next();
  }
  while (hasCode(item.get(), kInt16Code)) item = item->next();
  OdGePoint3d points[4];
  for (OdGePoint3d& point : points) {
    if (!hasCode(item.get(), kPointCode)) return OdDbMaterialMappingPtr();
    point = item->pointValue();
    item = item->next();
  }
  OdDbMaterialMappingPtr mapper = OdDbMaterialMapping::createObject();
  mapper->projection = values[0];
  // The main chain has one tiling value for both directions; applyMaterialMapperTiling can then
  // set them apart.
  mapper->uTiling = mapper->vTiling = values[1];
  mapper->autoTransform = values[2];
  // The last three points are axis tips, not directions. An origin of (1,0,0) and a second point
  // of (3,0,0) give the x axis (2,0,0).
  mapper->transform.setFromAxes(points[0], points[1] - points[0], points[2] - points[0], points[3] - points[0]);
  return mapper;
}

void applyMaterialMapperTiling(OdDbMaterialMapping& mapper, const OdResBuf* chain) {
  if (!chain) return;
  OdResBufPtr first = hasCode(chain, kAppNameCode) ? chain->next() : OdResBufPtr(const_cast<OdResBuf*>(chain));
  if (!hasCode(first.get(), kInt16Code)) return;
  OdResBufPtr second = first->next();
  // Both values are checked before either is assigned, so half a pair leaves the mapper as it was.
  if (!hasCode(second.get(), kInt16Code)) return;
  mapper.uTiling = first->int16Value();
  mapper.vTiling = second->int16Value();
}

// The order of items must match what parseMaterialMapperXData reads. Only uTiling fits in this
// chain; a differing vTiling needs the second application's chain.
OdResBufPtr buildMaterialMapperXData(const OdDbMaterialMapping& mapper) {
  OdResBufPtr head = emptyChain(kMapperApp);
  OdResBufPtr tail = head;
  appendMappingItem(tail, OdResBuf::newWithInt16(kInt16Code, static_cast<OdInt16>(mapper.projection)));
  appendMappingItem(tail, OdResBuf::newWithInt16(kInt16Code, static_cast<OdInt16>(mapper.uTiling)));
  appendMappingItem(tail, OdResBuf::newWithInt16(kInt16Code, static_cast<OdInt16>(mapper.autoTransform)));
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  mapper.transform.getAxes(origin, x, y, z);
  appendMappingItem(tail, OdResBuf::newWithPoint3d(kPointCode, origin));
  // The axis is stored as a point, origin plus vector, which the parser undoes by subtracting the
  // origin.
  appendMappingItem(tail, OdResBuf::newWithPoint3d(kPointCode, origin + x));
  appendMappingItem(tail, OdResBuf::newWithPoint3d(kPointCode, origin + y));
  appendMappingItem(tail, OdResBuf::newWithPoint3d(kPointCode, origin + z));
  return head;
}

OdResBufPtr buildMaterialMapperTilingXData(const OdDbMaterialMapping& mapper) {
  // Equal tilings are already covered by the main chain, so null tells the caller there is nothing
  // to add.
  if (mapper.uTiling == mapper.vTiling) return OdResBufPtr();
  OdResBufPtr head = emptyChain(kTilingApp);
  OdResBufPtr tail = head;
  appendMappingItem(tail, OdResBuf::newWithInt16(kInt16Code, static_cast<OdInt16>(mapper.uTiling)));
  appendMappingItem(tail, OdResBuf::newWithInt16(kInt16Code, static_cast<OdInt16>(mapper.vTiling)));
  return head;
}

// ---------------------------------------------------------------------------------------------------
// The entity's copy.

const OdDbMaterialMapping* OdDbEntityImpl::readMaterialMapper(const OdDbEntity*) {
  // Reads afresh and replaces the cached mapper, so pointers returned earlier should not be kept
  // across this call.
  OdDbMaterialMappingPtr parsed = parseMaterialMapperXData(xDataForApp(OdString(kMapperApp), 0).get());
  if (m_mapper) m_mapper->releaseReference();
  m_mapper = nullptr;
  if (!parsed.isNull()) {
    applyMaterialMapperTiling(*parsed, xDataForApp(OdString(kTilingApp), 0).get());
    m_mapper = parsed.get();
    // The member is a plain pointer, so it needs its own reference; the smart pointer gives up its
    // one on return.
    m_mapper->addReference();
  }
  // Set even when no mapper was found, so that a null result also counts as loaded.
  m_displayFlags = static_cast<OdUInt8>(m_displayFlags | kMapperLoaded);
  return m_mapper;
}

// Updates the cached mapper and the stored chains together. A null mapper drops the cache and
// empties whichever chains exist.
OdResult OdDbEntityImpl::setMaterialMapper(OdDbEntity*, const OdDbMaterialMapping* mapper) {
  // The present chains are fetched first because they show whether there is old data to clear.
  OdResBufPtr mapperChain = xDataForApp(OdString(kMapperApp), 0);
  OdResBufPtr tilingChain = xDataForApp(OdString(kTilingApp), 0);
  if (mapper) {
    if (!m_mapper) {
      OdDbMaterialMappingPtr fresh = OdDbMaterialMapping::createObject();
      m_mapper = fresh.get();
      m_mapper->addReference();
    }
    // The caller may pass the cached mapper itself after editing it; then the copy is needless but
    // the chains are still rebuilt.
    if (m_mapper != mapper) *m_mapper = *mapper;
    OdXDataLookups::registerApp(m_pDatabase, OdString(kMapperApp));
    mapperChain = buildMaterialMapperXData(*m_mapper);
    if (m_mapper->uTiling != m_mapper->vTiling) {
      OdXDataLookups::registerApp(m_pDatabase, OdString(kTilingApp));
      tilingChain = buildMaterialMapperTilingXData(*m_mapper);
    } else if (!tilingChain.isNull()) {
      // Clears a pair left from an earlier setting. If 1 and 2 were stored and both are now 1, the
      // old chain would bring back 2 for vTiling at the next read.
      tilingChain = emptyChain(kTilingApp);
    }
  } else {
    if (m_mapper) m_mapper->releaseReference();
    m_mapper = nullptr;
    if (!mapperChain.isNull()) mapperChain = emptyChain(kMapperApp);
    if (!tilingChain.isNull()) tilingChain = emptyChain(kTilingApp);
  }
  // A chain still null here was neither stored before nor needed now, so nothing is written for
  // it.
  if (!mapperChain.isNull()) storeXData(mapperChain.get(), 0x4000, false);
  if (!tilingChain.isNull()) storeXData(tilingChain.get(), 0x4000, false);
  m_displayFlags = static_cast<OdUInt8>(m_displayFlags | kMapperLoaded);
  return eOk;
}
