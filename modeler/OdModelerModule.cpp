#include "modeler/OdModelerModule.h"

#include <memory>
#include <new>
#include <vector>

#include "acis/file/File.h"
#include "geometry/math/OdGeParamInterval.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "modeler/render/wrRenderSettings.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"

namespace {

constinit wrRenderSettings g_renderSettings{};

template <class T>
OdRxObjectPtr makeCreator() {
  return OdRxObjectPtr(OdRxObjectImpl<T>::createObject().get());
}

const OdString kCreatorServiceName(OD_T("OdModelerGeometryCreator"));

// Scratch models deleted on every way out.
struct ScratchModels {
  std::vector<ACIS::File*> models;
  ~ScratchModels() {
    for (ACIS::File* model : models) delete model;
  }
};

// Documents read one after another; each read is bounded by the stream, and a stream that
// stops moving ends the loop.
constexpr int kMaxDocuments = 100000;

}  // namespace

wrRenderSettings& modelerRenderSettings() { return g_renderSettings; }

ODRX_DEFINE_MEMBERS(OdModelerGeometryCreatorImpl, OdModelerGeometryCreator, OD_T("OdModelerGeometryCreatorImpl"),
                    &makeCreator<OdModelerGeometryCreatorImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdModelerGeometryCreatorABImpl, OdModelerGeometryCreatorImpl,
                    OD_T("OdModelerGeometryCreatorABImpl"), &makeCreator<OdModelerGeometryCreatorABImpl>, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

void ModelerModule::initializeModule() {
  // The database registers the interface classes; a host without it gets them here.
  if (!OdModelerGeometry::desc()) {
    OdModelerGeometry::rxInit();
    OdModelerGeometryCreator::rxInit();
    m_registeredInterfaces = true;
  }
  OdModelerGeometryNRImpl::rxInit();
  OdModelerGeometryImpl::rxInit();
  OdModelerGeometryCreatorImpl::rxInit();
  OdModelerGeometryCreatorABImpl::rxInit();
  serviceDictionary()->storeByKey(kCreatorServiceName, OdModelerGeometryCreatorABImpl::desc());
}

void ModelerModule::uninitializeModule() {
  OdModelerGeometryCreatorABImpl::rxUninit();
  OdModelerGeometryCreatorImpl::rxUninit();
  OdModelerGeometryNRImpl::rxUninit();
  OdModelerGeometryImpl::rxUninit();
  serviceDictionary()->removeByKey(kCreatorServiceName);
  if (m_registeredInterfaces) {
    OdModelerGeometryCreator::rxUninit();
    OdModelerGeometry::rxUninit();
    m_registeredInterfaces = false;
  }
}

int ModelerModule::setSettings(const wrRenderSettings* settings) {
  if (settings) g_renderSettings = *settings;
  return 0;
}

void ModelerModule::getSettings(wrRenderSettings* settings) const {
  if (settings) *settings = g_renderSettings;
}

OdGeParamInterval* ModelerModule::makeDefaultInterval() const { return new OdGeParamInterval(1e-12); }

OdModelerGeometryPtr OdModelerGeometryCreatorABImpl::createModelerGeometry() {
  if (!OdModelerGeometryImpl::desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr object = OdModelerGeometryImpl::desc()->createInstance();
  OdModelerGeometryNRImpl* body = dynamic_cast<OdModelerGeometryNRImpl*>(object.get());
  if (!body) throw OdError(eNotThatKindOfClass);
  return OdModelerGeometryPtr(body);
}

OdResult OdModelerGeometryCreatorImpl::readBodiesFromStream(OdModelerGeometryArray& bodies, OdStreamBuf* stream,
                                                            bool modelStreamFlag) {
  try {
    if (!stream) return eInvalidInput;
    const OdUInt64 start = stream->currentPosition();
    const size_t before = bodies.size();
    for (int document = 0; document < kMaxDocuments; ++document) {
      const OdUInt64 position = stream->currentPosition();
      std::vector<ACIS::File*> models;
      int32_t word = 0;
      const bool ok = ACIS::File::readModelsFromStream(stream, &word, modelStreamFlag, models);
      ScratchModels owned{models};
      for (ACIS::File*& model : owned.models) {
        OdModelerGeometryPtr body = createModelerGeometry();
        OdModelerGeometryNRImpl* impl = dynamic_cast<OdModelerGeometryNRImpl*>(body.get());
        if (!impl) return eOutOfMemory;
        impl->setFile(model);
        model = nullptr;
        bodies.append(body);
      }
      if (!ok) {
        stream->seekTo(static_cast<OdInt64>(position), OdStreamBuf::kSeekFromStart);
        break;
      }
      if (stream->isAtEnd() || stream->currentPosition() <= position) break;
    }
    if (bodies.size() > before) return eOk;
    std::unique_ptr<ACIS::File> single(new (std::nothrow) ACIS::File());
    if (!single) return eOutOfMemory;
    stream->seekTo(static_cast<OdInt64>(start), OdStreamBuf::kSeekFromStart);
    int32_t word = 0;
    if (!single->readFromStream(stream, &word, modelStreamFlag, true)) return eOk;
    OdModelerGeometryPtr body = createModelerGeometry();
    OdModelerGeometryNRImpl* impl = dynamic_cast<OdModelerGeometryNRImpl*>(body.get());
    if (!impl) return eOutOfMemory;
    impl->setFile(single.release());
    bodies.append(body);
    return eInvalidInput;
  } catch (const std::bad_alloc&) {
    return eOutOfMemory;
  } catch (...) {
    return eGeneralModelingFailure;
  }
}

namespace {

// Writes the merged scratch models to the caller's stream.
OdResult writeMerged(ScratchModels& scratch, OdStreamBuf* stream, OdUInt32 typeAndVersion, bool option) {
  ACIS::File merged;
  if (!merged.mergeModels(scratch.models, true)) return eExtendedError;
  return merged.writeToStream(stream, static_cast<int32_t>(typeAndVersion), option) ? eOk : eGeneralModelingFailure;
}

}  // namespace

OdResult OdModelerGeometryCreatorImpl::writeBodiesToStream(const OdArray<OdModelerGeometry*>& bodies,
                                                           OdStreamBuf* stream, OdUInt32 typeAndVersion,
                                                           bool modelStreamFlag) {
  try {
    if (!stream) return eInvalidInput;
    OdMemoryStreamPtr scratchStream = OdMemoryStream::createWithPageSize(2048);
    if (scratchStream.isNull()) return eOutOfMemory;
    ScratchModels scratch;
    for (OdModelerGeometry* body : bodies) {
      if (!body) continue;
      scratchStream->rewind();
      scratchStream->truncateHere();
      const OdResult written = body->writeModel(scratchStream.get(), 0, modelStreamFlag);
      if (written != eOk) return written;
      scratchStream->rewind();
      std::unique_ptr<ACIS::File> model(new ACIS::File());
      int32_t word = 0;
      if (!model->readFromStream(scratchStream.get(), &word, modelStreamFlag, false)) return eExtendedError;
      scratch.models.push_back(model.release());
    }
    return writeMerged(scratch, stream, typeAndVersion, modelStreamFlag);
  } catch (const std::bad_alloc&) {
    return eOutOfMemory;
  } catch (...) {
    return eGeneralModelingFailure;
  }
}

OdRxModule* createModelerGeometryModule(const OdString& moduleName) {
  return new OdRxStaticModule<ModelerModule>(moduleName);
}
