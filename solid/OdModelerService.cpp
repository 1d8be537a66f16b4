#include "solid/OdModelerService.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/ThreadId.h"
#include "runtime/threads/ThreadsCounter.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"

namespace {

std::atomic<OdInt32> g_modelerReady{0};
std::mutex g_modelerInitLock;

constexpr char kSabMark[] = "ACIS BinaryFile";
constexpr char kNewSabMark[] = "ASM BinaryFile4";

OdRxObjectPtr newDummy() { return OdRxObjectImpl<OdDummyModelerGeometry>::createObject(); }
OdRxObjectPtr newOnDemand() { return OdRxObjectImpl<OdModelerGeometryOnDemand>::createObject(); }

// Copies what is left of the stream, refusing more than a model may hold.
void copyRest(OdStreamBuf* from, OdStreamBuf* to) {
  const OdUInt64 at = from->currentPosition();
  const OdUInt64 length = from->streamLength();
  if (length <= at) return;
  if (length - at > kMaxModelBytes) throw OdError(eOutOfMemory);
  OdUInt8 buffer[4096];
  OdUInt64 left = length - at;
  while (left > 0) {
    const OdUInt32 n = static_cast<OdUInt32>(left < sizeof buffer ? left : sizeof buffer);
    from->readBytes(buffer, n);
    to->writeBytes(buffer, n);
    left -= n;
  }
}

}  // namespace

OdRxClass* findModelerCreatorClass() {
  OdRxDictionaryPtr services = serviceDictionary();
  if (services.isNull()) return nullptr;
  OdRxObjectPtr entry = services->itemByKey(OdString(kModelerCreatorService));
  if (entry.isNull()) return nullptr;
  OdRxClass* found = OdSmartPtr<OdRxClass>::cast(entry).heldObject();
  if (!found) throw OdError_NotThatKindOfClass(entry->classDescriptor(), OdRxClass::desc());
  return found;
}

OdRxClass* findModelerToolsClass() {
  OdRxDictionaryPtr services = serviceDictionary();
  if (services.isNull()) return nullptr;
  OdRxObjectPtr entry = services->itemByKey(OdString(kModelerToolsService));
  if (entry.isNull()) return nullptr;
  OdRxClass* found = OdSmartPtr<OdRxClass>::cast(entry).heldObject();
  if (!found) throw OdError_NotThatKindOfClass(entry->classDescriptor(), OdRxClass::desc());
  return found;
}

OdRxModulePtr loadModelerModule() {
  OdRxDynamicLinker* linker = dynamicLinker();
  if (!linker) return OdRxModulePtr();
  try {
    return linker->loadApplication(OdString(OD_T("ModelerGeometry")), true);
  } catch (const OdError&) {
    return OdRxModulePtr();
  }
}

namespace {

// ---- worker threads waiting for the modeler

struct PendingThread {
  OdUInt32 id = 0;
  bool introduced = false;
};

struct PendingThreads {
  // Recursive: the replay after a load notes the groups again under the same lock.
  std::recursive_mutex lock;
  std::vector<std::vector<PendingThread>> groups;
  std::atomic<int> pendingCount{0};
};

PendingThreads& pendingThreads() {
  static PendingThreads table;
  return table;
}

OdSmartPtr<OdModelerTools> newTools(OdRxClass* toolsClass) {
  OdRxObjectPtr made = toolsClass->createInstance();
  OdSmartPtr<OdModelerTools> tools = OdSmartPtr<OdModelerTools>::cast(made);
  if (tools.isNull() && !made.isNull())
    throw OdError_NotThatKindOfClass(made->classDescriptor(), OdModelerTools::desc());
  return tools;
}

void replayPendingThreads() {
  PendingThreads& table = pendingThreads();
  std::lock_guard<std::recursive_mutex> hold(table.lock);
  const auto groups = table.groups;
  for (const auto& group : groups) {
    std::vector<OdUInt32> ids;
    for (const PendingThread& entry : group) ids.push_back(entry.id);
    noteModelerThreadsStarted(static_cast<int>(ids.size()), ids.data());
  }
}

void modelerLoadCallback(void* data) {
  *static_cast<OdRxModulePtr*>(data) = loadModelerModule();
  replayPendingThreads();
}

}  // namespace

OdRxModulePtr loadModelerModuleOnMainThread() {
  if (runningThreadsCounter().count() <= 1) return loadModelerModule();
  OdRxModulePtr module;
  // Without a way to the main thread the module loads here: the converter's batch workers draw
  // solids on their own threads, and refusing would fail every such drawing.
  runOnMainThread(&modelerLoadCallback, &module, true);
  return module;
}

OdRxClass* obtainModelerCreatorClass() {
  if (OdRxClass* found = findModelerCreatorClass()) {
    std::lock_guard<std::mutex> hold(g_modelerInitLock);
    g_modelerReady.exchange(1);
    initModelerForCurrentThread();
    return found;
  }
  OdRxModulePtr module = loadModelerModuleOnMainThread();
  if (module.isNull()) return nullptr;
  OdRxClass* found = findModelerCreatorClass();
  if (found) {
    g_modelerReady.exchange(1);
    initModelerForCurrentThread();
  }
  return found;
}

bool noteModelerThreadsStarted(int count, const OdUInt32* threadIds) {
  if (count > 0 && !threadIds) throw OdError(eInvalidInput);
  if (!findModelerCreatorClass()) {
    if (count > 0) {
      PendingThreads& table = pendingThreads();
      std::lock_guard<std::recursive_mutex> hold(table.lock);
      std::vector<PendingThread> group(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) group[static_cast<size_t>(i)].id = threadIds[i];
      table.groups.push_back(std::move(group));
      table.pendingCount += count;
    }
    return true;
  }
  OdRxClass* toolsClass = findModelerToolsClass();
  if (!toolsClass) return false;
  if (OdSmartPtr<OdModelerTools> tools = newTools(toolsClass); !tools.isNull()) tools->threadsStarted(count, threadIds);
  return true;
}

bool noteModelerThreadsEnded(int count, const OdUInt32* threadIds) {
  if (count > 0 && !threadIds) throw OdError(eInvalidInput);
  {
    PendingThreads& table = pendingThreads();
    std::lock_guard<std::recursive_mutex> hold(table.lock);
    for (auto it = table.groups.begin(); it != table.groups.end();) {
      if (count > 0 && it->size() == static_cast<size_t>(count) && it->front().id == threadIds[0]) {
        for (const PendingThread& entry : *it)
          if (!entry.introduced) --table.pendingCount;
        it = table.groups.erase(it);
      } else {
        ++it;
      }
    }
  }
  OdRxClass* toolsClass = findModelerToolsClass();
  if (!toolsClass) return false;
  if (OdSmartPtr<OdModelerTools> tools = newTools(toolsClass); !tools.isNull()) tools->threadsEnded(count, threadIds);
  return true;
}

bool askIntroduceModelerThread() {
  if (g_modelerReady.load() == 0) return false;
  OdRxClass* toolsClass = findModelerToolsClass();
  if (!toolsClass) return false;
  OdSmartPtr<OdModelerTools> tools = newTools(toolsClass);
  return !tools.isNull() && tools->introduceThread();
}

bool askReleaseModelerThread() {
  if (g_modelerReady.load() == 0) return false;
  OdRxClass* toolsClass = findModelerToolsClass();
  if (!toolsClass) return false;
  OdSmartPtr<OdModelerTools> tools = newTools(toolsClass);
  return !tools.isNull() && tools->releaseThread();
}

void initModelerForCurrentThread(OdRxObjectPtr (*factory)()) {
  PendingThreads& table = pendingThreads();
  if (table.pendingCount.load() == 0) return;
  std::lock_guard<std::recursive_mutex> hold(table.lock);
  const OdUInt32 self = platformCurrentThreadId();
  PendingThread* entry = nullptr;
  for (auto& group : table.groups)
    for (PendingThread& candidate : group)
      if (!entry && candidate.id == self) entry = &candidate;
  if (!entry || entry->introduced) return;
  OdRxClass* toolsClass = findModelerToolsClass();
  if (!toolsClass) return;
  OdSmartPtr<OdModelerTools> tools;
  if (factory)
    tools = OdSmartPtr<OdModelerTools>::cast(factory());
  else
    tools = newTools(toolsClass);
  if (tools.isNull()) return;
  entry->introduced = tools->threadIntroduced() || tools->introduceThread();
  if (entry->introduced) --table.pendingCount;
}

int pendingModelerThreadCount() { return pendingThreads().pendingCount.load(); }

void clearPendingModelerThreads() {
  PendingThreads& table = pendingThreads();
  std::lock_guard<std::recursive_mutex> hold(table.lock);
  table.groups.clear();
  table.pendingCount = 0;
}

bool modelerIsReady() { return g_modelerReady.load() != 0; }

// ---- the dummy

ODRX_DEFINE_MEMBERS(OdDummyModelerGeometry, OdModelerGeometry, OD_T("OdDummyModelerGeometry"), newDummy, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdModelerGeometryOnDemand, OdDummyModelerGeometry, OD_T("OdModelerGeometryOnDemand"), newOnDemand,
                    0, 0, 0, OD_T(""), OD_T(""), 0)

OdDummyModelerGeometry::OdDummyModelerGeometry() : m_storedData(OdMemoryStream::createWithPageSize(1024)) {}

bool OdDummyModelerGeometry::fillBrep(OdBrBrep&) const { return false; }

OdStreamBuf* OdDummyModelerGeometry::storedData() const {
  m_storedData->rewind();
  return m_storedData.get();
}

OdUInt64 OdDummyModelerGeometry::storedLength() const { return m_storedData->streamLength(); }

OdResult OdDummyModelerGeometry::readModel(OdStreamBuf* stream, OdUInt32* typeAndVersion, bool) {
  if (!stream) {
    if (typeAndVersion) *typeAndVersion = m_storedTypeVersion;
    return eOk;
  }
  m_storedData->rewind();
  m_storedData->truncateHere();
  m_storedTypeVersion = 0;
  const OdUInt64 at = stream->currentPosition();
  const OdUInt64 length = stream->streamLength();
  if (length < at || length - at < 15) {
    if (typeAndVersion) *typeAndVersion = 0;
    return eOk;
  }
  char head[16] = {};
  stream->readBytes(head, 15);
  m_storedData->writeBytes(head, 15);
  const bool binary = std::memcmp(head, kSabMark, 15) == 0 || std::memcmp(head, kNewSabMark, 15) == 0;
  if (!binary) {
    int version = 0;
    if (std::sscanf(head, "%d", &version) != 1) version = 0xFFFFFF;
    copyRest(stream, m_storedData.get());
    m_storedTypeVersion = kModelSatKind | (static_cast<OdUInt32>(version) & kModelVersionMask);
  } else {
    OdUInt8 word[4];
    stream->readBytes(word, 4);
    m_storedData->writeBytes(word, 4);
    const OdUInt32 version = word[0] | (word[1] << 8) | (word[2] << 16) | (static_cast<OdUInt32>(word[3]) << 24);
    // The marker: "End", "of", "ACIS" (or "ASM"), "data", each after a name tag and its length
    // byte, or after a dash.
    const char* tokens[4] = {"End", "of", version >= 21800 ? "ASM" : "ACIS", "data"};
    int token = 0;
    size_t inToken = 0;
    bool found = false;
    const OdUInt64 limit = kMaxModelBytes;
    OdUInt64 copied = 19;
    while (!found) {
      if (stream->isAtEnd() || copied >= limit) {
        if (typeAndVersion) *typeAndVersion = m_storedTypeVersion;
        m_storedData->rewind();
        throw OdError(eObjectImproperlyRead);
      }
      const OdUInt8 byte = stream->readOneByte();
      m_storedData->writeOneByte(byte);
      ++copied;
      if (inToken < std::strlen(tokens[token])) {
        if (byte == static_cast<OdUInt8>(tokens[token][inToken])) {
          ++inToken;
          if (inToken == std::strlen(tokens[token]) && token == 3) found = true;
        } else {
          token = 0;
          inToken = byte == static_cast<OdUInt8>(tokens[0][0]) ? 1 : 0;
        }
        continue;
      }
      // Between tokens: a separator.
      if (byte == 14 || byte == 13) {
        if (stream->isAtEnd()) continue;
        m_storedData->writeOneByte(stream->readOneByte());
        ++copied;
        ++token;
        inToken = 0;
      } else if (byte == '-') {
        ++token;
        inToken = 0;
      } else {
        token = 0;
        inToken = byte == static_cast<OdUInt8>(tokens[0][0]) ? 1 : 0;
      }
    }
    m_storedTypeVersion = kModelSabKind | (version & kModelVersionMask);
  }
  if (typeAndVersion) *typeAndVersion = m_storedTypeVersion;
  return eOk;
}

OdResult OdDummyModelerGeometry::writeModel(OdStreamBuf* stream, OdUInt32 typeAndVersion, bool) {
  if (!stream) return eOk;
  const OdUInt32 kind = typeAndVersion & kModelKindMask;
  if (kind != 0 && kind != (m_storedTypeVersion & kModelKindMask)) return eOk;
  const OdUInt64 length = m_storedData->streamLength();
  if (length == 0) return eOk;
  m_storedData->rewind();
  m_storedData->copyToStream(stream, 0, length);
  return eOk;
}

// ---- on demand

OdModelerGeometryPtr OdModelerGeometryOnDemand::materialize(std::size_t* bodiesMade) const {
  OdRxClass* creatorClass = obtainModelerCreatorClass();
  if (!creatorClass) return OdModelerGeometryPtr();
  OdRxObjectPtr made = creatorClass->createInstance();
  OdModelerGeometryCreatorPtr creator = OdModelerGeometryCreatorPtr::cast(made);
  if (creator.isNull())
    throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(),
                                     OdModelerGeometryCreator::desc());
  OdModelerGeometryArray bodies;
  m_storedData->rewind();
  creator->readBodiesFromStream(bodies, m_storedData.get(), m_readOption);
  if (bodiesMade) *bodiesMade = bodies.size();
  if (bodies.isEmpty() || bodies[0].isNull()) return OdModelerGeometryPtr();
  OdModelerGeometryPtr body = bodies[0];
  // The owner holds the real body from now on; this object may go with the assignment.
  if (m_holder) {
    OdModelerGeometryPtr keepAlive(const_cast<OdModelerGeometryOnDemand*>(this));
    *m_holder = body;
  }
  return body;
}

OdInt64 OdModelerGeometryOnDemand::unusableRealsOfLastRead() const {
  try {
    std::size_t made = 0;
    const OdModelerGeometryPtr body = materialize(&made);
    return body.isNull() || made != 1 ? -1 : body->unusableRealsOfLastRead();
  } catch (...) {
    // Bytes the modeler cannot read are counted, and fail, where they did before.
    return -1;
  }
}

OdResult OdModelerGeometryOnDemand::readModel(OdStreamBuf* stream, OdUInt32* typeAndVersion, bool option) {
  m_readOption = option;
  const OdUInt64 start = stream ? stream->currentPosition() : 0;
  try {
    return OdDummyModelerGeometry::readModel(stream, typeAndVersion, option);
  } catch (const OdError& error) {
    if (error.code() != eObjectImproperlyRead || !stream) throw;
    stream->seekTo(static_cast<OdInt64>(start), OdStreamBuf::kSeekFromStart);
    OdModelerGeometryPtr body = materialize();
    if (body.isNull()) throw;
    return body->readModel(stream, typeAndVersion, option);
  }
}

OdResult OdModelerGeometryOnDemand::writeModel(OdStreamBuf* stream, OdUInt32 typeAndVersion, bool option) {
  if (!stream) return eOk;
  if (option == m_readOption) {
    // Asked as a read without a stream with option 1 would ask: the option of later reads is 1.
    m_readOption = true;
    const OdUInt32 stored = m_storedTypeVersion;
    const OdUInt32 kind = typeAndVersion & kModelKindMask;
    const OdUInt32 version = typeAndVersion & kModelVersionMask;
    if ((kind == 0 || kind == (stored & kModelKindMask)) && (version == 0 || version == (stored & kModelVersionMask)))
      return OdDummyModelerGeometry::writeModel(stream, typeAndVersion, option);
  }
  OdModelerGeometryPtr body = materialize();
  if (!body.isNull()) return body->writeModel(stream, typeAndVersion, option);
  return OdDummyModelerGeometry::writeModel(stream, typeAndVersion, option);
}

bool OdModelerGeometryOnDemand::fillBrep(OdBrBrep& brep) const {
  OdModelerGeometryPtr body = materialize();
  return body.isNull() ? false : body->fillBrep(brep);
}

bool OdModelerGeometryOnDemand::drawWithFlags(OdGiCommonDraw* draw, OdUInt32 flags, const OdUInt32* isolines) {
  OdModelerGeometryPtr body = materialize();
  return body.isNull() ? true : body->drawWithFlags(draw, flags, isolines);
}

void OdModelerGeometryOnDemand::drawSilhouettes(OdGiViewportDraw* draw) {
  OdModelerGeometryPtr body = materialize();
  if (!body.isNull()) body->drawSilhouettes(draw);
}

bool OdModelerGeometryOnDemand::queryThroughBrep(OdGeMatrix3d& matrix) const {
  OdModelerGeometryPtr body = materialize();
  return !body.isNull() && body->queryThroughBrep(matrix);
}

OdResult OdModelerGeometryOnDemand::subentityToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const {
  OdModelerGeometryPtr body = materialize();
  return body.isNull() ? eNotApplicable : body->subentityToEntity(kind, index, entity);
}

bool OdModelerGeometryOnDemand::hasTrueColorSubentities() const {
  OdModelerGeometryPtr body = materialize();
  return !body.isNull() && body->hasTrueColorSubentities();
}

bool OdModelerGeometryOnDemand::collectEdgeCurves(OdGeCurve3dSharedArray& curves) const {
  OdModelerGeometryPtr body = materialize();
  return !body.isNull() && body->collectEdgeCurves(curves);
}

void OdModelerGeometryOnDemand::setFacetResolution(double facetRes) {
  OdModelerGeometryPtr body = materialize();
  if (!body.isNull()) body->setFacetResolution(facetRes);
}

void OdModelerGeometryOnDemand::transformModel(const OdGeMatrix3d& xform) {
  OdModelerGeometryPtr body = materialize();
  if (!body.isNull()) body->transformModel(xform);
}

bool OdModelerGeometryOnDemand::entitiesFromModel(OdRxObjectPtrArray& entities) {
  OdModelerGeometryPtr body = materialize();
  return body.isNull() ? false : body->entitiesFromModel(entities);
}

OdResult OdModelerGeometryOnDemand::modelPlane(OdGePlane& plane) const {
  OdModelerGeometryPtr body = materialize();
  return body.isNull() ? eNotImplementedYet : body->modelPlane(plane);
}

// The sub-entity attributes are the real body's; without a modeler there is none to ask.
// clang-format off
#define ODDB_ON_DEMAND_FORWARD(Signature, Call)             \
  OdResult OdModelerGeometryOnDemand::Signature {           \
    OdModelerGeometryPtr body = materialize();              \
    return body.isNull() ? eNotImplementedYet : body->Call; \
  }
// clang-format on
ODDB_ON_DEMAND_FORWARD(setSubentityColor(OdInt32 kind, OdInt32 index, const OdCmColor& color),
                       setSubentityColor(kind, index, color))
ODDB_ON_DEMAND_FORWARD(subentityColor(OdInt32 kind, OdInt32 index, OdCmColor& color) const,
                       subentityColor(kind, index, color))
ODDB_ON_DEMAND_FORWARD(setFaceMaterial(OdInt32 kind, OdInt32 index, OdUInt64 materialHandle),
                       setFaceMaterial(kind, index, materialHandle))
ODDB_ON_DEMAND_FORWARD(faceMaterial(OdInt32 kind, OdInt32 index, OdUInt64& materialHandle) const,
                       faceMaterial(kind, index, materialHandle))
ODDB_ON_DEMAND_FORWARD(setFaceMaterialMapping(OdInt32 kind, OdInt32 index, const OdGeMatrix3d& mapping,
                                              OdUInt8 projection, OdUInt8 tiling, OdUInt8 autoTransform),
                       setFaceMaterialMapping(kind, index, mapping, projection, tiling, autoTransform))
ODDB_ON_DEMAND_FORWARD(faceMaterialMapping(OdInt32 kind, OdInt32 index, OdGeMatrix3d& mapping, OdUInt8& projection,
                                           OdUInt8& tiling, OdUInt8& autoTransform) const,
                       faceMaterialMapping(kind, index, mapping, projection, tiling, autoTransform))
ODDB_ON_DEMAND_FORWARD(setDefaultColor(const OdCmColor& color), setDefaultColor(color))
ODDB_ON_DEMAND_FORWARD(setDefaultMaterial(OdUInt64 materialHandle), setDefaultMaterial(materialHandle))
ODDB_ON_DEMAND_FORWARD(setDefaultMaterialMapping(const OdGeMatrix3d& mapping, OdUInt8 projection, OdUInt8 tiling,
                                                 OdUInt8 autoTransform),
                       setDefaultMaterialMapping(mapping, projection, tiling, autoTransform))
ODDB_ON_DEMAND_FORWARD(subentPathsAtMarker(OdInt32 subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                           const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                           const OdArray<OdDbObjectId>& idPath) const,
                       subentPathsAtMarker(subentType, gsMarker, pickPoint, worldToEye, paths, idPath))
ODDB_ON_DEMAND_FORWARD(subentityGeometryAt(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const,
                       subentityGeometryAt(path, markers))
ODDB_ON_DEMAND_FORWARD(regionOperationA(OdRxObject* region, OdModelerArg a, OdModelerArg b, double real, bool solid),
                       regionOperationA(region, a, b, real, solid))
ODDB_ON_DEMAND_FORWARD(regionOperationB(OdRxObject* region, OdRxObject* object, double real, bool solid),
                       regionOperationB(region, object, real, solid))
ODDB_ON_DEMAND_FORWARD(modifyWithObject(OdRxObject* object), modifyWithObject(object))
ODDB_ON_DEMAND_FORWARD(modelOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c, double real),
                       modelOperationA(a, b, c, real))
ODDB_ON_DEMAND_FORWARD(modelOperationB(OdModelerArg a), modelOperationB(a))
ODDB_ON_DEMAND_FORWARD(modelOperationC(OdModelerArg a, double real), modelOperationC(a, real))
ODDB_ON_DEMAND_FORWARD(modelOperationD(OdModelerArg a, double real), modelOperationD(a, real))
ODDB_ON_DEMAND_FORWARD(modelOperationE(OdModelerArg a, OdModelerArg b), modelOperationE(a, b))
ODDB_ON_DEMAND_FORWARD(modelOperationF(OdModelerArg a), modelOperationF(a))
ODDB_ON_DEMAND_FORWARD(modelOperationG(OdModelerArg a, double first, double second), modelOperationG(a, first, second))
ODDB_ON_DEMAND_FORWARD(modelOperationH(OdModelerArg a, OdModelerArg b), modelOperationH(a, b))
ODDB_ON_DEMAND_FORWARD(twoRealOperationA(OdModelerArg a, OdModelerArg b, double first, double second),
                       twoRealOperationA(a, b, first, second))
ODDB_ON_DEMAND_FORWARD(twoRealOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d),
                       twoRealOperationB(a, b, c, d))
ODDB_ON_DEMAND_FORWARD(readOnlyModelerQuery(OdModelerArg a) const, readOnlyModelerQuery(a))
ODDB_ON_DEMAND_FORWARD(readOnlyModelerQueryB(OdModelerArg a, OdModelerArg b) const, readOnlyModelerQueryB(a, b))
ODDB_ON_DEMAND_FORWARD(objectQueryA(OdModelerArg a, OdRxObject* object, OdModelerArg b) const,
                       objectQueryA(a, object, b))
ODDB_ON_DEMAND_FORWARD(modelQueryA(OdModelerArg a) const, modelQueryA(a))
ODDB_ON_DEMAND_FORWARD(modelQueryB(OdModelerArg a) const, modelQueryB(a))
ODDB_ON_DEMAND_FORWARD(modelQueryC(OdModelerArg a) const, modelQueryC(a))
ODDB_ON_DEMAND_FORWARD(modelQueryD(OdModelerArg a) const, modelQueryD(a))
ODDB_ON_DEMAND_FORWARD(modelQueryE(OdModelerArg a) const, modelQueryE(a))
ODDB_ON_DEMAND_FORWARD(modelQueryF(OdModelerArg a) const, modelQueryF(a))
ODDB_ON_DEMAND_FORWARD(modelQueryG(OdModelerArg a) const, modelQueryG(a))
ODDB_ON_DEMAND_FORWARD(modelQueryH(OdModelerArg a) const, modelQueryH(a))
ODDB_ON_DEMAND_FORWARD(solidQueryA(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d) const,
                       solidQueryA(a, b, c, d))
ODDB_ON_DEMAND_FORWARD(solidQueryB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d, OdModelerArg e,
                                   OdModelerArg f, OdModelerArg g, OdModelerArg h) const,
                       solidQueryB(a, b, c, d, e, f, g, h))
ODDB_ON_DEMAND_FORWARD(solidQueryC(OdModelerArg a, OdModelerArg b) const, solidQueryC(a, b))
ODDB_ON_DEMAND_FORWARD(solidOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c), solidOperationA(a, b, c))
ODDB_ON_DEMAND_FORWARD(solidOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c), solidOperationB(a, b, c))
ODDB_ON_DEMAND_FORWARD(solidOperationC(), solidOperationC())
ODDB_ON_DEMAND_FORWARD(solidOperationD(double real), solidOperationD(real))
ODDB_ON_DEMAND_FORWARD(solidOperationE(OdModelerArg a), solidOperationE(a))
ODDB_ON_DEMAND_FORWARD(solidOperationF(double first, OdModelerArg a, double second, double third),
                       solidOperationF(first, a, second, third))
ODDB_ON_DEMAND_FORWARD(regionQueryA(OdModelerArg a) const, regionQueryA(a))
ODDB_ON_DEMAND_FORWARD(regionQueryB(OdModelerArg a) const, regionQueryB(a))
ODDB_ON_DEMAND_FORWARD(regionQueryC(OdModelerArg a) const, regionQueryC(a))
ODDB_ON_DEMAND_FORWARD(surfaceOperationA(OdModelerArg a) const, surfaceOperationA(a))
ODDB_ON_DEMAND_FORWARD(surfaceOperationB(double real, OdModelerArg a, OdModelerArg b) const,
                       surfaceOperationB(real, a, b))
ODDB_ON_DEMAND_FORWARD(surfaceOperationC(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg classFlag),
                       surfaceOperationC(a, b, c, classFlag))
ODDB_ON_DEMAND_FORWARD(surfaceOperationD(OdRxObject* object, OdModelerArg a, OdModelerArg b, OdModelerArg classFlag),
                       surfaceOperationD(object, a, b, classFlag))
ODDB_ON_DEMAND_FORWARD(surfaceOperationE(OdModelerArg a), surfaceOperationE(a))
ODDB_ON_DEMAND_FORWARD(surfaceOperationF(OdModelerArg a) const, surfaceOperationF(a))
#undef ODDB_ON_DEMAND_FORWARD

OdModelerResultRecord OdModelerGeometryOnDemand::resultRecordQuery(OdModelerArg a) const {
  OdModelerGeometryPtr body = materialize();
  return body.isNull() ? OdModelerResultRecord() : body->resultRecordQuery(a);
}

void OdModelerGeometryOnDemand::dropColorAttributes() {
  OdModelerGeometryPtr body = materialize();
  if (!body.isNull()) body->dropColorAttributes();
}

void OdModelerGeometryOnDemand::dropMaterialAttributes() {
  OdModelerGeometryPtr body = materialize();
  if (!body.isNull()) body->dropMaterialAttributes();
}

void OdModelerGeometryOnDemand::dropMapperAttributes() {
  OdModelerGeometryPtr body = materialize();
  if (!body.isNull()) body->dropMapperAttributes();
}

// ---- makers

OdModelerGeometryPtr createDummyModeler() {
  if (!OdDummyModelerGeometry::desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = OdDummyModelerGeometry::desc()->createInstance();
  OdSmartPtr<OdDummyModelerGeometry> dummy = OdSmartPtr<OdDummyModelerGeometry>::cast(made);
  if (dummy.isNull()) throw OdError_NotThatKindOfClass(nullptr, OdDummyModelerGeometry::desc());
  return OdModelerGeometryPtr(dummy.get());
}

OdModelerGeometryPtr createOnDemandModeler(OdModelerGeometryPtr* holder) {
  if (!OdModelerGeometryOnDemand::desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = OdModelerGeometryOnDemand::desc()->createInstance();
  OdSmartPtr<OdModelerGeometryOnDemand> onDemand = OdSmartPtr<OdModelerGeometryOnDemand>::cast(made);
  if (onDemand.isNull()) throw OdError_NotThatKindOfClass(nullptr, OdModelerGeometryOnDemand::desc());
  onDemand->m_holder = holder;
  onDemand->m_readOption = true;
  return OdModelerGeometryPtr(onDemand.get());
}

OdModelerGeometryPtr createModelerFromStream(OdStreamBuf* stream, bool modelStreamFlag) {
  if (OdRxClass* creatorClass = obtainModelerCreatorClass()) {
    OdModelerGeometryCreatorPtr creator = OdModelerGeometryCreatorPtr::cast(creatorClass->createInstance());
    if (creator.isNull()) throw OdError_NotThatKindOfClass(nullptr, OdModelerGeometryCreator::desc());
    OdModelerGeometryArray bodies;
    creator->readBodiesFromStream(bodies, stream, modelStreamFlag);
    if (bodies.size() >= 2) return OdModelerGeometryPtr();
    if (bodies.size() == 1 && !bodies[0].isNull()) return bodies[0];
  }
  OdModelerGeometryPtr dummy = createDummyModeler();
  if (dummy->readModel(stream, nullptr, modelStreamFlag) != eOk) return OdModelerGeometryPtr();
  return dummy;
}

void odRegisterModelerClasses() {
  OdDummyModelerGeometry::rxInit();
  OdModelerGeometryOnDemand::rxInit();
}

void odUnregisterModelerClasses() {
  clearPendingModelerThreads();
  OdModelerGeometryOnDemand::rxUninit();
  OdDummyModelerGeometry::rxUninit();
}
