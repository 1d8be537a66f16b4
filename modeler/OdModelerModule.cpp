/*
 * Registers the modeler's body and creator classes with the runtime and moves solid models between
 * streams, body objects and drawing entities. Reading turns the models of a stream into bodies
 * that own them. Writing goes the other way in two stages: each source is written to a scratch
 * memory stream and read back as a separate model, then these models are merged and written to the
 * caller's stream. The creator makes its bodies through the runtime class description, so the
 * module has to be initialized before a body can be created. One process-wide settings object is
 * shared by the module's accessors and the free function that hands out a reference to it.
 */
#include "modeler/OdModelerModule.h"

#include <memory>
#include <new>
#include <vector>

#include "acis/attrib/ColorAttribs.h"
#include "acis/file/File.h"
#include "acis/file/ModelFailure.h"
#include "acis/topology/Topology.h"
#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbBody.h"
#include "solid/OdDbRegion.h"
#include "geometry/math/OdGeParamInterval.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "modeler/render/wrRenderSettings.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/streams/OdStreamBuf.h"

namespace {

// Constant-initialized, so it is usable even by static initializers of other source files that run
// early.
constinit wrRenderSettings g_renderSettings{};

// Construction callback given to the class registrations below; the runtime calls it when an
// instance is requested by class description.
template <class T>
OdRxObjectPtr makeCreator() {
  return OdRxObjectPtr(OdRxObjectImpl<T>::createObject().get());
}

// Both the registration and the removal of the service use this key, so the two cannot drift
// apart.
const OdString kCreatorServiceName(OD_T("OdModelerGeometryCreator"));

// Scratch models deleted on every way out.
struct ScratchModels {
  // Owning raw pointers. An entry whose model has been handed on must be set to null, otherwise
  // the destructor deletes a model that someone else owns; deleting null does nothing.
  std::vector<ACIS::File*> models;
  ~ScratchModels() {
    for (ACIS::File* model : models) delete model;
  }
};

// Documents read one after another; each read is bounded by the stream, and a stream that
// stops moving ends the loop.
constexpr int kMaxDocuments = 100000;

}  // namespace

// The reference is to the live object: a change made through it is seen by getSettings, and
// setSettings overwrites it in place.
wrRenderSettings& modelerRenderSettings() { return g_renderSettings; }

ODRX_DEFINE_MEMBERS(OdModelerGeometryCreatorImpl, OdModelerGeometryCreator, OD_T("OdModelerGeometryCreatorImpl"),
                    &makeCreator<OdModelerGeometryCreatorImpl>, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdModelerGeometryCreatorABImpl, OdModelerGeometryCreatorImpl,
                    OD_T("OdModelerGeometryCreatorABImpl"), &makeCreator<OdModelerGeometryCreatorABImpl>, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

void ModelerModule::initializeModule() {
  // The database registers the interface classes; a host without it gets them here.
  if (!OdModelerGeometry::desc()) {
    // Base classes come before the classes derived from them, so the interfaces must be registered
    // ahead of the four implementation classes below.
    OdModelerGeometry::rxInit();
    OdModelerGeometryCreator::rxInit();
    // Remembered so that shutdown removes the interfaces only if this module put them there; when
    // the database registered them, they stay.
    m_registeredInterfaces = true;
  }
  OdModelerGeometryNRImpl::rxInit();
  OdModelerGeometryImpl::rxInit();
  OdModelerGeometryCreatorImpl::rxInit();
  OdModelerGeometryCreatorABImpl::rxInit();
  // The name maps to the derived creator, the one whose createModelerGeometry is defined here.
  serviceDictionary()->storeByKey(kCreatorServiceName, OdModelerGeometryCreatorABImpl::desc());
}

void ModelerModule::uninitializeModule() {
  OdModelerGeometryCreatorABImpl::rxUninit();
  OdModelerGeometryCreatorImpl::rxUninit();
  OdModelerGeometryNRImpl::rxUninit();
  OdModelerGeometryImpl::rxUninit();
  serviceDictionary()->removeByKey(kCreatorServiceName);
  // The interfaces go last, after the classes that derive from them. Clearing the flag lets a
  // later initialization decide afresh.
  if (m_registeredInterfaces) {
    OdModelerGeometryCreator::rxUninit();
    OdModelerGeometry::rxUninit();
    m_registeredInterfaces = false;
  }
}

// A null pointer leaves the current settings as they are, and the result is 0 either way.
int ModelerModule::setSettings(const wrRenderSettings* settings) {
  if (settings) g_renderSettings = *settings;
  return 0;
}

void ModelerModule::getSettings(wrRenderSettings* settings) const {
  if (settings) *settings = g_renderSettings;
}

// Allocated anew on each call; the caller has to delete it.
OdGeParamInterval* ModelerModule::makeDefaultInterval() const { return new OdGeParamInterval(1e-12); }

// Makes an empty full body, one that can also draw. It throws instead of returning null, and the
// stream methods turn those errors into result codes.
OdModelerGeometryPtr OdModelerGeometryCreatorABImpl::createModelerGeometry() {
  if (!OdModelerGeometryImpl::desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr object = OdModelerGeometryImpl::desc()->createInstance();
  OdModelerGeometryNRImpl* body = dynamic_cast<OdModelerGeometryNRImpl*>(object.get());
  if (!body) throw OdError(eNotThatKindOfClass);
  return OdModelerGeometryPtr(body);
}

// Appends one body per model found, reading document after document. Only when that adds nothing
// is the stream read again from the start as a single model.
OdResult OdModelerGeometryCreatorImpl::readBodiesFromStream(OdModelerGeometryArray& bodies, OdStreamBuf* stream,
                                                            bool modelStreamFlag) {
  try {
    if (!stream) return eInvalidInput;
    const OdUInt64 start = stream->currentPosition();
    // The caller's array may already hold bodies, so success is judged by growth and not by the
    // array being non-empty.
    const size_t before = bodies.size();
    for (int document = 0; document < kMaxDocuments; ++document) {
      const OdUInt64 position = stream->currentPosition();
      std::vector<ACIS::File*> models;
      int32_t word = 0;
      const bool ok = ACIS::File::readModelsFromStream(stream, &word, modelStreamFlag, models);
      // Takes ownership before any body is made: if creation throws or returns early on the second
      // of three models, the second and third are still deleted.
      ScratchModels owned{models};
      // Iterates by reference because the entry itself has to be cleared once the body owns the
      // model.
      for (ACIS::File*& model : owned.models) {
        OdModelerGeometryPtr body = createModelerGeometry();
        OdModelerGeometryNRImpl* impl = dynamic_cast<OdModelerGeometryNRImpl*>(body.get());
        if (!impl) return eOutOfMemory;
        // The count is copied from the model because setFile receives a model that is already
        // read, so the body's own readModel never runs to set it.
        impl->noteUnusableRealsRead(model->unusableReals());
        impl->setFile(model);
        model = nullptr;
        bodies.append(body);
      }
      // Models delivered before the failure have already become bodies and are kept. The stream
      // goes back to where the failing document began, leaving that data for the caller.
      if (!ok) {
        stream->seekTo(static_cast<OdInt64>(position), OdStreamBuf::kSeekFromStart);
        break;
      }
      // A read that consumed nothing would repeat itself, so lack of progress ends the loop just
      // as the end of the stream does.
      if (stream->isAtEnd() || stream->currentPosition() <= position) break;
    }
    if (bodies.size() > before) return eOk;
    std::unique_ptr<ACIS::File> single(new (std::nothrow) ACIS::File());
    if (!single) return eOutOfMemory;
    // The loop may have moved the stream, so the second attempt has to begin where the caller had
    // it.
    stream->seekTo(static_cast<OdInt64>(start), OdStreamBuf::kSeekFromStart);
    int32_t word = 0;
    // A read that finds no body (too few bytes for a model) is no model either.
    if (!single->readFromStream(stream, &word, modelStreamFlag, true) || !single->firstBody()) return eOk;
    OdModelerGeometryPtr body = createModelerGeometry();
    OdModelerGeometryNRImpl* impl = dynamic_cast<OdModelerGeometryNRImpl*>(body.get());
    if (!impl) return eOutOfMemory;
    impl->setFile(single.release());
    bodies.append(body);
    return eInvalidInput;
  } catch (const std::bad_alloc&) {
    return eOutOfMemory;
  } catch (const OdError& error) {
    // Running out of memory keeps its own code even when reported as an OdError; other errors,
    // such as a wrong class from createModelerGeometry, become a general modeling failure.
    return error.code() == eOutOfMemory ? eOutOfMemory : eGeneralModelingFailure;
  } catch (const ACIS::ABException&) {
    return eGeneralModelingFailure;
  }
}

namespace {

// Writes the merged scratch models to the caller's stream, in the units given when there are any.
OdResult writeMerged(ScratchModels& scratch, OdStreamBuf* stream, OdUInt32 typeAndVersion, bool option,
                     double unitScale = 0.0) {
  ACIS::File merged;
  if (!merged.mergeModels(scratch.models, true)) return eExtendedError;
  // Zero means that no unit is known, and the merged model then keeps the scale it has.
  if (unitScale > 0.0) merged.setUnitScale(unitScale);
  return merged.writeToStream(stream, static_cast<int32_t>(typeAndVersion), option) ? eOk : eGeneralModelingFailure;
}

}  // namespace

// Null bodies are skipped, but the first body that fails to write or read back ends the call. The
// caller's stream is not written until all bodies have been collected.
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
      // The scratch stream is reused. Without the cut, a 3000-byte model written after a 5000-byte
      // one would be followed by 2000 stale bytes.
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
  } catch (const OdError& error) {
    return error.code() == eOutOfMemory ? eOutOfMemory : eGeneralModelingFailure;
  } catch (const ACIS::ABException&) {
    return eGeneralModelingFailure;
  }
}

namespace {

// The model data of the solid-model entities the stream takes; null for any other entity.
OdModelerGeometry* modelOfEntity(OdDbEntity* entity) {
  if (OdDb3dSolidPtr solid = OdDb3dSolidPtr::cast(entity); !solid.isNull()) return solid->modelerGeometry();
  if (OdDbBodyPtr body = OdDbBodyPtr::cast(entity); !body.isNull()) return body->modelerGeometry();
  if (OdDbRegionPtr region = OdDbRegionPtr::cast(entity); !region.isNull()) return region->modelerGeometry();
  return nullptr;
}

// Gives the model the entity's colour where it has none, then every coloured record an RGB
// colour: from its true colour, its palette colour, or the colour of the entity's layer.
void colourModelAsEntity(ACIS::File& model, OdDbEntity* entity) {
  // Runs in two passes: the entity's colour is first stored in the model, then the loop below
  // turns stored colours into RGB. A by-layer entity gets index 256 here, which the loop resolves
  // through the layer.
  const OdCmColor color = entity->fetchColor();
  if (color.isTrueColor()) {
    const OdUInt8 nearest = OdCmRawColor::nearestColorIndex(color.redByte(), color.greenByte(), color.blueByte());
    model.setColorAll(color.rawValue(), nearest, true, ACIS::colorKindIndex | ACIS::colorKindTrueColor);
  } else if (color.isByLayerColor()) {
    model.setColorAll(0, 256, true, ACIS::colorKindIndex);
  } else if (color.isByBlockColor()) {
    model.setColorAll(0, 0, true, ACIS::colorKindIndex);
  } else if (color.isIndexColor()) {
    model.setColorAll(0, static_cast<uint16_t>(color.colorIndexValue()), true, ACIS::colorKindIndex);
  }
  bool layerLooked = false;
  bool layerHasRgb = false;
  OdUInt32 layerRgb = 0;
  // Opens the layer at most once, and only if a record needs it. If it cannot be opened, or its
  // colour is neither true nor indexed, the answer stays false and by-layer records keep their
  // index.
  auto layerColour = [&]() {
    if (!layerLooked) {
      layerLooked = true;
      OdDbObjectPtr object;
      if (entity->fetchLayerId().openObject(object, OdDb::kForRead) == eOk) {
        OdDbLayerTableRecordPtr layer = OdDbLayerTableRecordPtr::cast(object);
        if (!layer.isNull()) {
          const OdCmColor c = layer->color();
          layerHasRgb = c.isTrueColor() || c.isIndexColor();
          // Packs red, green and blue from high to low byte: 10, 20, 30 gives 0x0A141E.
          layerRgb = c.isTrueColor() ? (OdUInt32(c.redByte()) << 16 | OdUInt32(c.greenByte()) << 8 | c.blueByte())
                                     : OdCmRawColor::rgbOfColorIndex(static_cast<OdUInt16>(c.colorIndexValue()));
        }
      }
    }
    return layerHasRgb;
  };
  std::vector<ACIS::ENTITY*>& records = model.records();
  for (size_t i = 0; i < records.size(); ++i) {
    ACIS::ColoredEntity* coloured = dynamic_cast<ACIS::ColoredEntity*>(records[i]);
    if (!coloured) continue;
    uint32_t trueColor = 0;
    uint16_t index = 0;
    OdUInt32 rgb = 0;
    // A true colour wins over an index. Of the indices, 1 to 255 go through the palette and 256
    // through the layer; others, such as 0 for by-block, have no fixed RGB here and leave the
    // record unchanged.
    if (coloured->trueColor(trueColor))
      rgb = trueColor & 0xFFFFFFu;
    else if (!coloured->colorIndex(index))
      continue;
    else if (index >= 1 && index <= 255)
      rgb = OdCmRawColor::rgbOfColorIndex(index);
    else if (index == 256 && layerColour())
      rgb = layerRgb;
    else
      continue;
    coloured->setColor(rgb, 0, false, false, ACIS::colorKindRgb);
  }
}

}  // namespace

// More lenient than writeBodiesToStream: an entity without model data, or whose model cannot be
// written or comes out empty, is skipped. A model that was written but cannot be read back still
// ends the call.
OdResult OdModelerGeometryCreatorImpl::writeEntitiesToStream(const OdArray<OdDbEntity*>& entities, OdStreamBuf* stream,
                                                             OdUInt32 typeAndVersion, bool modelStreamFlag) {
  try {
    if (!stream) return eInvalidInput;
    OdMemoryStreamPtr scratchStream = OdMemoryStream::createWithPageSize(2048);
    if (scratchStream.isNull()) return eOutOfMemory;
    ScratchModels scratch;
    OdDbDatabase* database = nullptr;
    for (OdDbEntity* entity : entities) {
      if (!entity) continue;
      scratchStream->rewind();
      scratchStream->truncateHere();
      // The first entity that has a database decides the units for the whole output, even if that
      // entity is itself skipped below.
      if (!database) database = entity->residentDatabase();
      OdModelerGeometry* body = modelOfEntity(entity);
      if (!body || body->writeModel(scratchStream.get(), kModelSatKind, modelStreamFlag) != eOk) continue;
      if (scratchStream->streamLength() == 0) continue;
      std::unique_ptr<ACIS::File> model(new (std::nothrow) ACIS::File());
      if (!model) return eOutOfMemory;
      scratchStream->rewind();
      int32_t word = 0;
      if (!model->readFromStream(scratchStream.get(), &word, modelStreamFlag, false)) return eExtendedError;
      // Has to happen before the merge, while the model still belongs to one known entity.
      colourModelAsEntity(*model, entity);
      scratch.models.push_back(model.release());
    }
    // A metric drawing gives 1.0 and any other 25.4, the millimetres in an inch. With no database
    // the 0.0 tells writeMerged to leave the scale alone.
    const double unitScale = database ? (database->getMEASUREMENT() == 1 ? 1.0 : 25.4) : 0.0;
    return writeMerged(scratch, stream, typeAndVersion, modelStreamFlag, unitScale);
  } catch (const std::bad_alloc&) {
    return eOutOfMemory;
  } catch (const OdError& error) {
    return error.code() == eOutOfMemory ? eOutOfMemory : eGeneralModelingFailure;
  } catch (const ACIS::ABException&) {
    return eGeneralModelingFailure;
  }
}

OdRxModule* createModelerGeometryModule(const OdString& moduleName) {
  return new OdRxStaticModule<ModelerModule>(moduleName);
}
