/*
 * Reads, writes and converts raster images, with FreeImage as the codec and the BMP routines
 * beside it. Streams reach the codec through four callbacks that work on a StreamHandle. Loading
 * identifies the format, compares it with a declared type, loads a codec bitmap under a pixel
 * limit and copies it into a raster image; saving goes the other way. Codec bitmaps are held in a
 * Dib, so early returns release them. The module must be initialised before the codec is used.
 */
#include "devices/raster/ExRasterModule.h"

#include <FreeImage.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "devices/raster/BmpCodec.h"
#include "devices/raster/OdExGiRasterImage.h"
#include "devices/raster/RasterTypes.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"

namespace {

constexpr OdUInt32 kShareAll = 0x40;
constexpr OdUInt32 kOpenExisting = 3;
constexpr OdUInt32 kCreateAlways = 2;

// What the codec's I/O callbacks receive. The callbacks answer failure for whatever the stream
// throws: no exception may pass through the codec's C code.
struct StreamHandle {
  // Borrowed, not owned: the stream must outlive the codec call that uses the handle.
  OdStreamBuf* stream = nullptr;
  // False for sources: writeProc then refuses to write and seekProc does not lengthen the stream.
  bool writable = false;
};

unsigned DLL_CALLCONV readProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* h = static_cast<StreamHandle*>(handle);
  // Guards the division by size below.
  if (size == 0) return 0;
  try {
    const OdUInt64 length = h->stream->streamLength(), position = h->stream->currentPosition();
    const OdUInt64 left = position < length ? length - position : 0;
    // Only whole items are read, as with fread: 10 bytes left, items of 4 and a count of 5 give 2
    // items, or 8 bytes.
    const OdUInt64 items = std::min<OdUInt64>(count, left / size);
    if (items) h->stream->readBytes(buffer, OdUInt32(items * size));
    return unsigned(items);
  } catch (...) {
    return 0;
  }
}

unsigned DLL_CALLCONV writeProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* h = static_cast<StreamHandle*>(handle);
  if (size == 0 || !h->writable) return 0;
  try {
    const OdUInt64 before = h->stream->currentPosition();
    h->stream->writeBytes(buffer, OdUInt32(OdUInt64(size) * count));
    // The number of items written is taken from how far the stream position moved, not from what
    // was asked for.
    return unsigned((h->stream->currentPosition() - before) / size);
  } catch (...) {
    return 0;
  }
}

int DLL_CALLCONV seekProc(fi_handle handle, long offset, int origin) {
  auto* h = static_cast<StreamHandle*>(handle);
  try {
    const OdInt64 length = OdInt64(h->stream->streamLength());
    const OdInt64 position = OdInt64(h->stream->currentPosition());
    // An origin other than SEEK_SET and SEEK_CUR is taken as the end of the stream.
    const OdInt64 base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? position : length;
    const OdInt64 target = base + offset;
    if (target < 0) return -1;
    // A seek past the end of a writable stream first lengthens it with zeros: length 100 and
    // target 120 append 20 bytes. The old position is then restored before the actual seek.
    if (h->writable && target > length) {
      h->stream->seekTo(0, OdStreamBuf::kSeekFromEnd);
      const std::vector<OdUInt8> zeros(std::size_t(target - length), 0);
      h->stream->writeBytes(zeros.data(), OdUInt32(zeros.size()));
      h->stream->seekTo(position, OdStreamBuf::kSeekFromStart);
    }
    // The length is read again because the stream may just have grown. A source stream is not
    // lengthened, so a target past its end fails here.
    if (target > OdInt64(h->stream->streamLength())) return -1;
    return OdInt64(h->stream->seekTo(target, OdStreamBuf::kSeekFromStart)) == target ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

long DLL_CALLCONV tellProc(fi_handle handle) {
  try {
    return long(static_cast<StreamHandle*>(handle)->stream->currentPosition());
  } catch (...) {
    return -1;
  }
}

FreeImageIO streamIo() {
  FreeImageIO io;
  io.read_proc = readProc;
  io.write_proc = writeProc;
  io.seek_proc = seekProc;
  io.tell_proc = tellProc;
  return io;
}

// Owns one codec bitmap.
struct Dib {
  FIBITMAP* p = nullptr;
  explicit Dib(FIBITMAP* bitmap = nullptr) : p(bitmap) {}
  ~Dib() { reset(); }
  // Two owners of one bitmap would unload it twice, so copying is forbidden.
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;
  void reset(FIBITMAP* next = nullptr) {
    // Passing the bitmap already held must not free it, hence the comparison.
    if (p && p != next) FreeImage_Unload(p);
    p = next;
  }
};

std::string narrowName(const OdString& name) {
  std::vector<char> bytes;
  wideToUtf8(name.c_str(), name.getLength(), bytes);
  return std::string(bytes.data(), bytes.size());
}

FREE_IMAGE_FORMAT identify(OdStreamBuf& stream) {
  StreamHandle handle{&stream, false};
  FreeImageIO io = streamIo();
  // The codec moves the stream while it looks at the signature. The position is put back so that
  // the load that follows starts at the first byte of the image.
  const OdUInt64 position = stream.currentPosition();
  const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromHandle(&io, &handle, 16);
  stream.seekTo(OdInt64(position), OdStreamBuf::kSeekFromStart);
  return format;
}

bool looksLikeTiffHeader(OdStreamBuf& stream) {
  const OdUInt64 position = stream.currentPosition();
  OdUInt8 b[4] = {};
  // Taking the smaller of position and length keeps the unsigned subtraction from wrapping when
  // the position lies past the end.
  const bool whole = stream.streamLength() - std::min(position, stream.streamLength()) >= 4;
  if (whole) stream.readBytes(b, 4);
  stream.seekTo(OdInt64(position), OdStreamBuf::kSeekFromStart);
  // The two TIFF byte orders: "II" with 42 stored low byte first, "MM" with 42 stored high byte
  // first; 42 is the code of '*'.
  return whole && ((b[0] == 'I' && b[1] == 'I' && b[2] == '*' && b[3] == 0) ||
                   (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == '*'));
}

// Loads through the handle; an image above the pixel cap is refused, by its header alone where
// the codec can read only the header.
FIBITMAP* loadChecked(FREE_IMAGE_FORMAT format, OdStreamBuf& stream) {
  StreamHandle handle{&stream, false};
  FreeImageIO io = streamIo();
  const OdUInt64 position = stream.currentPosition();
  auto tooLarge = [](FIBITMAP* dib) {
    // Widened to 64 bits before multiplying, since the product of two 32-bit sides can overflow.
    return OdUInt64(FreeImage_GetWidth(dib)) * FreeImage_GetHeight(dib) > kMaxRasterPixels;
  };
  if (FreeImage_FIFSupportsNoPixels(format)) {
    Dib header(FreeImage_LoadFromHandle(format, &io, &handle, FIF_LOAD_NOPIXELS));
    if (!header.p || tooLarge(header.p)) return nullptr;
    // Reading the header moved the stream; the full load has to start from the same place.
    stream.seekTo(OdInt64(position), OdStreamBuf::kSeekFromStart);
  }
  Dib dib(FreeImage_LoadFromHandle(format, &io, &handle, 0));
  // Tested again on the loaded bitmap; for formats without header-only loading this is the one
  // size check.
  if (!dib.p || tooLarge(dib.p)) return nullptr;
  FIBITMAP* loaded = dib.p;
  // Hands the bitmap to the caller: once the pointer is cleared, the destructor has nothing to
  // unload.
  dib.p = nullptr;
  return loaded;
}

void applyExifOrientation(Dib& dib) {
  FITAG* tag = nullptr;
  if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, dib.p, "Orientation", &tag) || !tag) return;
  // The value is read below as a 16-bit number, so the tag must be of that type and hold at least
  // one.
  if (FreeImage_GetTagType(tag) != FIDT_SHORT || FreeImage_GetTagCount(tag) < 1) return;
  const OdUInt16 value = *static_cast<const OdUInt16*>(FreeImage_GetTagValue(tag));
  // If the rotation fails, the old bitmap stays in place and loading goes on with it.
  auto rotate = [&](double degrees) {
    if (FIBITMAP* turned = FreeImage_Rotate(dib.p, degrees, nullptr)) dib.reset(turned);
  };
  // Turns the stored picture upright. FreeImage rotates counterclockwise for positive angles, so
  // value 6, which needs a quarter turn clockwise, uses -90. Values 5 and 7 also mirror the
  // picture, after the turn. Value 1 and unknown values change nothing.
  switch (value) {
    case 2: FreeImage_FlipHorizontal(dib.p); break;
    case 3: rotate(180); break;
    case 4: FreeImage_FlipVertical(dib.p); break;
    case 5: rotate(90), FreeImage_FlipVertical(dib.p); break;
    case 6: rotate(-90); break;
    case 7: rotate(-90), FreeImage_FlipVertical(dib.p); break;
    case 8: rotate(90); break;
    default: break;
  }
}

OdGiRasterImagePtr copyFreeImageToRaster(Dib& dib) {
  const FREE_IMAGE_TYPE kind = FreeImage_GetImageType(dib.p);
  // Bitmaps with wider samples are reduced to a standard type first: 16-bit RGB and RGBA go to 32
  // bits per pixel, other kinds are scaled linearly to 8-bit greys.
  if (kind != FIT_BITMAP) {
    FIBITMAP* standard = (kind == FIT_RGB16 || kind == FIT_RGBA16) ? FreeImage_ConvertTo32Bits(dib.p)
                                                                   : FreeImage_ConvertToStandardType(dib.p, TRUE);
    if (!standard) return OdGiRasterImagePtr();
    dib.reset(standard);
  }
  OdExGiRasterImagePtr image = OdExGiRasterImage::createObject();
  // Read after the conversion above, because depth, palette and pitch must be those of the bitmap
  // that is copied.
  const unsigned width = FreeImage_GetWidth(dib.p), height = FreeImage_GetHeight(dib.p);
  image->setFormat(OdInt32(width), OdInt32(height), OdUInt16(FreeImage_GetBPP(dib.p)));
  image->setResolution(FreeImage_GetDotsPerMeterX(dib.p), FreeImage_GetDotsPerMeterY(dib.p), 3);
  if (const RGBQUAD* palette = FreeImage_GetPalette(dib.p)) {
    const OdUInt8* bytes = reinterpret_cast<const OdUInt8*>(palette);
    // Each RGBQUAD is 4 bytes, so 256 colours give 1024 palette bytes.
    image->palette().assign(bytes, bytes + std::size_t(FreeImage_GetColorsUsed(dib.p)) * 4);
  }
  const std::size_t pitch = FreeImage_GetPitch(dib.p);
  std::vector<OdUInt8>& pixels = image->pixels();
  pixels.resize(pitch * height);
  for (unsigned y = 0; y < height; ++y)
    std::memcpy(pixels.data() + pitch * y, FreeImage_GetScanLine(dib.p, int(y)), pitch);
  return OdGiRasterImagePtr(image.get());
}

// A codec bitmap holding the image's rows and palette; GIF gets 8 bits.
FIBITMAP* copyRasterToFreeImage(const OdGiRasterImage& image, int format) {
  const OdUInt32 width = image.widthInPixels(), height = image.heightInPixels();
  // Allocated at the image's own depth so that rows can be copied without converting pixels.
  Dib dib(FreeImage_Allocate(int(width), int(height), int(image.bitsPerPixel())));
  if (!dib.p) return nullptr;
  const std::size_t rowBytes = image.rowByteSize(), pitch = FreeImage_GetPitch(dib.p);
  std::vector<OdUInt8> row;
  try {
    row.resize(rowBytes);
  } catch (const std::bad_alloc&) {
    // Memory trouble is turned into the error code that callers such as decodeFile treat apart
    // from a damaged file.
    throw OdError(eOutOfMemory);
  }
  for (OdUInt32 y = 0; y < height && rowBytes; ++y) {
    image.copyRows(row.data(), y, 1);
    // The two row sizes may differ through padding; the smaller one keeps both buffers within
    // bounds.
    std::memcpy(FreeImage_GetScanLine(dib.p, int(y)), row.data(), std::min(rowBytes, pitch));
  }
  RGBQUAD* palette = FreeImage_GetPalette(dib.p);
  if (palette && image.paletteByteSize()) {
    std::vector<OdUInt8> bytes(image.paletteByteSize());
    image.copyPalette(bytes.data());
    std::memcpy(palette, bytes.data(), std::min<std::size_t>(bytes.size(), FreeImage_GetColorsUsed(dib.p) * 4));
  }
  // GIF holds at most 256 colours, so deeper images are reduced before saving. Images of 8 bits or
  // less keep their palette.
  if (format == FIF_GIF && image.bitsPerPixel() > 8) {
    FIBITMAP* reduced = FreeImage_ConvertTo8Bits(dib.p);
    if (!reduced) return nullptr;
    dib.reset(reduced);
  }
  FIBITMAP* made = dib.p;
  // Released from the local owner; the caller now has to unload the bitmap.
  dib.p = nullptr;
  return made;
}

bool saveToStream(const OdGiRasterImage& image, const FreeImageSave& save, OdStreamBuf& stream) {
  Dib dib(copyRasterToFreeImage(image, save.format));
  if (!dib.p) return false;
  StreamHandle handle{&stream, true};
  FreeImageIO io = streamIo();
  return FreeImage_SaveToHandle(FREE_IMAGE_FORMAT(save.format), dib.p, &io, &handle, save.flags) != 0;
}

OdStreamBufPtr openForReading(const OdString& fileName) {
  return systemServices()->createFileStream(fileName, kOdGenericRead, kShareAll, kOpenExisting);
}

OdStreamBufPtr openForWriting(const OdString& fileName) {
  return systemServices()->createFileStream(fileName, kOdGenericWrite, kShareAll, kCreateAlways);
}

bool endsWithBmp(const OdString& fileName) {
  const int n = fileName.getLength();
  // The length is tested first, so names shorter than the extension are never compared. Case is
  // ignored: "PLAN.BMP" matches.
  return n >= 4 && fileName.trailing(4).compareIgnoringCase(OD_T(".bmp")) == 0;
}

}  // namespace

// FALSE lets FreeImage load external plugins in addition to its built-in ones. uninitializeModule
// makes the matching call.
void ExRasterModule::initializeModule() { FreeImage_Initialise(FALSE); }

void ExRasterModule::uninitializeModule() { FreeImage_DeInitialise(); }

OdRxObjectPtr ExRasterModule::loadRasterImage(const OdString& fileName, OdUInt32 flags) {
  (void)flags;
  // No options are passed, so no type is declared and the file's content, or failing that its
  // name, decides the format.
  return OdRxObjectPtr(readImageFromFile(fileName, nullptr).get());
}

namespace {

OdGiRasterImagePtr decodeStream(OdStreamBuf* stream, const OdUInt32* options) {
  if (!stream) return OdGiRasterImagePtr();
  const OdUInt32 declared = declaredImageType(options);
  // Kept so that the BMP reader can count offsets from the signature, and so that the other
  // formats can be read from the beginning again.
  const OdUInt64 start = stream->currentPosition();
  OdUInt8 signature[2] = {};
  const bool twoBytes = stream->streamLength() >= start + 2;
  if (twoBytes) stream->readBytes(signature, 2);
  if (twoBytes && signature[0] == 'B' && signature[1] == 'M') {
    // A caller that declared another type gets null even though the data is a readable BMP.
    if (declared != kUnknownImageType && declared != kImageTypeBmp) return OdGiRasterImagePtr();
    return OdGiRasterImagePtr(readBmpAfterSignature(*stream, start).get());
  }
  // Gives back the two signature bytes; identify and the loader need to see them.
  stream->seekTo(OdInt64(start), OdStreamBuf::kSeekFromStart);
  // Looks at the bytes themselves, so the EXIF orientation is applied only to streams that begin
  // with a TIFF header.
  const bool tiff = looksLikeTiffHeader(*stream);
  FREE_IMAGE_FORMAT format = identify(*stream);
  // The declared type is compared through the save format it maps to; a mismatch gives null before
  // the pixels are decoded.
  if (declared != kUnknownImageType && freeImageSaveFormatFor(declared, options).format != int(format))
    return OdGiRasterImagePtr();
  if (format == FIF_UNKNOWN) return OdGiRasterImagePtr();
  Dib dib(loadChecked(format, *stream));
  if (!dib.p) return OdGiRasterImagePtr();
  if (tiff) applyExifOrientation(dib);
  return copyFreeImageToRaster(dib);
}

OdGiRasterImagePtr decodeFile(const OdString& fileName, const OdUInt32* options) {
  try {
    OdStreamBufPtr stream = openForReading(fileName);
    FREE_IMAGE_FORMAT format = identify(*stream);
    // Content comes first and the file name is asked only when the content is not recognised.
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(narrowName(fileName).c_str());
    if (format == FIF_UNKNOWN) return OdGiRasterImagePtr();
    const OdUInt32 declared = declaredImageType(options);
    if (declared != kUnknownImageType && freeImageSaveFormatFor(declared, options).format != int(format))
      return OdGiRasterImagePtr();
    // BMP goes through the module's own reader. If only the name said BMP, decodeStream finds no
    // signature, asks the codec again and may answer null.
    if (format == FIF_BMP) return decodeStream(stream.get(), options);
    Dib dib(loadChecked(format, *stream));
    if (!dib.p) return OdGiRasterImagePtr();
    if (format == FIF_TIFF) applyExifOrientation(dib);
    return copyFreeImageToRaster(dib);
  } catch (const OdError& error) {
    // A file that cannot be read gives no picture; memory that ran out is not the file's fault.
    if (error.code() == eOutOfMemory) throw;
    return OdGiRasterImagePtr();
  }
}

// The codec answers an allocation that failed as it answers a damaged picture, with none; the
// allocator's ENOMEM tells the two apart. Memory that ran out is not the picture's fault.
template <class Decode>
OdGiRasterImagePtr decodedUnlessOutOfMemory(Decode decode) {
  // Library calls do not clear errno on success, so a value left from earlier would be mistaken
  // for a failure of this decode.
  errno = 0;
  OdGiRasterImagePtr image = decode();
  // Both conditions are needed: a picture that was decoded is returned whatever errno says.
  if (image.isNull() && errno == ENOMEM) throw OdError(eOutOfMemory);
  return image;
}

}  // namespace

OdGiRasterImagePtr ExRasterModule::readImageFromStream(OdStreamBuf* stream, const OdUInt32* options) {
  return decodedUnlessOutOfMemory([&] { return decodeStream(stream, options); });
}

OdGiRasterImagePtr ExRasterModule::readImageFromFile(const OdString& fileName, const OdUInt32* options) {
  return decodedUnlessOutOfMemory([&] { return decodeFile(fileName, options); });
}

bool ExRasterModule::writeImageFileAs(const OdGiRasterImage* image, const OdString& fileName, OdUInt32 type,
                                      const OdUInt32* options) {
  if (!image) return false;
  // BMP files are written by the module's own writer, which takes no options.
  if (type == kImageTypeBmp) {
    OdStreamBufPtr stream = openForWriting(fileName);
    writeBmpToStream(*image, *stream);
    return true;
  }
  const FreeImageSave save = freeImageSaveFormatFor(type, options);
  // Checked before the file is opened, so an unsupported type does not touch an existing file.
  if (save.format < 0) return false;
  OdStreamBufPtr stream = openForWriting(fileName);
  return saveToStream(*image, save, *stream);
}

bool ExRasterModule::writeImageFile(const OdGiRasterImage* image, const OdString& fileName, const OdUInt32* options) {
  OdUInt32 type = kImageTypeBmp;
  // Names ending in .bmp skip the codec's lookup; for others the codec derives the type from the
  // name, and an unknown one writes nothing.
  if (!endsWithBmp(fileName)) {
    type = imageTypeFromFreeImageFormat(FreeImage_GetFIFFromFilename(narrowName(fileName).c_str()));
    if (type == kUnknownImageType) return false;
  }
  return writeImageFileAs(image, fileName, type, options);
}

bool ExRasterModule::convertImageStream(OdStreamBuf* source, OdStreamBuf* destination, OdUInt32 type,
                                        const OdUInt32* sourceOptions, const OdUInt32* destinationOptions) {
  const FreeImageSave save = freeImageSaveFormatFor(type, destinationOptions);
  if (save.format < 0 || !source || !destination) return false;
  // Works on the codec's bitmap from end to end, with no raster image between. BMP sources
  // therefore also go through the codec here, not through readBmpAfterSignature.
  const FREE_IMAGE_FORMAT format = identify(*source);
  const OdUInt32 declared = declaredImageType(sourceOptions);
  if (declared != kUnknownImageType && freeImageSaveFormatFor(declared, sourceOptions).format != int(format))
    return false;
  if (format == FIF_UNKNOWN) return false;
  Dib dib(loadChecked(format, *source));
  if (!dib.p) return false;
  StreamHandle handle{destination, true};
  FreeImageIO io = streamIo();
  if (!FreeImage_SaveToHandle(FREE_IMAGE_FORMAT(save.format), dib.p, &io, &handle, save.flags)) return false;
  // Lets the caller read the result from its first byte. The source is left wherever the codec
  // stopped.
  destination->seekTo(0, OdStreamBuf::kSeekFromStart);
  return true;
}

bool ExRasterModule::writeImageToStream(const OdGiRasterImage* image, OdUInt32 type, OdStreamBuf* stream,
                                        const OdUInt32* options) {
  // Unlike writeImageFileAs, this has no separate path for BMP: whatever type is asked for is
  // saved by the codec.
  const FreeImageSave save = freeImageSaveFormatFor(type, options);
  if (!image || !stream || save.format < 0) return false;
  return saveToStream(*image, save, *stream);
}

OdArray<OdUInt32> ExRasterModule::supportedImageTypes() const {
  OdArray<OdUInt32> types;
  // BMP is format 0 in FreeImage, which the loop from 1 leaves out, so it is added by hand and
  // without asking whether the plugin is enabled.
  types.append(kImageTypeBmp);
  for (int format = 1; format <= 34; ++format)
    if (FreeImage_IsPluginEnabled(FREE_IMAGE_FORMAT(format)) == 1) types.append(imageTypeFromFreeImageFormat(format));
  return types;
}

bool ExRasterModule::supportsImageType(OdUInt32 type) const {
  // The list is built anew on each call; callers that test many types may prefer to keep a copy of
  // it.
  for (OdUInt32 t : supportedImageTypes())
    if (t == type) return true;
  return false;
}

OdString ExRasterModule::extensionForType(OdUInt32 type, OdString* filter) const {
  // Cleared at once, so an unsupported type leaves an empty filter and not the caller's old text.
  if (filter) filter->clearText();
  const FreeImageSave save = freeImageSaveFormatFor(type, nullptr);
  if (save.format < 0) return OdString();
  const char* list = FreeImage_GetFIFExtensionList(FREE_IMAGE_FORMAT(save.format));
  const char* about = FreeImage_GetFIFDescription(FREE_IMAGE_FORMAT(save.format));
  OdString extension, text;
  if (list) {
    OdString extensions = OdString::fromAnsiText(list, 45);
    extensions.toLowerInPlace();
    text = about ? OdString::fromAnsiText(about, 45) : OdString();
    // A format without a description is shown by its extensions in capitals.
    if (text.isEmpty()) {
      text = extensions;
      text.toUpperInPlace();
    }
    if (!extensions.isEmpty()) extension = OdString(OD_T(".")) + extensions;
    if (!text.isEmpty()) {
      OdString patterns = extensions;
      // Builds a file dialog filter: the list "tif,tiff" becomes "(*.tif;*.tiff)" after the
      // description.
      patterns.substituteText(OD_T(","), OD_T(";*."));
      text += OdString(OD_T(" (*.")) + patterns + OdString(OD_T(")"));
    }
    // Only the first extension is returned: ".tif,tiff" is cut at index 4 to ".tif".
    const int comma = extension.indexOfChar(u',');
    if (comma > 1) extension = extension.leading(comma);
  } else {
    struct Fixed {
      OdUInt32 type;
      const OdChar* extension;
      const OdChar* filter;
    };
    // Stands in when the codec gives no extension list. A type missing from the table leaves both
    // texts empty.
    static const Fixed kFixed[] = {
        {kImageTypeTga, OD_T(".tga"), OD_T("Targa (*.tga)")},
        {kImageTypeGif, OD_T(".gif"), OD_T("GIF (*.gif)")},
        {kImageTypePng, OD_T(".png"), OD_T("PNG (*.png)")},
        {kImageTypeBmp, OD_T(".bmp"), OD_T("Bitmap (*.bmp)")},
        {kImageTypeTiff, OD_T(".tif"), OD_T("TIFF (*.tif;*tiff)")},
        {kImageTypeJpeg, OD_T(".jpg"), OD_T("JPEG (*.jpg;*.jpeg)")},
    };
    for (const Fixed& f : kFixed)
      if (f.type == type) extension = f.extension, text = f.filter;
  }
  if (filter) *filter = text;
  return extension;
}

OdUInt32 ExRasterModule::typeFromFileName(const OdString& fileName) const {
  OdString name = fileName;
  // Lets a bare extension be passed as well: "png" is looked up as "a.png".
  if (name.indexOfChar(u'.') < 0) name = OdString(OD_T("a.")) + name;
  return imageTypeFromFreeImageFormat(FreeImage_GetFIFFromFilename(narrowName(name).c_str()));
}

OdUInt32 ExRasterModule::typeFromStream(OdStreamBuf* stream) const {
  if (!stream) return kUnknownImageType;
  const OdUInt64 start = stream->currentPosition();
  OdUInt8 signature[2] = {};
  OdUInt32 type = kUnknownImageType;
  if (stream->streamLength() >= start + 2) {
    stream->readBytes(signature, 2);
    if (signature[0] == 'B' && signature[1] == 'M') type = kImageTypeBmp;
  }
  // Undoes the signature read, and identify restores the position too, so the stream ends up where
  // the caller had it.
  stream->seekTo(OdInt64(start), OdStreamBuf::kSeekFromStart);
  if (type == kUnknownImageType) type = imageTypeFromFreeImageFormat(identify(*stream));
  return type;
}

OdUInt32 ExRasterModule::typeFromFile(const OdString& fileName) const {
  try {
    OdStreamBufPtr stream = openForReading(fileName);
    return typeFromStream(stream.get());
  } catch (const OdError& error) {
    // Other OdErrors, such as a file that cannot be opened, count as an unknown type; running out
    // of memory is passed on, as in decodeFile.
    if (error.code() == eOutOfMemory) throw;
    return kUnknownImageType;
  }
}

OdRxModule* createRasterServicesModule(const OdString& moduleName) {
  return new OdRxStaticModule<ExRasterModule>(moduleName);
}
