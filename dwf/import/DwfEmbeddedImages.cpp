/*
 * Keeps the bytes of imported images with their definitions and writes them out as files whenever
 * the drawing is saved. reactorForDatabase gives each database one event reactor, found through a
 * shared map under a mutex; the definitions listed in that reactor are written when its database
 * is written. Destroying the database undoes the setup: the module reference, the map entry and
 * the registration all go. The classes must be registered before a definition or reactor is
 * created.
 */
#include "dwf/import/DwfEmbeddedImages.h"

#include <map>
#include <mutex>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdRxEvent.h"
#include "database/object/OdObjectWithImpl.h"
#include "dwf/import/DwfImportModule.h"
#include "entities/raster/OdDbRasterImageDefImpl.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxRasterServices.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"

namespace TD_DWF_IMPORT {

ODRX_DEFINE_MEMBERS(EmbeddedImageDef, OdDbRasterImageDef, OD_T("EmbeddedImageDef"), nullptr, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
ODRX_DEFINE_RTTI(DwfEventReactor, OdRxEventReactor, OD_T("DwfEventReactor"))

namespace {

// The pointers in the map own nothing. A reactor lives through the event broadcaster's reference,
// so its entry has to go before the broadcaster lets go of it.
std::map<OdDbDatabase*, DwfEventReactor*>& reactors() {
  static std::map<OdDbDatabase*, DwfEventReactor*> map;
  return map;
}

// Batch workers import into their own drawings side by side; the map of reactors is shared.
std::mutex& reactorsMutex() {
  static std::mutex mutex;
  return mutex;
}

// The image decoded by the raster services, or null when they are missing or cannot read it.
OdGiRasterImagePtr decodeWithRasterServices(OdStreamBuf* stream, const OdString* fileName) {
  OdRxModulePtr module = dynamicLinker()->loadApplication(OdString(OD_T("RxRasterServices")), true);
  OdRxRasterServicesPtr services = OdRxRasterServicesPtr::cast(module.get());
  if (services.isNull()) return OdGiRasterImagePtr();
  // A file name takes precedence and the stream is then not used, so it may be null, as in
  // writeImageFile.
  OdRxObjectPtr loaded =
      fileName ? services->loadRasterImage(*fileName, 0) : services->loadRasterImageFromStream(stream);
  return OdGiRasterImagePtr::cast(loaded.get());
}

}  // namespace

bool haveRasterServices() {
  OdRxModulePtr module = dynamicLinker()->loadApplication(OdString(OD_T("RxRasterServices")), true);
  return !OdRxRasterServicesPtr::cast(module.get()).isNull();
}

OdGiRasterImagePtr decodeImageStream(OdStreamBuf* stream) {
  if (!stream) return OdGiRasterImagePtr();
  // Decoding moves the stream's position. Rewinding before and after lets it start at the first
  // byte and leaves the stream ready for the next reader.
  stream->rewind();
  OdGiRasterImagePtr image = decodeWithRasterServices(stream, nullptr);
  stream->rewind();
  return image;
}

EmbeddedImageDef::EmbeddedImageDef(OdDbObjectImpl* impl) : OdDbRasterImageDef(impl) {}
EmbeddedImageDef::~EmbeddedImageDef() = default;

EmbeddedImageDefPtr EmbeddedImageDef::createObject() {
  // The class descriptor exists only after registerEmbeddedImageClasses, hence the error for an
  // earlier call.
  if (!desc()) throw OdError(eNotInitializedYet);
  return EmbeddedImageDefPtr(OdObjectWithImpl<EmbeddedImageDef, OdDbRasterImageDefImpl>::allocatePairedObject(),
                             kOdAdopt);
}

// For "plans/house.dwg", a source name "logo" and the extension ".png" the file is
// "plans/house_logo.png"; without a source name it is "plans/image0.png" or the next free number.
// The extension is appended as it stands, so it must bring its own dot.
void EmbeddedImageDef::writeImageFile(const OdString& drawingPath) {
  if (drawingPath.isEmpty() || imageData.isNull()) return;
  // The later of the two separators ends the folder. Without one the index is -1, which leaves the
  // folder empty and starts the base name at 0.
  const int slash = std::max(drawingPath.lastIndexOfChar(u'\\'), drawingPath.lastIndexOfChar(u'/'));
  const OdString folder = slash >= 0 ? drawingPath.leading(slash + 1) : OdString();
  OdString base = drawingPath.substringFrom(slash + 1);
  if (const int dot = base.lastIndexOfChar(u'.'); dot >= 0) base = base.leading(dot);
  OdString fileName;
  OdRxSystemServices* services = systemServices();
  if (!sourceName.isEmpty()) {
    fileName.printFormatted(OD_T("%ls%ls_%ls%ls"), folder.c_str(), base.c_str(), sourceName.c_str(), extension.c_str());
  } else {
    // The first numbered name not taken; bounded so that a folder that answers "taken" forever ends.
    for (int n = 0; n < 100000; ++n) {
      fileName.printFormatted(OD_T("%lsimage%d%ls"), folder.c_str(), n, extension.c_str());
      if (!services->isFileAccessible(fileName, 0)) break;
    }
  }
  try {
    OdSmartPtr<OdStreamBuf> file = services->createFileStream(fileName, 0x40000000, 0x40, 2);
    if (file.isNull()) return;
    imageData->rewind();
    imageData->copyToStream(file.get(), 0, 0);
    // The stream is released first, so that the file is finished before the definition points to
    // it and the decoder may open it.
    file = nullptr;
    upgradeToWrite();
    assignSourceFileName(fileName);
    OdGiRasterImagePtr image = imageFor(true);
    // A definition without usable pixels gets them by decoding the file just written.
    if (image.isNull() || image->rowByteSize() == 0) {
      OdGiRasterImagePtr loaded = decodeWithRasterServices(nullptr, &fileName);
      if (!loaded.isNull()) assignImage(loaded.get(), true);
    }
  } catch (const OdError&) {
    // The drawing is saved all the same.
  }
}

void DwfEventReactor::onDatabaseToBeDestroyed(OdDbDatabase* destroyed) {
  // The broadcaster reports other databases too; this reactor answers only for its own.
  if (destroyed != database) return;
  // Gives back the reference reactorForDatabase took, which kept the import module in use while
  // the reactor lived.
  if (Dwf7ImportModule* module = dwfImportModule()) module->releaseReference();
  {
    const std::lock_guard<std::mutex> lock(reactorsMutex());
    // A later database could be created at the same address and would otherwise be handed this
    // reactor.
    reactors().erase(database);
  }
  // Removing the reactor may drop its last other reference; this one keeps the object alive until
  // the method returns.
  OdSmartPtr<DwfEventReactor> keep(this);
  if (OdSmartPtr<OdRxEvent> events = findRxEventObject(); !events.isNull()) events->removeReactor(this);
}

void DwfEventReactor::onDatabaseWritten(OdDbDatabase* written, const OdString& fileName) {
  if (written != database || definitions.isEmpty()) return;
  for (const auto& definition : definitions) definition->writeImageFile(fileName);
}

// The result is a borrowed pointer, good until the database is destroyed. Null means that there is
// no event broadcaster.
DwfEventReactor* reactorForDatabase(OdDbDatabase* database) {
  auto& map = reactors();
  {
    const std::lock_guard<std::mutex> lock(reactorsMutex());
    if (auto it = map.find(database); it != map.end()) return it->second;
  }
  OdSmartPtr<DwfEventReactor> reactor = OdRxObjectImpl<DwfEventReactor>::createObject();
  OdSmartPtr<OdRxEvent> events = findRxEventObject();
  // Without a broadcaster nobody would ever release the reactor: it is not made then.
  if (events.isNull()) return nullptr;
  events->addReactor(reactor.get());
  if (Dwf7ImportModule* module = dwfImportModule()) module->addReference();
  reactor->database = database;
  // The lock covers only the map, not the calls to the broadcaster and the module above.
  const std::lock_guard<std::mutex> lock(reactorsMutex());
  map[database] = reactor.get();
  // The broadcaster keeps the reactor added to it.
  return reactor.heldObject();
}

size_t dwfEventReactorCount() {
  const std::lock_guard<std::mutex> lock(reactorsMutex());
  return reactors().size();
}

void registerEmbeddedImageClasses() {
  EmbeddedImageDef::rxInit();
  DwfEventReactor::rxInit();
}

void unregisterEmbeddedImageClasses() {
  // Classes are taken down in the reverse order of their registration.
  DwfEventReactor::rxUninit();
  EmbeddedImageDef::rxUninit();
}

}  // namespace TD_DWF_IMPORT
