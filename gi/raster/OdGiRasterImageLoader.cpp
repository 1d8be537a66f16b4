// The entry points to the optional raster modules: conversion, type support and file loading.

#include "gi/raster/OdGiRasterImageLoader.h"

#include "gi/interfaces/OdGiContext.h"
#include "gi/raster/OdRasterConvertPE.h"
#include "gi/raster/OdRasterProcessingServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"

namespace {

OdRxObjectPtr createLoader() { return OdRxObjectPtr(OdRxObjectImpl<OdGiRasterImageLoader>::createObject()); }

// The raster services module when it can be loaded; another kind of module is refused.
OdRxRasterServicesPtr rasterServices() {
  OdRxModulePtr module = dynamicLinker()->loadApplication(OdString(OD_T("RxRasterServices")), true);
  if (module.isNull()) return OdRxRasterServicesPtr();
  OdRxRasterServicesPtr services = OdRxRasterServicesPtr::cast(module.get());
  if (services.isNull()) throw OdError_NotThatKindOfClass(module->classDescriptor(), OdRxRasterServices::desc());
  return services;
}

}  // namespace

ODRX_DEFINE_RTTI(OdGiRasterImageLoaderPE, OdRxObject, OD_T("OdGiRasterImageLoaderPE"))
ODRX_DEFINE_MEMBERS(OdGiRasterImageLoader, OdRxObject, OD_T("OdGiRasterImageLoader"), createLoader, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

OdSmartPtr<OdGiRasterImageLoader> OdGiRasterImageLoader::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdSmartPtr<OdGiRasterImageLoader>(desc()->createInstance());
}

OdGiRasterImagePtr OdGiRasterImageLoader::loadImage(const OdString& fileName, OdGiContext* context,
                                                    OdUInt32 searchHint) {
  OdGiRasterImageLoaderPEPtr extension = OdGiRasterImageLoaderPEPtr::cast(this);
  if (extension.isNull() && context) extension = OdGiRasterImageLoaderPEPtr::cast(context);
  if (!extension.isNull())
    return extension->loadImage(fileName, context ? context->drawingDatabase() : nullptr, searchHint);
  OdRxRasterServicesPtr services = rasterServices();
  if (services.isNull()) return OdGiRasterImagePtr();
  OdRxObjectPtr loaded = services->loadRasterImage(fileName, 0);
  if (loaded.isNull()) return OdGiRasterImagePtr();
  OdGiRasterImagePtr image = OdGiRasterImagePtr::cast(loaded);
  if (image.isNull()) throw OdError_NotThatKindOfClass(loaded->classDescriptor(), OdGiRasterImage::desc());
  return image;
}

bool isRasterImageTypeSupported(OdUInt32 typeId) {
  OdRxRasterServicesPtr services = rasterServices();
  if (services.isNull()) return false;
  for (OdUInt32 type : services->rasterImageTypes())
    if (type == typeId) return true;
  return false;
}

OdGiRasterImagePtr convertThroughRasterProcessor(const OdGiRasterImage* image, bool firstFlag, double brightness,
                                                 double contrast, double fade, OdUInt32 color, bool flagA, bool flagB,
                                                 bool flagC, const OdGiRasterImageDesc* target, bool lastFlag) {
  if (!image) throw OdError(eNullObjectPointer);
  // A loaded module stays loaded; the reference is not kept.
  dynamicLinker()->findOrLoadModule(OdString(OD_T("RasterProcessor")), true);
  OdRasterConvertPEPtr converter = OdRasterConvertPEPtr::cast(image);
  if (converter.isNull()) throw OdError_NotThatKindOfClass(image->classDescriptor(), OdRasterConvertPE::desc());
  return converter->convertImage(image, firstFlag, brightness, contrast, fade, color, flagA, flagB, flagC, target,
                                 lastFlag);
}
