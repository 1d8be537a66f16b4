/*
 * Stores a bitonal picture in the drawing itself and hands it out as a TIFF made in memory. An
 * image definition holds a name, not the pixels: loadImage looks up the data object of that name
 * in a dictionary of the drawing, has its bytes wrapped as a TIFF stream and passes the stream to
 * the raster services. The DWG reader and writer of each class must stay in step field by field.
 * For DXF the three classes share one helper, which puts a proxy's data in the record and marks
 * this through m_writingProxy while the base class writes.
 */
#include "entities/embedded/OdEmbeddedImages.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <type_traits>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/proxies/OdDbProxyCopy.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "entities/raster/OdDbRasterImageDefImpl.h"
#include "entities/raster/OdDbRasterImageImpl.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/services/OdRxRasterServices.h"
#include "runtime/rx/OdRxRegistrationPair.h"
#include "runtime/rx/RxInit.h"

#define ODDB_EMBEDDED_APP_NAME OD_T("AECIIB|Embedded image enabler|https://rastova.invalid")

ODRX_DEFINE_MEMBERS(AECIDbEmbeddedImageData, OdDbObject, OD_T("AeciDbEmbeddedImageData"),
                    AECIDbEmbeddedImageData::newPairedObject, 27, 1, 0x81, OD_T("AECIDBEMBEDDEDIMAGEDATA"),
                    ODDB_EMBEDDED_APP_NAME, 0)
ODRX_DEFINE_MEMBERS(AECIDbEmbeddedRasterImageDef, OdDbRasterImageDef, OD_T("AeciDbEmbeddedRasterImageDef"),
                    AECIDbEmbeddedRasterImageDef::newPairedObject, 27, 1, 0x87F, OD_T("AECIDBEMBEDDEDRASTERIMAGEDEF"),
                    ODDB_EMBEDDED_APP_NAME, 0)
ODRX_DEFINE_MEMBERS(AECIDbEmbeddedRasterImage, OdDbRasterImage, OD_T("AeciDbEmbeddedRasterImage"),
                    AECIDbEmbeddedRasterImage::newPairedObject, 27, 1, 0x87F, OD_T("AECIDBEMBEDDEDRASTERIMAGE"),
                    ODDB_EMBEDDED_APP_NAME, 0)

#undef ODDB_EMBEDDED_APP_NAME

namespace {

// The key below the named objects dictionary. It is part of the stored drawing, so with another
// spelling the pictures of saved drawings would not be found.
const OdChar* const kDataDictionary = OD_T("AECI_EMBED_IMAGE_DATA_DICT");

// A double whose exponent bits are all zero or all one (subnormal, infinite, not a number) reads as 0.
double plainDouble(const OdUInt8* bytes) {
  // Copied rather than read through a cast pointer, because the doubles of the placement block
  // start at offset 4 and need not be aligned.
  double value = 0.0;
  std::memcpy(&value, bytes, sizeof value);
  OdUInt64 bits = 0;
  std::memcpy(&bits, bytes, sizeof bits);
  // The 11 exponent bits follow the 52 bits of the fraction. For 1.0 they are 0x3FF and the value
  // is kept; for an infinity they are 0x7FF and the answer is 0.
  const OdUInt64 exponent = (bits >> 52) & 0x7FF;
  return exponent == 0 || exponent == 0x7FF ? 0.0 : value;
}

OdInt32 int32At(const OdUInt8* bytes) {
  OdInt32 value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

void putInt32(OdUInt8* bytes, OdInt32 value) { std::memcpy(bytes, &value, sizeof value); }

// Low byte first whatever the host's order, to match the "II" mark at the head of the TIFF. With
// put32 on top of it, 0x12345678 comes out as 78 56 34 12.
void put16(OdArray<OdUInt8>& out, OdUInt32 v) {
  out.append(OdUInt8(v & 0xFF));
  out.append(OdUInt8((v >> 8) & 0xFF));
}
void put32(OdArray<OdUInt8>& out, OdUInt32 v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

// Scales value and denominator by 8 together until one of them reaches 2^28, then rounds the
// numerator. For 10.0 this takes nine steps and gives 1342177280 / 134217728. Powers of two keep
// the scaling exact, so the rounding at the end is the only loss. The sign is dropped.
void embeddedTiffRational(double value, OdUInt32& numerator, OdUInt32& denominator) {
  double v = std::fabs(value);
  double d = 1.0;
  // An infinity or a NaN becomes 0, which skips the loop and gives 0/1, so the denominator is
  // never 0.
  if (!std::isfinite(v)) v = 0.0;
  if (v > 0.0) {
    // Both factors are below 2^28 when a step starts, so neither passes 2^31 and both still fit 32
    // bits.
    while (v < 268435456.0 && d < 268435456.0) {
      v *= 8.0;
      d *= 8.0;
    }
  }
  const double n = std::floor(v + 0.5);
  // Only a value that was large from the start gets here without scaling, with denominator 1; from
  // 4294967295 on the numerator stays at the largest 32-bit number.
  numerator = n < 4294967295.0 ? static_cast<OdUInt32>(n) : 0xFFFFFFFFu;
  denominator = static_cast<OdUInt32>(d);
}

// -------------------------------------------------------------------------------------------------
// The data object

AECIDbEmbeddedImageData::AECIDbEmbeddedImageData(OdDbObjectImpl* impl) : OdDbObject(impl) {
  // Both stamps of a new object get the same time. Reading a record replaces them.
  const OdInt64 now = static_cast<OdInt64>(std::time(nullptr));
  m_stamps[0] = m_stamps[1] = now;
}

OdRxObjectPtr AECIDbEmbeddedImageData::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<AECIDbEmbeddedImageData, OdDbObjectImpl>::allocatePairedObject(), kOdAdopt);
}

// Lays the file out as an 8-byte header, the n picture bytes, then the directory with its two
// rationals. An OdError on the way gives null, the same answer as for an object without pixels, so
// callers cannot tell the two apart.
OdSmartPtr<OdStreamBuf> AECIDbEmbeddedImageData::makeEmbeddedTiffStream() const {
  const OdUInt32 n = m_pixels.length();
  if (n == 0) return OdSmartPtr<OdStreamBuf>();
  try {
    OdArray<OdUInt8> head;
    head.append(0x49);
    head.append(0x49);
    put16(head, 42);
    // The directory follows the pixels, which start at offset 8. With n = 1000 it starts at 1008.
    put32(head, n + 8);
    // The directory takes 2 + 16 * 12 + 4 = 198 bytes, so the rationals behind it start at n + 8 +
    // 198 = n + 206 and n + 214. Each entry added or taken out moves them by 12 and changes the
    // count of 16 as well.
    OdArray<OdUInt8> tail;
    put16(tail, 16);
    const OdUInt32 width = static_cast<OdUInt32>(m_width), height = static_cast<OdUInt32>(m_height);
    // TIFF wants the entries in ascending order of tag. Tile width and height equal those of the
    // picture, which makes it a single tile; its data starts at 8 and is n bytes long. Compression
    // 4 is Group 4, so the stored bytes go in as they are, with no recoding.
    const struct {
      OdUInt16 tag, type;
      OdUInt32 value;
    } entries[16] = {{256, 3, width},  {257, 3, height},  {258, 3, 1},       {259, 3, 4}, {262, 3, 0}, {277, 3, 1},
                     {278, 3, height}, {282, 5, n + 206}, {283, 5, n + 214}, {284, 3, 1}, {296, 3, 3}, {322, 3, width},
                     {323, 3, height}, {324, 4, 8},       {325, 4, n},       {339, 3, 1}};
    for (const auto& e : entries) {
      put16(tail, e.tag);
      put16(tail, e.type);
      put32(tail, 1);
      // A type 3 value is 16 bits wide and sits in the first two bytes of the field. Writing it as
      // 32 bits with the low byte first puts it there.
      put32(tail, e.value);
    }
    // A next-directory offset of 0 ends the file's list of directories.
    put32(tail, 0);
    OdUInt32 num = 0, den = 1;
    // With the defaults this is 3000 * (1 / 300), about 10. The two pairs must be written in this
    // order, since tags 282 and 283 point to the first and second.
    embeddedTiffRational(m_width * m_placement[2], num, den);
    put32(tail, num);
    put32(tail, den);
    embeddedTiffRational(m_height * m_placement[2], num, den);
    put32(tail, num);
    put32(tail, den);
    OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
    stream->writeBytes(head.getPtr(), head.length());
    stream->writeBytes(m_pixels.getPtr(), n);
    stream->writeBytes(tail.getPtr(), tail.length());
    stream->rewind();
    return OdSmartPtr<OdStreamBuf>(stream.get());
  } catch (const OdError&) {
    return OdSmartPtr<OdStreamBuf>();
  }
}

// Reads in exactly the order writeDwgFields uses. Blocks of raw bytes are copied without swapping,
// so they have the byte order of the host.
OdResult AECIDbEmbeddedImageData::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  // The writer puts 1 here. A higher number means a layout this code does not know, so the object
  // asks to be kept as a proxy instead of being misread.
  if (filer->readInt32() > 1) return eMakeMeProxy;
  OdUInt8 stamps[16];
  filer->readBytes(stamps, 16);
  std::memcpy(m_stamps, stamps, 16);
  m_textA = filer->readString();
  m_textB = filer->readString();
  filer->readBytes(m_identifier, 16);
  m_valueE = filer->readInt32();
  m_valueF = filer->readInt32();
  m_valueG = filer->readInt32();
  // One block of 52 bytes: a 32-bit integer, then six doubles from offset 4 on (4 + 6 * 8).
  OdUInt8 placement[52];
  filer->readBytes(placement, 52);
  m_valueI = int32At(placement);
  for (int i = 0; i < 6; ++i) m_placement[i] = plainDouble(placement + 4 + 8 * i);
  // Cleared before the flag is looked at, so that an object read a second time does not keep the
  // pixels of the first. Without pixels the record ends here, and the size fields keep the values
  // they had.
  m_pixels.clear();
  if (!filer->readBool()) return eOk;
  OdUInt8 value[4];
  filer->readBytes(value, 4);
  m_valueH = int32At(value);
  OdUInt8 sizes[20];
  filer->readBytes(sizes, 20);
  m_width = int32At(sizes);
  m_height = int32At(sizes + 4);
  m_valueJ = int32At(sizes + 8);
  m_valueK = int32At(sizes + 12);
  m_valueL = int32At(sizes + 16);
  // A length the rest of the record cannot hold is damage, not a picture.
  const OdInt32 length = static_cast<OdInt32>(filed::readDwgItemCount(filer, 8));
  // The flag promised pixels, so a length of 0 from a file turns the object into a proxy. Other
  // kinds of filer get eOk and an object with no picture.
  if (length == 0) return filer->kindOfFiler() == OdDbFiler::kFileFiler ? eMakeMeProxy : eOk;
  m_pixels.resize(static_cast<OdUInt32>(length));
  filer->readBytes(m_pixels.asArrayPtr(), static_cast<OdUInt32>(length));
  return eOk;
}

void AECIDbEmbeddedImageData::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  // The layout number that readDwgFields checks. A change to the fields below needs a higher
  // number here and a reader that accepts it.
  filer->writeInt32(1);
  filer->writeBytes(m_stamps, 16);
  filer->writeString(m_textA);
  filer->writeString(m_textB);
  filer->writeBytes(m_identifier, 16);
  filer->writeInt32(m_valueE);
  filer->writeInt32(m_valueF);
  filer->writeInt32(m_valueG);
  OdUInt8 placement[52];
  putInt32(placement, m_valueI);
  std::memcpy(placement + 4, m_placement, 48);
  filer->writeBytes(placement, 52);
  const bool pixels = !m_pixels.isEmpty();
  // The flag comes from the array itself, so this writer does not put out a true flag followed by
  // a length of 0, which the reader would refuse in a file.
  filer->writeBool(pixels);
  if (!pixels) return;
  OdUInt8 value[4];
  putInt32(value, m_valueH);
  filer->writeBytes(value, 4);
  OdUInt8 sizes[20];
  putInt32(sizes, m_width);
  putInt32(sizes + 4, m_height);
  putInt32(sizes + 8, m_valueJ);
  putInt32(sizes + 12, m_valueK);
  putInt32(sizes + 16, m_valueL);
  filer->writeBytes(sizes, 20);
  filer->writeInt32(static_cast<OdInt32>(m_pixels.length()));
  filer->writeBytes(m_pixels.getPtr(), m_pixels.length());
}

// -------------------------------------------------------------------------------------------------
// The definition

AECIDbEmbeddedRasterImageDef::AECIDbEmbeddedRasterImageDef(OdDbObjectImpl* impl) : OdDbRasterImageDef(impl) {}

OdRxObjectPtr AECIDbEmbeddedRasterImageDef::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<AECIDbEmbeddedRasterImageDef, OdDbRasterImageDefImpl>::allocatePairedObject(),
                       kOdAdopt);
}

// A plain copy of the name; it says nothing about whether a data object of that name exists.
OdString AECIDbEmbeddedRasterImageDef::dataName() const {
  requireReadable();
  return m_dataName;
}
void AECIDbEmbeddedRasterImageDef::assignDataName(const OdString& name) {
  requireWritable();
  m_dataName = name;
}

// Goes from the drawing to its named objects dictionary, from there to the picture dictionary and
// on to the entry. Each step can end in null: no database, a missing dictionary or an entry of
// another class. Nothing is cached, so a changed name takes effect on the next call.
OdSmartPtr<AECIDbEmbeddedImageData> AECIDbEmbeddedRasterImageDef::embeddedDataObject() const {
  OdDbDatabase* database = residentDatabase();
  if (!database) return OdSmartPtr<AECIDbEmbeddedImageData>();
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObject());
  if (named.isNull()) return OdSmartPtr<AECIDbEmbeddedImageData>();
  OdDbDictionaryPtr images = OdDbDictionaryPtr::cast(named->entryId(OdString(kDataDictionary)).fetchObject());
  if (images.isNull()) return OdSmartPtr<AECIDbEmbeddedImageData>();
  return OdSmartPtr<AECIDbEmbeddedImageData>::cast(images->entryId(m_dataName).fetchObject());
}

OdSmartPtr<OdStreamBuf> AECIDbEmbeddedRasterImageDef::embeddedImageStream() const {
  OdSmartPtr<AECIDbEmbeddedImageData> data = embeddedDataObject();
  return data.isNull() ? OdSmartPtr<OdStreamBuf>() : data->makeEmbeddedTiffStream();
}

// An eOk does not mean that a picture is there: no data object, no raster services and a stream
// that yields no raster image all end in eOk. Callers that need the picture have to ask for it.
OdResult AECIDbEmbeddedRasterImageDef::loadImage(bool modify) {
  if (!imageFor(false).isNull()) return eOk;
  // Asked after the check above, so a picture that is already there needs no write access, and
  // outside the try, so that what it throws reaches the caller instead of becoming a result code.
  if (modify) requireWritable();
  try {
    // Held in a local for the whole block, because the decoder is given just the bare pointer.
    OdSmartPtr<OdStreamBuf> stream = embeddedImageStream();
    if (stream.isNull()) return eOk;
    OdRxModulePtr module = dynamicLinker()->loadApplication(OdString(OD_T("RxRasterServices")), true);
    OdRxRasterServicesPtr services = OdRxRasterServicesPtr::cast(module.get());
    if (services.isNull()) return eOk;
    OdRxObjectPtr loaded = services->loadImageStream(stream.get());
    OdGiRasterImagePtr image = OdGiRasterImagePtr::cast(loaded);
    if (image.isNull()) return eOk;
    if (image->parameterA() != 0) image = OdGiRasterImage::withSourceCode(image.get(), 0);
    assignImage(image.get(), modify);
  } catch (const OdError& error) {
    // Memory that ran out fails the drawing: the picture is not at fault.
    if (error.code() == eOutOfMemory) throw;
    return error.code();
  }
  return eOk;
}

// Answers the flag that is filed with the definition. It starts as true, and loadImage does not
// change it.
bool AECIDbEmbeddedRasterImageDef::isImageLoaded() const {
  requireReadable();
  return m_embeddedLoaded;
}

OdResult AECIDbEmbeddedRasterImageDef::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbRasterImageDef::readDwgFields(filer);
  if (result != eOk) return result;
  // This class counts its layouts from 0, unlike the data object, whose writer puts 1.
  if (filer->readInt32() > 0) return eMakeMeProxy;
  m_dataName = filer->readString();
  m_embeddedLoaded = filer->readBool();
  return eOk;
}

void AECIDbEmbeddedRasterImageDef::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbRasterImageDef::writeDwgFields(filer);
  filer->writeInt32(0);
  filer->writeString(m_dataName);
  filer->writeBool(m_embeddedLoaded);
}

// -------------------------------------------------------------------------------------------------
// The image entity

AECIDbEmbeddedRasterImage::AECIDbEmbeddedRasterImage(OdDbEntityImpl* impl) : OdDbRasterImage(impl) {}

OdRxObjectPtr AECIDbEmbeddedRasterImage::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<AECIDbEmbeddedRasterImage, OdDbRasterImageImpl>::allocatePairedObject(),
                       kOdAdopt);
}

// Adds nothing to the raster image but a layout number, which has to be read even so, to keep the
// filer in step with the record.
OdResult AECIDbEmbeddedRasterImage::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbRasterImage::readDwgFields(filer);
  if (result != eOk) return result;
  return filer->readInt32() > 0 ? eMakeMeProxy : eOk;
}

void AECIDbEmbeddedRasterImage::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbRasterImage::writeDwgFields(filer);
  filer->writeInt32(0);
}

// -------------------------------------------------------------------------------------------------
// DXF records in proxy form. The record keeps the object's own identity (handle, owner, reactors,
// extended data) and carries, in place of its own fields, the data of a proxy made of it; the proxy
// stays outside the drawing, so writing changes nothing in it.

class OdEmbeddedProxyWriting {
 public:
  // An object without an id or a database is written in its plain form, and so is every object
  // when the file is R12 or older.
  static bool applies(const OdDbObject* object, const OdDbDxfFiler* filer) {
    return !object->ownId().isNull() && object->residentDatabase() &&
           static_cast<int>(filer->fileVersion()) > OdDb::kDwgVersionR12;
  }

  template <class T, class Base>
  static void writeRecord(const T* object, OdDbDxfFiler* filer) {
    if (!applies(object, filer)) {
      // The qualified call bypasses virtual dispatch. An unqualified writeDxf would come straight
      // back to writeRecord without end.
      object->Base::writeDxf(filer);
      return;
    }
    // Made before the member is set, so a failure here leaves the object as it was. The type test
    // that chooses the kind of proxy must agree with the ones in writeFields and recordClass,
    // which cast without checking.
    OdRxObjectPtr proxy;
    if constexpr (std::is_base_of_v<OdDbEntity, T>)
      proxy = OdRxObjectPtr(makeProxyEntityFrom(object, kProxyVersion, kProxyMaintenance).get());
    else
      proxy = OdRxObjectPtr(makeProxyObjectFrom(object, kProxyVersion, kProxyMaintenance).get());
    // Clears the member on every way out, also when the base class throws. A proxy left behind
    // would make later calls outside writeRecord answer as a proxy.
    struct Reset {
      const T* object;
      ~Reset() { object->m_writingProxy = nullptr; }
    } reset{object};
    // From here to the end of the call, writeFields and recordClass take their proxy branch for
    // this object. The member is mutable because writing is const.
    object->m_writingProxy = proxy;
    object->Base::writeDxf(filer);
  }

  template <class T, class Base>
  static void writeFields(const T* object, OdDbDxfFiler* filer) {
    OdRxObject* proxy = object->m_writingProxy.get();
    if (!proxy) {
      object->Base::writeDxfFields(filer);
      return;
    }
    if constexpr (std::is_base_of_v<OdDbEntity, T>) {
      // Calls OdDbEntity directly and skips Base, so that the raster image's own fields stay out;
      // the proxy's data takes their place.
      object->OdDbEntity::writeDxfFields(filer);
      static_cast<OdDbProxyEntity*>(proxy)->proxyStuff()->writeDxfData(filer);
    } else {
      object->OdDbObject::writeDxfFields(filer);
      static_cast<OdDbProxyObject*>(proxy)->proxyStuff()->writeDxfData(filer);
    }
  }

  // Gives the proxy's class while the record is being written as one, so the class named goes with
  // the fields that writeFields puts out. At other times the base class answers.
  template <class T, class Base>
  static OdRxClass* recordClass(const T* object, OdRxClass* cls) {
    OdRxObject* proxy = object->m_writingProxy.get();
    if (!proxy) return object->Base::forwardToImplPassThrough(cls);
    if constexpr (std::is_base_of_v<OdDbEntity, T>) return OdDbProxyEntity::desc();
    return OdDbProxyObject::desc();
  }

 private:
  static constexpr OdInt32 kProxyVersion = 31;
  static constexpr OdInt32 kProxyMaintenance = 8;
};

void AECIDbEmbeddedImageData::writeDxf(OdDbDxfFiler* filer) const {
  OdEmbeddedProxyWriting::writeRecord<AECIDbEmbeddedImageData, OdDbObject>(this, filer);
}
void AECIDbEmbeddedImageData::writeDxfFields(OdDbDxfFiler* filer) const {
  OdEmbeddedProxyWriting::writeFields<AECIDbEmbeddedImageData, OdDbObject>(this, filer);
}
OdRxClass* AECIDbEmbeddedImageData::forwardToImplPassThrough(OdRxClass* cls) const {
  return OdEmbeddedProxyWriting::recordClass<AECIDbEmbeddedImageData, OdDbObject>(this, cls);
}

void AECIDbEmbeddedRasterImageDef::writeDxf(OdDbDxfFiler* filer) const {
  OdEmbeddedProxyWriting::writeRecord<AECIDbEmbeddedRasterImageDef, OdDbRasterImageDef>(this, filer);
}
void AECIDbEmbeddedRasterImageDef::writeDxfFields(OdDbDxfFiler* filer) const {
  OdEmbeddedProxyWriting::writeFields<AECIDbEmbeddedRasterImageDef, OdDbRasterImageDef>(this, filer);
}
OdRxClass* AECIDbEmbeddedRasterImageDef::forwardToImplPassThrough(OdRxClass* cls) const {
  return OdEmbeddedProxyWriting::recordClass<AECIDbEmbeddedRasterImageDef, OdDbRasterImageDef>(this, cls);
}

void AECIDbEmbeddedRasterImage::writeDxf(OdDbDxfFiler* filer) const {
  OdEmbeddedProxyWriting::writeRecord<AECIDbEmbeddedRasterImage, OdDbRasterImage>(this, filer);
}
void AECIDbEmbeddedRasterImage::writeDxfFields(OdDbDxfFiler* filer) const {
  OdEmbeddedProxyWriting::writeFields<AECIDbEmbeddedRasterImage, OdDbRasterImage>(this, filer);
}
OdRxClass* AECIDbEmbeddedRasterImage::forwardToImplPassThrough(OdRxClass* cls) const {
  return OdEmbeddedProxyWriting::recordClass<AECIDbEmbeddedRasterImage, OdDbRasterImage>(this, cls);
}

namespace {

// None of the three is the parent of another, so what has to be registered ahead of this table are
// their base classes.
constexpr OdRxRegistrationPair kEmbeddedImageClasses[] = {
    ODRX_CLASS_REGISTRATION(AECIDbEmbeddedRasterImage),
    ODRX_CLASS_REGISTRATION(AECIDbEmbeddedRasterImageDef),
    ODRX_CLASS_REGISTRATION(AECIDbEmbeddedImageData),
};

}  // namespace

void odDbRegisterEmbeddedImageClasses() { runRegistrations(kEmbeddedImageClasses); }
// In the order they were registered: the data class, whose absence is an error, last.
void odDbUnregisterEmbeddedImageClasses() {
  for (const OdRxRegistrationPair& pair : kEmbeddedImageClasses) pair.unregisterStep();
}
