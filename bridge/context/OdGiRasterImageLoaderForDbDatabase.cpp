/*
 * Turns an image name into a file path through the host services of the database, then has the
 * raster services module decode that path into an image.
 */
#include "bridge/context/OdGiRasterImageLoaderForDbDatabase.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/services/OdRxRasterServices.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

OdGiRasterImageLoaderForDbDatabase& OdGiRasterImageLoaderForDbDatabase::instance() {
  static OdStaticRxObject<OdGiRasterImageLoaderForDbDatabase> loader;
  return loader;
}

OdGiRasterImagePtr OdGiRasterImageLoaderForDbDatabase::loadImage(const OdString& fileName, OdRxObject* database,
                                                                 OdUInt32 searchHint) {
  const OdSmartPtr<OdDbDatabase> db = OdSmartPtr<OdDbDatabase>::cast(database);
  OdString path = fileName;
  // Without a database, or with one that has no host services, the name goes on to the decoder as
  // given and no search is made.
  if (db && db->appServices()) path = db->appServices()->locateFile(fileName, db, static_cast<OdInt32>(searchHint));
  if (path.isEmpty()) return OdGiRasterImagePtr();
  OdRxDynamicLinker* linker = dynamicLinker();
  if (!linker) return OdGiRasterImagePtr();
  OdRxModulePtr module = linker->findOrLoadModule(OdString(OD_T("RxRasterServices")), true);
  if (module.isNull()) return OdGiRasterImagePtr();
  OdRxRasterServicesPtr services = OdRxRasterServicesPtr::cast(module);
  // A module that cannot be loaded gives a null image, but a loaded module of another class is an
  // error and throws.
  if (services.isNull()) throw OdError_NotThatKindOfClass(module->classDescriptor(), OdRxRasterServices::desc());
  return OdGiRasterImagePtr::cast(services->loadRasterImage(path, 0));
}
