/*
 * Keeps the data of one picture file for a drawing and loads its pixels on demand. A source name
 * arrives through a setter or a filer, and the host's search turns it into an active path. The
 * raster services module then decodes the file, and the result passes through assignImage, which
 * derives size and pixel size from it. The flags m_loaded and m_loadFailed steer this: the first
 * says the picture is wanted, the second stops imageFor from repeating a failed load. The filer
 * methods store the size, names, units and wanted state but not the pixels.
 */
#include "entities/raster/OdDbRasterImageDef.h"
#include "platform/ImageLibrary.h"
#include "entities/raster/OdDbRasterImageDefImpl.h"

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdStripedLockGuard.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbFileDependencyLink.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/services/OdRxRasterServices.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"

ODRX_DEFINE_MEMBERS(OdDbRasterImageDef, OdDbObject, OD_T("AcDbRasterImageDef"), OdDbRasterImageDef::newPairedObject, 21,
                    0, 0x8000, OD_T("IMAGEDEF"), OD_T("ISM"), 128)

using ImageDefImpl = OdDbRasterImageDefImpl;

namespace {

// Written under group 100 by writeDxfFields and demanded by readDxfFields, so both sides must
// share this one string.
const OdChar* const kRasterImageDefMarker = OD_T("AcDbRasterImageDef");
// The key under which the named objects dictionary holds the image dictionary. Lookup and creation
// both use it; with a changed key, dictionaries already stored in drawings would not be found.
const OdChar* const kDictionaryName = OD_T("ACAD_IMAGE_DICT");
// The host's search kind for pictures named by a drawing.
constexpr OdInt32 kPictureSearch = 4;

// The cast is unchecked: it relies on the definition having been allocated with an ImageDefImpl,
// as newPairedObject and createObject do. It yields a writable implementation even from a const
// definition, which is how a load started from a const method can store its result.
ImageDefImpl* imageDefImpl(const OdDbRasterImageDef* object) {
  return static_cast<ImageDefImpl*>(OdDbObjectImpl::getImpl(object));
}

// The picture read by the raster services module, when there is one that reads the file.
OdGiRasterImagePtr loadThroughServices(const OdString& path) {
  // An empty path is what a failed search leaves behind, so the module is not even asked for.
  if (path.isEmpty()) return OdGiRasterImagePtr();
  OdRxModulePtr module = dynamicLinker()->loadApplication(OdString(OD_T("RxRasterServices")), true);
  OdRxRasterServicesPtr services = OdRxRasterServicesPtr::cast(module.get());
  if (services.isNull()) return OdGiRasterImagePtr();
  OdRxObjectPtr loaded = services->loadRasterImage(path, 0);
  if (loaded.isNull()) return OdGiRasterImagePtr();
  OdGiRasterImagePtr image = OdGiRasterImagePtr::cast(loaded);
  // An object that is not a raster image is an error rather than a missing picture: loadImage
  // catches it, marks the load as failed and returns its code.
  if (image.isNull()) throw OdError_NotThatKindOfClass(loaded->classDescriptor(), OdGiRasterImage::desc());
  // The picture is drawn as its own source.
  if (image->parameterA() != 0) image = OdGiRasterImage::withSourceCode(image.get(), 0);
  return image;
}

}  // namespace

// The code is the index into the table, for example 5 gives 25.4. Codes above 20 count as 1.0, and
// 0 throws, so a caller must rule out 0 first, as assignImage does.
double unitToMillimetres(OdUInt32 code) {
  static const double kMillimetres[21] = {0.0,
                                          1.0,
                                          10.0,
                                          1000.0,
                                          1000000.0,
                                          25.4,
                                          304.79999999999995,
                                          914.3999999999999,
                                          1609343.9999999998,
                                          2.5399999999999997e-05,
                                          0.0254,
                                          1.0000000000000001e-07,
                                          1e-06,
                                          0.001,
                                          100.0,
                                          10000.0,
                                          100000.0,
                                          1e12,
                                          149597870700000.0,
                                          9.4607304725808e18,
                                          3.08567758146719e19};
  if (code == 0) throw OdError(eInvalidInput);
  return code > 20 ? 1.0 : kMillimetres[code];
}

OdDbRasterImageDef::OdDbRasterImageDef(OdDbObjectImpl* impl) : OdDbObject(impl) {}

// Definition and implementation are allocated together, which imageDefImpl depends on.
OdRxObjectPtr OdDbRasterImageDef::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbRasterImageDef, ImageDefImpl>::allocatePairedObject(), kOdAdopt);
}

OdDbRasterImageDefPtr OdDbRasterImageDef::createObject() {
  // Without a class descriptor the class has not been registered, so creation stops here with an
  // error instead of allocating.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbRasterImageDefPtr(OdObjectWithImpl<OdDbRasterImageDef, ImageDefImpl>::allocatePairedObject(), kOdAdopt);
}

// With modify false, read access is enough, so drawing can load a picture into a definition that
// is open for reading. A picture already held ends the call at once with eOk. Unlike imageFor, a
// direct call tries again after an earlier failure.
OdResult OdDbRasterImageDef::loadImage(bool modify) {
  if (modify)
    requireWritable();
  else
    requireReadable();
  ImageDefImpl* impl = imageDefImpl(this);
  if (!impl->m_image.isNull()) return eOk;
  // Set before the attempt and kept if it fails: the flag records that the picture is wanted, not
  // that it is held.
  impl->m_loaded = true;
  // The path found earlier is searched for first. Once a search has failed the active name is
  // empty, so the next attempt starts again from the source name.
  const OdString name = impl->m_activeFileName.isEmpty() ? impl->m_link.fileName() : impl->m_activeFileName;
  // Only the host's search decides where a name from the drawing leads.
  OdDbDatabase* database = residentDatabase();
  OdDbHostAppServices* host = database ? database->appServices() : nullptr;
  // Without a database or host the path becomes empty, and the load ends below with eInvalidInput.
  impl->m_activeFileName = host && !name.isEmpty() ? host->locateFile(name, database, kPictureSearch) : OdString();
  // A picture found but not read is named with the drawing, as one not found is by the search.
  auto noteUndrawn = [&](const OdString& reason) {
    if (host && !impl->m_activeFileName.isEmpty()) host->noteUndrawnFile(name, kPictureSearch, reason);
  };
  try {
    OdGiRasterImagePtr image = loadThroughServices(impl->m_activeFileName);
    // A null picture passes through here too; assignImage then leaves the stored size as it was,
    // so the definition keeps the dimensions read from the drawing.
    assignImage(image.get(), false);
  } catch (const OdError& error) {
    // Memory that ran out fails the drawing: the picture is not at fault.
    if (error.code() == eOutOfMemory) throw;
    // Memory errors were rethrown before this point, so they do not set the flag and a later
    // imageFor may try again.
    impl->m_loadFailed = true;
    noteUndrawn(error.fullDescription());
    return error.code();
  }
  // Reached when nothing was thrown. It also clears the mark of an earlier failure once a picture
  // is held.
  impl->m_loadFailed = impl->m_image.isNull();
  if (impl->m_loadFailed) {
    // The library that decodes it could not be opened for want of something of the system's: the
    // picture may be sound.
    const std::string shortage = imageLibraryShortage();
    noteUndrawn(
        shortage.empty()
            ? OdString(OD_T("it does not decode as a picture: damaged, or too large"))
            : OdString(("it could not be decoded: the image library could not be opened (" + shortage + ")").c_str()));
  }
  return impl->m_loadFailed ? eInvalidInput : eOk;
}

// Size, pixel size, units and both names survive the unloading. Since m_loaded becomes false,
// imageFor(true) does not bring the picture back; that takes loadImage or assignImage.
void OdDbRasterImageDef::unloadImage(bool modify) {
  ImageDefImpl* impl = imageDefImpl(this);
  // Nothing wanted and nothing held means no change, so this case returns before write access is
  // demanded.
  if (!impl->m_loaded && impl->m_image.isNull()) return;
  if (modify) requireWritable();
  impl->m_loaded = false;
  impl->m_loadFailed = false;
  impl->m_image = OdGiRasterImagePtr();
}

bool OdDbRasterImageDef::isImageLoaded() const {
  requireReadable();
  // The same lock as in imageFor, whose load writes m_loaded while other views may be asking. The
  // answer is also true for a picture that was wanted but failed to load.
  const OdStripedLockGuard lock(this, residentDatabase());
  return imageDefImpl(this)->m_loaded;
}

// These are the stored dimensions, so they can be asked for without loading the picture. They come
// from the drawing until assignImage replaces them with the picture's own.
void OdDbRasterImageDef::imagePixelSize(double& width, double& height) const {
  requireReadable();
  width = imageDefImpl(this)->m_width;
  height = imageDefImpl(this)->m_height;
}

void OdDbRasterImageDef::pixelSize(double& x, double& y) const {
  requireReadable();
  x = imageDefImpl(this)->m_pixelX;
  y = imageDefImpl(this)->m_pixelY;
}

void OdDbRasterImageDef::assignPixelSize(double x, double y) {
  requireWritable();
  imageDefImpl(this)->m_pixelX = x;
  imageDefImpl(this)->m_pixelY = y;
}

OdUInt8 OdDbRasterImageDef::resolutionUnits() const {
  requireReadable();
  return imageDefImpl(this)->m_units;
}

void OdDbRasterImageDef::assignResolutionUnits(OdUInt8 code) {
  requireWritable();
  imageDefImpl(this)->m_units = code;
}

OdGiRasterImagePtr OdDbRasterImageDef::imageFor(bool load) const {
  requireReadable();
  ImageDefImpl* impl = imageDefImpl(this);
  // Views drawn side by side ask for the picture at once: it is loaded once.
  const OdStripedLockGuard lock(this, residentDatabase());
  // All conditions are tested under the lock, so a second view that waited finds the picture held,
  // or the failure marked, and does not decode the file again. Passing false to loadImage keeps
  // this usable on a definition open for reading.
  if (load && impl->m_loaded && !impl->m_loadFailed && impl->m_image.isNull())
    const_cast<OdDbRasterImageDef*>(this)->loadImage(false);
  return impl->m_image;
}

// Both loadImage and outside callers store pictures through here. A given picture overwrites size,
// units and pixel size and marks the definition as wanted.
void OdDbRasterImageDef::assignImage(OdGiRasterImage* image, bool modify) {
  if (modify)
    requireWritable();
  else
    requireReadable();
  ImageDefImpl* impl = imageDefImpl(this);
  if (impl->m_image.get() != image) impl->m_image = OdGiRasterImagePtr(image);
  // Null drops the held picture but leaves the dimensions and the flags alone.
  if (!image) return;
  impl->m_loaded = true;
  impl->m_width = image->widthInPixels();
  impl->m_height = image->heightInPixels();
  double xResolution = 0.0, yResolution = 0.0;
  const OdUInt32 code = image->resolutionPerUnit(xResolution, yResolution);
  impl->m_units = static_cast<OdUInt8>(code);
  // The test for code 0 keeps unitToMillimetres from throwing, and the tests on the resolutions
  // prevent a division by zero.
  if (code != 0 && xResolution > 0.0 && yResolution > 0.0) {
    // The size of one pixel in millimetres: code 5 with a resolution of 300 gives 25.4 / 300,
    // about 0.0847.
    impl->m_pixelX = unitToMillimetres(code) / xResolution;
    impl->m_pixelY = unitToMillimetres(code) / yResolution;
  } else {
    // Without a usable resolution the whole width counts as one unit and pixels are square: 800
    // pixels across give 0.00125 both ways. A width of zero gives 0.0 instead of dividing.
    const double size = std::fabs(impl->m_width) <= 1e-10 ? 0.0 : 1.0 / impl->m_width;
    impl->m_pixelX = impl->m_pixelY = size;
  }
}

OdString OdDbRasterImageDef::sourceFileName() const {
  requireReadable();
  return imageDefImpl(this)->m_link.fileName();
}

OdString OdDbRasterImageDef::activeFileName() const {
  requireReadable();
  return imageDefImpl(this)->m_activeFileName;
}

// Stays true until a load succeeds, the picture is unloaded or a different source name is
// assigned.
bool OdDbRasterImageDef::loadFailed() const {
  requireReadable();
  return imageDefImpl(this)->m_loadFailed;
}

// An unreadable path is refused and the former one kept. Write access is demanded only for a
// definition that is in a drawing. The picture is not loaded here.
OdResult OdDbRasterImageDef::assignActiveFileName(const OdString& path) {
  if (!isFileReadable(path)) return eInvalidInput;
  if (residentDatabase()) requireWritable();
  imageDefImpl(this)->m_activeFileName = path;
  return eOk;
}

OdResult OdDbRasterImageDef::assignSourceFileName(const OdString& name) {
  requireWritable();
  ImageDefImpl* impl = imageDefImpl(this);
  OdResult result = eOk;
  OdDbDatabase* database = residentDatabase();
  if (database) {
    OdDbHostAppServices* host = database->appServices();
    const OdString found = host ? host->locateFile(name, database, kPictureSearch) : OdString();
    if (found.isEmpty()) {
      // The old path belonged to another search, so it is dropped; loadImage then falls back to
      // the source name.
      impl->m_activeFileName = OdString();
      result = eFileAccessError;
    } else if (assignActiveFileName(found) != eOk) {
      result = eFileAccessError;
    }
  } else {
    // Outside a drawing the name is the caller's own, not one read from a file.
    if (isFileReadable(name))
      impl->m_activeFileName = name;
    else
      result = eFileAccessError;
  }
  // The name is taken even if no file was found. A different name also clears the failure mark, so
  // imageFor may try the new file; assigning the same name again leaves the mark.
  if (name.compareWith(impl->m_link.fileName()) != 0) {
    impl->m_link.replaceFileName(name, database, false);
    impl->m_loadFailed = false;
  }
  return result;
}

// A null database throws eNoDatabase. The id is null when the named objects dictionary cannot be
// opened as a dictionary, and createImageDictionary takes a null id to mean there is none yet.
OdDbObjectId OdDbRasterImageDef::imageDictionaryId(OdDbDatabase* database) {
  if (!database) throw OdError(eNoDatabase);
  OdDbObjectPtr named = database->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(named.get());
  return dictionary.isNull() ? OdDbObjectId() : dictionary->entryId(OdString(kDictionaryName));
}

OdDbObjectId OdDbRasterImageDef::createImageDictionary(OdDbDatabase* database) {
  // Looking first prevents a second dictionary from replacing the existing one, and rejects a null
  // database before it is used below. The named objects dictionary is opened for writing only when
  // an entry has to be added.
  const OdDbObjectId found = imageDictionaryId(database);
  if (!found.isNull()) return found;
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite).get());
  if (named.isNull()) return OdDbObjectId();
  OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
  return named->putEntry(OdString(kDictionaryName), dictionary.get());
}

OdResult OdDbRasterImageDef::eraseRequestHook(bool erasing) {
  imageDefImpl(this)->m_link.setRegistered(erasing, residentDatabase());
  return eOk;
}

void OdDbRasterImageDef::beforeCloseHook() {
  // An erased definition's file left the list with the erase; its close does not list it again.
  if (!isErasedChecked()) imageDefImpl(this)->m_link.registerWith(residentDatabase());
  OdDbObject::beforeCloseHook();
}

void OdDbRasterImageDef::identityHandOverHook(OdDbObject*) {
  imageDefImpl(this)->m_link.setRegistered(true, residentDatabase());
}

void OdDbRasterImageDef::auditObject(OdDbAuditInfo* auditInfo) {
  OdDbObject::auditObject(auditInfo);
  if (!auditInfo) return;
  ImageDefImpl* impl = imageDefImpl(this);
  // Versions up to 127 pass. A version of 128, for example, is reported as invalid and set to 0.
  if (impl->m_classVersion <= 127) return;
  // A definition not open for writing is still reported and counted as an error, but it is neither
  // changed nor counted as fixed.
  const bool fixing = auditInfo->isFixing() && isOpenForWrite();
  OdString value, fix;
  value.printFormatted(OD_T("Class version %d"), static_cast<int>(impl->m_classVersion));
  fix.printFormatted(OD_T("Set to %d"), 0);
  auditInfo->countFoundErrors(1);
  auditInfo->reportObjectError(this, value, OdString(OD_T("Invalid")), fix);
  if (!fixing) return;
  auditInfo->countFixedErrors(1);
  impl->m_classVersion = 0;
}

// The fields carry no tags, so their order and types must match writeDwgFields exactly; a field
// added on one side alone would shift everything after it.
OdResult OdDbRasterImageDef::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  ImageDefImpl* impl = imageDefImpl(this);
  impl->m_classVersion = filer->readInt32();
  const OdGeFlatVector size = filer->readVector2d();
  impl->m_width = size.x;
  impl->m_height = size.y;
  const OdString name = filer->readString();
  impl->m_link.replaceFileName(name, residentDatabase(), filer->kindOfFiler() == OdDbFiler::kFileFiler);
  // Undo data carries the found path as an extra string, so undoing brings it back without a
  // search. Other filers give the source name alone, which serves as the active name until
  // loadImage searches for it. The condition must stay the same as in writeDwgFields.
  if (filer->kindOfFiler() == OdDbFiler::kUndoFiler)
    impl->m_activeFileName = filer->readString();
  else
    impl->m_activeFileName = name;
  // This restores the wish for the picture, not the pixels; imageFor(true) loads them when they
  // are first needed.
  impl->m_loaded = filer->readBool();
  impl->m_units = filer->readUInt8();
  const OdGeFlatVector pixel = filer->readVector2d();
  impl->m_pixelX = pixel.x;
  impl->m_pixelY = pixel.y;
  return eOk;
}

void OdDbRasterImageDef::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const ImageDefImpl* impl = imageDefImpl(this);
  filer->writeInt32(impl->m_classVersion);
  filer->writeVector2d(OdGeFlatVector(impl->m_width, impl->m_height));
  filer->writeString(impl->m_link.fileName());
  if (filer->kindOfFiler() == OdDbFiler::kUndoFiler) filer->writeString(impl->m_activeFileName);
  filer->writeBool(impl->m_loaded);
  filer->writeUInt8(impl->m_units);
  filer->writeVector2d(OdGeFlatVector(impl->m_pixelX, impl->m_pixelY));
  // For this filer the owner is also noted as a hard pointer. readDwgFields has no matching step.
  if (filer->kindOfFiler() == OdDbFiler::kWblockCloneFiler)
    filer->noteReference(recordedOwnerId(), OdDb::kHardPointerRef);
}

OdResult OdDbRasterImageDef::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  // Data without this marker is not an error: the method returns eOk and the fields keep their
  // values.
  if (!filer->isAtSubclassMarker(OdLiteralString(kRasterImageDefMarker))) return eOk;
  ImageDefImpl* impl = imageDefImpl(this);
  // Groups are recognised by code, so their order does not matter. A missing group leaves its
  // field unchanged, a repeated one lets the last value win, and unknown codes are passed over.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: impl->m_classVersion = filer->readInt32(); break;
      case 1: {
        const OdString name = filer->readString();
        impl->m_link.replaceFileName(name, residentDatabase(), filer->kindOfFiler() == OdDbFiler::kFileFiler);
        // DXF data has no separate found path, so the source name stands in until the next search.
        impl->m_activeFileName = name;
        break;
      }
      case 10: {
        const OdGeFlatPoint size = filer->readPoint2d();
        impl->m_width = size.x;
        impl->m_height = size.y;
        break;
      }
      case 11: {
        const OdGeFlatPoint pixel = filer->readPoint2d();
        impl->m_pixelX = pixel.x;
        impl->m_pixelY = pixel.y;
        break;
      }
      // Any nonzero value counts as wanted; the writer uses 1 and 0.
      case 280: impl->m_loaded = filer->readInt8() != 0; break;
      case 281: impl->m_units = filer->readUInt8(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbRasterImageDef::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const ImageDefImpl* impl = imageDefImpl(this);
  // The marker must come before the other groups, because readDxfFields checks for it before it
  // reads them.
  filer->writeString(100, OdString(kRasterImageDefMarker));
  filer->writeInt32(90, impl->m_classVersion);
  // The name as the drawing gives it is written, not the path where the file was found on this
  // machine.
  filer->writeString(1, impl->m_link.fileName());
  filer->writePoint2d(10, OdGeFlatPoint(impl->m_width, impl->m_height));
  filer->writePoint2d(11, OdGeFlatPoint(impl->m_pixelX, impl->m_pixelY));
  filer->writeInt8(280, impl->m_loaded ? 1 : 0);
  filer->writeUInt8(281, impl->m_units);
}
