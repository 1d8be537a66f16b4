/*
 * Answers questions about an OLE item from its raw bytes and turns its cached presentation into a
 * picture. The parsed document is not kept: each query builds an OdOleCompoundDocument over
 * itemData() and drops it on return. For a picture, the presentation streams are put in order and
 * tried in turn; each is made into a bitmap file in memory, either by putting a file header before
 * a bitmap or by playing a metafile into one, and the raster services load that file. Painting
 * records this picture into a metafile for the clipboard. The module at the end installs the
 * handler as the class's constructor and puts the former one back.
 */
#include "app/ole/OdOleItemHandlerImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ole/OdOleCompoundDocument.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdOutOfMemory.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/services/OdRxRasterServices.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdi/GdiMetafilePlayer.h"
#include "platform/Clipboard.h"
#include "gi/raster/OdGiRasterImage.h"

namespace {

OdPseudoConstructorType g_previousConstructor = nullptr;

// The document points into the array, so it must not be used after those bytes change or go away.
// An empty array is passed as null, which gives an invalid document instead of an error.
OdOleCompoundDocument documentOf(const OdArray<OdUInt8>& bytes) {
  return OdOleCompoundDocument(bytes.isEmpty() ? nullptr : bytes.getPtr(), bytes.length());
}

// The static picture classes: a metafile and a device-independent bitmap.
bool isStaticClass(const std::array<std::uint8_t, 16>& id) {
  static const std::uint8_t kTail[12] = {0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  // The first field of a class identifier is stored low byte first, so 0x315 appears as 15 03 00
  // 00; the other 12 bytes are the same for both classes.
  const std::uint32_t first = id[0] | (id[1] << 8) | (id[2] << 16) | (std::uint32_t(id[3]) << 24);
  return (first == 0x315 || first == 0x316) && std::memcmp(id.data() + 4, kTail, 12) == 0;
}

// Does not check the range: the caller makes sure that at + 4 lies within the bytes.
std::uint32_t u32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) | (std::uint32_t(bytes[at + 2]) << 16) |
         (std::uint32_t(bytes[at + 3]) << 24);
}

// A length-prefixed text of a stream (the length counts the final zero), or nullopt.
std::optional<std::string> prefixedText(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
  // On success at moves past the whole counted text, even when an earlier zero cuts the result: a
  // length of 5 before "abc", a zero and one more byte gives "abc" and moves at by 9. The length
  // is compared with what remains, so a huge value cannot wrap the sum.
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  const std::uint32_t length = u32(bytes, at);
  at += 4;
  if (length > bytes.size() - at) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(bytes.data() + at), length);
  at += length;
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

// Each byte becomes the character of the same number, with no code page applied: 0xE9 becomes
// U+00E9. Going through unsigned char keeps bytes from 0x80 up from being sign-extended.
OdString latinText(const std::string& text) {
  std::u16string wide;
  for (unsigned char c : text) wide.push_back(static_cast<char16_t>(c));
  return OdString(wide.c_str());
}

// The "\1Ole" stream: its flags say whether the item is a link; a link's absolute source is a
// file moniker whose path follows its class.
struct OleStream {
  bool link = false;
  std::optional<std::string> source;
};

std::optional<OleStream> readOleStream(const OdOleCompoundDocument& document) {
  const std::optional<std::vector<std::uint8_t>> bytes = document.rootStream("\x01Ole");
  // 20 bytes hold the four leading words and the size of the first moniker.
  if (!bytes || bytes->size() < 20) return std::nullopt;
  OleStream ole;
  ole.link = (u32(*bytes, 4) & 1) != 0;
  if (!ole.link) return ole;
  // Version, flags, update option, reserved; then the reserved, relative and absolute monikers,
  // each behind its size.
  std::size_t at = 16;
  for (int moniker = 0; moniker < 3; ++moniker) {
    // A moniker that does not fit ends the search but still returns ole: the item stays a link,
    // only without a source.
    if (bytes->size() - at < 4) return ole;
    const std::uint32_t size = u32(*bytes, at);
    at += 4;
    if (size > bytes->size() - at) return ole;
    if (moniker == 2 && size >= 16 + 2) {
      static const std::uint8_t kFileMoniker[16] = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
      if (std::memcmp(bytes->data() + at, kFileMoniker, 16) == 0) {
        // The path's length prefix comes after the 16 class bytes and 2 more bytes. The size test
        // above guarantees those 18, and prefixedText checks the rest, even for an empty body.
        const std::vector<std::uint8_t> body(bytes->begin() + static_cast<std::ptrdiff_t>(at + 18),
                                             bytes->begin() + static_cast<std::ptrdiff_t>(at + size));
        std::size_t textAt = 0;
        ole.source = prefixedText(body, textAt);
      }
    }
    at += size;
  }
  return ole;
}

}  // namespace

OdOleItemHandlerImpl::OdOleItemHandlerImpl() = default;
OdOleItemHandlerImpl::~OdOleItemHandlerImpl() = default;

// The context argument is ignored; the result goes to the clipboard. Without a drawable
// presentation the metafile still holds the filled rectangle.
void OdOleItemHandlerImpl::paintIntoDc(void*, OdInt32 left, OdInt32 top, OdInt32 right, OdInt32 bottom) const {
  try {
    requireBytes();
    // The corners may come in either order: left 100 and right 20 give x0 = 20 and a width of 80.
    const std::int32_t x0 = std::min(left, right), y0 = std::min(top, bottom);
    const std::int32_t width = std::abs(right - left), height = std::abs(bottom - top);
    // The item draws itself into an enhanced metafile over the rectangle filled in the window
    // colour; here its cached presentation is what it draws.
    GdiMetafileDC recorder(GdiMetafileDC::Format::kEmf);
    recorder.fillRect(GdiRect{x0, y0, x0 + width, y0 + height}, GdiBrush::createSolid(0xFFFFFF));
    const OdSmartPtr<OdGiRasterImage> image = OdSmartPtr<OdGiRasterImage>::cast(
        presentationImageAt(OdUInt32(std::max(width, 0)), OdUInt32(std::max(height, 0))).get());
    if (!image.isNull() && width > 0 && height > 0) {
      const OdUInt32 w = image->widthInPixels(), h = image->heightInPixels(), bpp = image->bitsPerPixel();
      const OdUInt64 rowBytes = image->rowByteSize();
      // Pictures of more than 256 MB of rows are left out before the buffer is allocated.
      if (w && h && rowBytes * h <= (OdUInt64(1) << 28)) {
        std::vector<std::uint8_t> rows(std::size_t(rowBytes * h));
        image->copyRows(rows.data(), 0, h);
        GdiBitmapInfo32 info;
        info.header.width = std::int32_t(w);
        info.header.height = std::int32_t(h);
        info.header.bitCount = std::uint16_t(bpp);
        for (OdUInt32 i = 0; i < image->paletteColorCount() && i < 256; ++i) {
          const OdUInt32 c = image->paletteColor(int(i));
          info.colors.push_back(GdiRgbQuad{OdUInt8(c >> 16), OdUInt8(c >> 8), OdUInt8(c), 0});
        }
        recorder.stretchDIBits(x0, y0, width, height, 0, 0, std::int32_t(w), std::int32_t(h), rows.data(), rows.size(),
                               info, gdi::DIB_RGB_COLORS, gdi::SRCCOPY);
      }
    }
    const std::shared_ptr<GdiMetafile> picture = recorder.close();
    // The clipboard is opened only once the picture exists, so a failed recording leaves its old
    // content in place.
    if (!picture) return;
    // The picture replaces what the clipboard held; nothing is drawn into the caller's context.
    if (!clipboard::open()) return;
    clipboard::empty();
    clipboard::setData(clipboard::CF_ENHMETAFILE, picture->bits());
    clipboard::close();
  } catch (const OdError&) {
    // An item without bytes or whose document does not read draws nothing.
  }
}

// The item queries and paintIntoDc call this first and so fail with eNotInitializedYet on an empty
// item. The presentation getters do not: they return an empty result.
void OdOleItemHandlerImpl::requireBytes() const {
  if (itemData().isEmpty()) throw OdError(eNotInitializedYet);
}

// Returns 3 for a static picture, 1 for a link, 2 for an embedded item and 0 when the document or
// its "\1Ole" stream cannot be read. The static class is tested first because it settles the
// answer without that stream.
OdInt32 OdOleItemHandlerImpl::itemObjectType() const {
  requireBytes();
  const OdOleCompoundDocument document = documentOf(itemData());
  if (!document.valid()) return 0;
  if (isStaticClass(document.rootClass())) return 3;
  const std::optional<OleStream> ole = readOleStream(document);
  if (!ole) return 0;
  return ole->link ? 1 : 2;
}

// Gives the path of a link's source. An item that is not a link, or whose document does not read,
// throws eNotApplicable, while a link without a readable file moniker gives an empty text.
OdString OdOleItemHandlerImpl::itemTextA() const {
  requireBytes();
  const OdOleCompoundDocument document = documentOf(itemData());
  const std::optional<OleStream> ole = document.valid() ? readOleStream(document) : std::nullopt;
  if (!ole || !ole->link) throw OdError(eNotApplicable);
  return ole->source ? latinText(*ole->source) : OdString();
}

OdString OdOleItemHandlerImpl::itemTextB() const { return itemTextA(); }

OdString OdOleItemHandlerImpl::itemUserType() const {
  requireBytes();
  const OdOleCompoundDocument document = documentOf(itemData());
  // The name is written as two literals because a hex escape takes in every hex digit after it:
  // joined, "\x01C" would be read as the single escape 0x1C.
  const std::optional<std::vector<std::uint8_t>> compObj = document.valid() ? document.rootStream(
                                                                                  "\x01"
                                                                                  "CompObj")
                                                                            : std::nullopt;
  // Reserved, version and reserved again come before the user type.
  std::size_t at = 28;
  // prefixedText checks the starting position too, so a stream shorter than 28 bytes gives an
  // empty text.
  const std::optional<std::string> text = compObj ? prefixedText(*compObj, at) : std::nullopt;
  return text ? latinText(*text) : OdString();
}

// Returns the first presentation stream whole, with its leading words, which is the form
// presentationMetafileBitmap expects. An invalid document needs no test here, since rootStream
// answers nullopt for it.
std::vector<OdUInt8> OdOleItemHandlerImpl::cachedPresentation() const {
  if (itemData().isEmpty()) return {};
  const OdOleCompoundDocument document = documentOf(itemData());
  const std::optional<std::vector<std::uint8_t>> bytes = document.rootStream("\x02OlePres000");
  return bytes ? std::vector<OdUInt8>(bytes->begin(), bytes->end()) : std::vector<OdUInt8>();
}

namespace {

// The parts of a presentation stream: its clipboard format, the size in 0.01 mm and where the
// data lies. The stream holds the format, the target device, aspect, index, advise flags, a
// reserved word, the size and the data behind its length.
struct Presentation {
  std::uint32_t format = 0;
  std::uint32_t aspect = 0;
  std::uint32_t width = 0, height = 0;
  // Counted from the start of the stream; readPresentation accepts only data that lies wholly
  // inside it.
  std::size_t offset = 0, size = 0;
};

std::optional<Presentation> readPresentation(const std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  // Reads the next word and moves on, or returns false and leaves at unchanged. As at never passes
  // the end, the subtractions from bytes.size() below cannot wrap.
  auto word = [&](std::uint32_t& value) {
    if (at > bytes.size() || bytes.size() - at < 4) return false;
    value = u32(bytes, at);
    at += 4;
    return true;
  };
  Presentation presentation;
  std::uint32_t marker = 0, deviceSize = 0, skipped = 0, size = 0;
  // After these two markers the format follows as a single number; with any other value the
  // positions below would not hold.
  if (!word(marker) || (marker != 0xFFFFFFFF && marker != 0xFFFFFFFE)) return std::nullopt;
  if (!word(presentation.format) || !word(deviceSize)) return std::nullopt;
  // The device size counts its own 4 bytes: 4 means that no device data follows, and 20 skips 16
  // bytes.
  if (deviceSize >= 4) {
    if (deviceSize - 4 > bytes.size() - at) return std::nullopt;
    at += deviceSize - 4;
  }
  if (!word(presentation.aspect)) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    if (!word(skipped)) return std::nullopt;
  if (!word(presentation.width) || !word(presentation.height)) return std::nullopt;
  if (!word(size) || size > bytes.size() - at) return std::nullopt;
  presentation.offset = at;
  presentation.size = size;
  return presentation;
}

// The bitmap of a presentation stream whose clipboard format is a device-independent bitmap, as
// the bytes of a bitmap file; empty for any other content.
std::vector<std::uint8_t> presentationBitmapFile(const std::vector<std::uint8_t>& bytes) {
  constexpr std::uint32_t kDeviceIndependentBitmap = 8;
  const std::optional<Presentation> presentation = readPresentation(bytes);
  if (!presentation || presentation->format != kDeviceIndependentBitmap) return {};
  const std::size_t at = presentation->offset, size = presentation->size;
  // The fields read below reach up to byte 36, so the shortest header of 40 bytes must be there.
  if (size < 40) return {};
  const std::uint8_t* dib = bytes.data() + at;
  const std::uint32_t headerSize = u32(bytes, at);
  if (headerSize < 40 || headerSize > size) return {};
  const std::uint32_t bitCount = std::uint32_t(dib[14]) | (std::uint32_t(dib[15]) << 8);
  const std::uint32_t compression = u32(bytes, at + 16);
  std::uint32_t colors = u32(bytes, at + 32);
  // A count of 0 stands for the full palette: 16 colours at 4 bits, 256 at 8 bits.
  if (colors == 0 && bitCount <= 8) colors = 1u << bitCount;
  if (colors > 256) return {};
  std::uint32_t masks = 0;
  // Colour masks follow the header only in its 40-byte form, as three or four words; longer
  // headers contain them.
  if (headerSize == 40 && (compression == 3 || compression == 6)) masks = compression == 3 ? 12 : 16;
  // A 40-byte header with 256 colours puts the pixels at 14 + 40 + 1024 = 1078.
  const std::uint64_t offset = 14ull + headerSize + masks + 4ull * colors;
  if (offset - 14 > size) return {};
  std::vector<std::uint8_t> file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  const std::uint32_t total = static_cast<std::uint32_t>(14 + size);
  for (int i = 0; i < 4; ++i) file[2 + i] = static_cast<std::uint8_t>(total >> (8 * i));
  for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
  file.insert(file.end(), dib, dib + size);
  return file;
}

OdRxObjectPtr imageFromBitmapFile(std::vector<std::uint8_t> file) {
  // Both makers of bitmap files return an empty one for a stream they cannot use; this passes it
  // on as null without loading the module.
  if (file.empty()) return OdRxObjectPtr();
  try {
    OdRxModulePtr module = dynamicLinker()->loadApplication(OdString(OD_T("RxRasterServices")), true);
    OdRxRasterServicesPtr services = OdRxRasterServicesPtr::cast(module.get());
    if (services.isNull()) return OdRxObjectPtr();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(file.data(), file.size());
    return services->loadRasterImageFromStream(stream.get());
  } catch (const OdError&) {
    // An unreadable bitmap leaves the frame without its picture; memory that ran out fails the drawing.
    odRethrowIfOutOfMemory();
    return OdRxObjectPtr();
  }
}

void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// Plays a metafile presentation into a 24-bit bitmap and returns it as a bitmap file, or empty
// when the stream holds no playable metafile. If either requested side is 0, both come from the
// picture's own size.
std::vector<OdUInt8> presentationMetafileBitmap(const std::vector<OdUInt8>& stream, OdUInt32 widthPixels,
                                                OdUInt32 heightPixels) {
  constexpr std::uint32_t kMetafilePicture = 3, kEnhancedMetafile = 14;
  constexpr double kLargestSide = 4096.0;
  const std::optional<Presentation> presentation = readPresentation(stream);
  if (!presentation || (presentation->format != kMetafilePicture && presentation->format != kEnhancedMetafile))
    return {};
  const std::uint8_t* data = stream.data() + presentation->offset;
  std::size_t size = presentation->size;
  // Some writers keep the 16-bit METAFILEPICT (mode, extents, handle) in front of the records.
  if (gdi::metafileKind(data, size) == gdi::MetafileKind::kNone && size > 8 &&
      gdi::metafileKind(data + 8, size - 8) != gdi::MetafileKind::kNone) {
    data += 8;
    size -= 8;
  }
  if (gdi::metafileKind(data, size) == gdi::MetafileKind::kNone) return {};
  double width = widthPixels, height = heightPixels;
  if (width <= 0 || height <= 0) {
    // The limit of 1 << 30 keeps the conversion to a signed number positive: 0xFFFFFFFF would
    // otherwise turn into -1. Only when a side is 0 is the metafile itself asked for its frame.
    std::int32_t frameWidth = static_cast<std::int32_t>(std::min<std::uint32_t>(presentation->width, 1u << 30));
    std::int32_t frameHeight = static_cast<std::int32_t>(std::min<std::uint32_t>(presentation->height, 1u << 30));
    if (frameWidth <= 0 || frameHeight <= 0) gdi::metafileFrameSize(data, size, frameWidth, frameHeight);
    // Turns 0.01 mm into pixels at 96 to the inch: 5080 units are 2 inches, so 192 pixels.
    width = frameWidth * 96.0 / 2540.0;
    height = frameHeight * 96.0 / 2540.0;
  }
  // If either side is below one pixel, both are replaced, giving a 256 by 256 square.
  if (!(width >= 1.0) || !(height >= 1.0)) width = height = 256.0;
  // One factor for both sides keeps the proportions: 8192 by 2048 becomes 4096 by 1024. The lower
  // bound of 1 below saves a very thin picture from rounding to no pixels.
  const double shrink = std::min(1.0, kLargestSide / std::max(width, height));
  const std::int32_t w = std::max(1, static_cast<std::int32_t>(std::lround(width * shrink)));
  const std::int32_t h = std::max(1, static_cast<std::int32_t>(std::lround(height * shrink)));

  GdiBitmapInfo32 info;
  info.header.width = w;
  info.header.height = h;
  info.header.bitCount = 24;
  std::shared_ptr<GdiBitmap> bitmap = GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
  if (!bitmap) return {};
  GdiMemoryDC dc;
  if (!dc.selectObject(bitmap)) return {};
  // The metafile need not cover every pixel, so the ground is made white before it plays.
  dc.fillRect(GdiRect{0, 0, w, h}, GdiBrush::createSolid(0xFFFFFF));
  if (!gdi::playMetafile(dc, data, size, GdiRect{0, 0, w, h})) return {};

  // A bitmap file of the rows as the section keeps them (bottom up, padded to 4 bytes).
  const std::size_t rows = static_cast<std::size_t>(bitmap->stride()) * static_cast<std::size_t>(h);
  // The 14-byte file header and the 40-byte bitmap header; fields not set below stay 0.
  std::vector<std::uint8_t> file(54, 0);
  file[0] = 'B';
  file[1] = 'M';
  putU32(file, 2, static_cast<std::uint32_t>(54 + rows));
  putU32(file, 10, 54);
  putU32(file, 14, 40);
  putU32(file, 18, static_cast<std::uint32_t>(w));
  // A negative height marks rows stored from the top down, so the file states the order the
  // section really uses and the rows can be copied unchanged.
  putU32(file, 22, static_cast<std::uint32_t>(bitmap->topDown() ? -h : h));
  file[26] = 1;
  file[28] = 24;
  putU32(file, 34, static_cast<std::uint32_t>(rows));
  file.insert(file.end(), bitmap->bits(), bitmap->bits() + rows);
  return file;
}

// Sizes of 0 let a metafile choose its own size.
OdRxObjectPtr OdOleItemHandlerImpl::presentationImage() const { return presentationImageAt(0, 0); }

// The requested size matters only to metafiles. A cached bitmap comes back in its own dimensions,
// so the caller must scale it, as paintIntoDc does. Returns null, without throwing, when the item
// is empty or nothing can be drawn.
OdRxObjectPtr OdOleItemHandlerImpl::presentationImageAt(OdUInt32 widthPixels, OdUInt32 heightPixels) const {
  if (itemData().isEmpty()) return OdRxObjectPtr();
  // An item may cache several presentations ("\2OlePres000" on), an icon among them: the first
  // of the content aspect that can be drawn is, else the first of any aspect.
  constexpr int kMaxPresentations = 16;
  const OdOleCompoundDocument document = documentOf(itemData());
  std::vector<std::vector<std::uint8_t>> content, streams;
  for (int i = 0; i < kMaxPresentations; ++i) {
    char name[16];
    // The longest name takes 12 bytes with its final zero, so it fits the buffer.
    std::snprintf(name, sizeof name, "\x02OlePres%03d", i);
    std::optional<std::vector<std::uint8_t>> bytes = document.rootStream(name);
    // A gap in the numbering does not end the search.
    if (!bytes) continue;
    constexpr std::uint32_t kContentAspect = 1;
    const std::optional<Presentation> presentation = readPresentation(*bytes);
    if (presentation && presentation->aspect == kContentAspect) {
      content.push_back(std::move(*bytes));
    } else {
      // Streams that readPresentation rejects land here too; they do no harm, since they yield no
      // bitmap file and are passed over.
      streams.push_back(std::move(*bytes));
    }
  }
  // Puts the content aspect first and keeps the stored order within each group: aspects 4, 1, 1
  // are tried as 001, 002, 000.
  streams.insert(streams.begin(), std::make_move_iterator(content.begin()), std::make_move_iterator(content.end()));
  for (const std::vector<std::uint8_t>& stream : streams) {
    std::vector<std::uint8_t> file = presentationBitmapFile(stream);
    // The two makers accept different clipboard formats, so a stream refused by the first is
    // offered to the second.
    if (file.empty()) file = presentationMetafileBitmap(stream, widthPixels, heightPixels);
    OdRxObjectPtr image = imageFromBitmapFile(std::move(file));
    if (!image.isNull()) return image;
  }
  return OdRxObjectPtr();
}

OdRxObjectPtr createOleItemHandler() { return OdRxObjectImpl<OdOleItemHandlerImpl>::createObject(); }

// The class must already be registered, or this throws. The former constructor is saved before it
// is replaced, so that uninitializeModule can restore it.
void OdOleItemHandlerModuleImpl::initializeModule() {
  OdRxClass* cls = OdOleItemHandler::desc();
  if (!cls) throw OdError(eNotInitializedYet);
  g_previousConstructor = cls->constructorFunction();
  cls->setConstructorFunction(&createOleItemHandler);
}

void OdOleItemHandlerModuleImpl::uninitializeModule() {
  // A constructor someone else installed meanwhile is left alone.
  OdRxClass* cls = OdOleItemHandler::desc();
  if (cls && cls->constructorFunction() == &createOleItemHandler) cls->setConstructorFunction(g_previousConstructor);
  g_previousConstructor = nullptr;
}

OdRxModule* createOleItemHandlerModule(const OdString& moduleName) {
  return new OdRxStaticModule<OdOleItemHandlerModuleImpl>(moduleName);
}
