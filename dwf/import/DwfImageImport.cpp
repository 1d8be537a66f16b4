// Pictures of a page: raster overlays of the page section and W2D image opcodes, each an
// embedded image definition with a raster image entity.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "database/nongraphical/OdDbDictionary.h"
#include "platform/ImageLibrary.h"
#include "dwf/import/DwfEmbeddedImages.h"
#include "dwf/import/DwfImporter.h"
#include "entities/raster/OdDbRasterImage.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gi/raster/OdGiRasterImageDesc.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"

namespace TD_DWF_IMPORT {

namespace {

// Indexed by the W2D image format. An extension must agree with the encoding that encodedW2dImage
// picks for the same format, and the length of 14 is the bound importW2dImage tests.
const OdChar* const kExtensions[14] = {OD_T(""),     OD_T(""),     OD_T(".bmp"), OD_T(".g3x"), OD_T(".bmp"),
                                       OD_T(".bmp"), OD_T(".bmp"), OD_T(".bmp"), OD_T(".jpg"), OD_T(".tif"),
                                       OD_T(""),     OD_T(""),     OD_T(".png"), OD_T(".tif")};

// Low byte first, as BMP and the little-endian TIFF written here need, whatever the byte order of
// the machine: 0x0A0B is written as 0B 0A.
void put16(std::vector<OdUInt8>& out, OdUInt32 v) {
  out.push_back(OdUInt8(v));
  out.push_back(OdUInt8(v >> 8));
}
void put32(std::vector<OdUInt8>& out, OdUInt32 v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A BMP file of the W2D pixels: rows top down in the W2D data, bottom up in the file.
std::vector<OdUInt8> bmpFromW2d(const WT_Image& image) {
  const OdUInt32 w = image.m_columns, h = image.m_rows;
  const int format = image.m_format;
  // Format 2 has one bit per pixel, 4 and 5 have eight, 6 has 24, and the remaining ones are read
  // as 32.
  const OdUInt32 bits = format == 2 ? 1 : (format == 4 || format == 5) ? 8 : format == 6 ? 24 : 32;
  const OdUInt64 sourceRow = (OdUInt64(w) * bits + 7) / 8;
  // Source rows are padded to whole bytes, file rows to four. A row of 10 pixels at 24 bits takes
  // 30 bytes in the source and 32 in the file.
  const OdUInt64 fileRow = (OdUInt64(w) * bits + 31) / 32 * 4;
  // An image without pixels, or with less data than its size calls for, gives an empty result; the
  // row loop below relies on this to stay inside the data.
  if (w == 0 || h == 0 || sourceRow * h > image.m_data.size()) return {};
  std::vector<OdUInt32> palette;
  if (bits <= 8) {
    palette = image.m_color_map;
    // The palette is filled up with opaque black to its full size, so each index a pixel can hold
    // has an entry.
    palette.resize(bits == 1 ? 2 : 256, 0xFF000000u);
    // A one-bit image without a colour map of its own takes black for 0 and white for 1.
    if (bits == 1 && image.m_color_map.empty()) palette = {0xFF000000u, 0xFFFFFFFFu};
  }
  std::vector<OdUInt8> out;
  // The pixels begin after the 14-byte file header, the 40-byte info header and the palette; with
  // 256 colours that is 54 + 1024 = 1078.
  const OdUInt32 header = 14 + 40 + OdUInt32(palette.size()) * 4;
  out.reserve(header + fileRow * h);
  out.push_back('B');
  out.push_back('M');
  put32(out, OdUInt32(header + fileRow * h));
  put32(out, 0);
  put32(out, header);
  put32(out, 40);
  put32(out, w);
  // A positive height declares the rows as stored bottom up, which is why the loop below starts at
  // the last source row.
  put32(out, h);
  put16(out, 1);
  put16(out, bits);
  put32(out, 0);
  put32(out, OdUInt32(fileRow * h));
  put32(out, 2835);
  put32(out, 2835);
  put32(out, OdUInt32(palette.size()));
  put32(out, 0);
  // Written low byte first, an entry's lowest eight bits come first, where BMP keeps blue.
  for (OdUInt32 c : palette) put32(out, c);
  for (OdUInt32 row = h; row-- > 0;) {
    const OdUInt8* src = image.m_data.data() + sourceRow * row;
    const size_t start = out.size();
    if (bits == 24 || bits == 32) {
      // The W2D pixels are red, green, blue (and alpha); BMP stores blue first.
      const OdUInt32 n = bits / 8;
      for (OdUInt32 x = 0; x < w; ++x) {
        out.push_back(src[x * n + 2]);
        out.push_back(src[x * n + 1]);
        out.push_back(src[x * n]);
        if (n == 4) out.push_back(src[x * n + 3]);
      }
    } else {
      out.insert(out.end(), src, src + sourceRow);
    }
    // Zero bytes fill the row up to its four-byte boundary: the 30 bytes of the example become 32.
    out.resize(start + fileRow, 0);
  }
  return out;
}

// A TIFF file around Group 4 data: one strip, one bit per pixel, white is zero.
std::vector<OdUInt8> tiffFromGroup4(const WT_Image& image) {
  std::vector<OdUInt8> out = {'I', 'I', 42, 0};
  // Must equal the number of entry calls below, because the data offset is computed from it.
  const OdUInt32 entries = 9;
  put32(out, 8);
  put16(out, entries);
  // The data follows the directory at once: 8 header bytes, 2 for the count, 9 entries of 12 bytes
  // and 4 for the closing offset make 122.
  const OdUInt32 dataOffset = 8 + 2 + entries * 12 + 4;
  auto entry = [&](OdUInt32 tag, OdUInt32 type, OdUInt32 value) {
    put16(out, tag);
    put16(out, type);
    put32(out, 1);
    // A 16-bit value sits in the first half of the four-byte value field, and the other half is
    // filled with zero so that each entry stays 12 bytes long.
    if (type == 3) {
      put16(out, value);
      put16(out, 0);
    } else {
      put32(out, value);
    }
  };
  // TIFF wants its tags in ascending order, so a new entry has to go in at its place.
  entry(256, 4, image.m_columns);
  entry(257, 4, image.m_rows);
  entry(258, 3, 1);
  entry(259, 3, 4);
  entry(262, 3, 0);
  entry(273, 4, dataOffset);
  entry(277, 3, 1);
  // One strip holds all the rows, so a single offset and a single byte count describe the data.
  entry(278, 4, image.m_rows);
  entry(279, 4, OdUInt32(image.m_data.size()));
  // A zero offset says that no further directory follows.
  put32(out, 0);
  out.insert(out.end(), image.m_data.begin(), image.m_data.end());
  return out;
}

}  // namespace

// The format decides what the definition embeds: the stream's own bytes, a TIFF wrapper around
// Group 4 data, or a BMP built from the pixels. The BMP route can return no bytes at all.
std::vector<OdUInt8> encodedW2dImage(const WT_Image& image) {
  // JPEG and PNG are files already; Group 3 data is kept as the stream holds it (a decoder
  // reads none of it, and the picture saved beside the drawing is those bytes).
  if (image.m_format == 3 || image.m_format == 8 || image.m_format == 12) return image.m_data;
  if (image.m_format == 9 || image.m_format == 13) return tiffFromGroup4(image);
  return bmpFromW2d(image);
}

OdSmartPtr<OdStreamBuf> buildDwfImageStream(const WT_Image& image) { return memoryStreamOf(encodedW2dImage(image)); }

OdSmartPtr<OdStreamBuf> memoryStreamOf(const std::vector<OdUInt8>& bytes) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  size_t done = 0;
  while (done < bytes.size()) {
    // Written in pieces of at most 1 MiB, so each length fits the 32-bit count that writeBytes is
    // given.
    const OdUInt32 chunk = OdUInt32(std::min<size_t>(bytes.size() - done, 1 << 20));
    stream->writeBytes(bytes.data() + done, chunk);
    done += chunk;
  }
  // Back to the start, so that the decoder reads from the first byte and not from the end of what
  // was written.
  stream->rewind();
  return OdSmartPtr<OdStreamBuf>(stream.get());
}

namespace {

// Hands back the drawing's image dictionary open for writing and its id through the parameter,
// making the dictionary in the named objects dictionary on first use.
OdDbDictionaryPtr imageDictionary(OdDbDatabase* database, OdDbObjectId& id) {
  id = OdDbRasterImageDef::imageDictionaryId(database);
  if (id.isNull()) {
    OdDbDictionaryPtr named =
        OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbDictionaryPtr made = OdDbDictionary::createObject();
    id = named->putEntry(OdString(OD_T("ACAD_IMAGE_DICT")), made.get());
    return made;
  }
  return OdDbDictionaryPtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
}

// u and v are the full edges of the picture, not the size of one pixel. The two clip points are
// opposite corners and show the whole picture; a caller with a narrower clip sets it afterwards.
void placeImage(OdDbRasterImage* raster, const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                double clipWidth, double clipHeight) {
  raster->assignOrientation(origin, u, v);
  raster->assignDisplayOption(1, true);
  raster->assignDisplayOption(2, true);
  raster->assignBrightness(50);
  raster->assignContrast(50);
  OdArray<OdGeFlatPoint> clip;
  clip.append(OdGeFlatPoint(0.0, 0.0));
  clip.append(OdGeFlatPoint(clipWidth, clipHeight));
  raster->assignClipBoundary(clip);
}

}  // namespace

OdDbObjectId createEmbeddedImageDef(OdDbDatabase* database, OdStreamBuf* data, OdInt32 width, OdInt32 height,
                                    bool nameItself, bool* decoded) {
  OdDbObjectId dictionaryId;
  OdDbDictionaryPtr dictionary = imageDictionary(database, dictionaryId);
  EmbeddedImageDefPtr definition = EmbeddedImageDef::createObject();
  definition->imageData = data;
  // Each definition gets a name of its own, so two pictures never replace one another in the
  // dictionary.
  const OdString name = nextFreeDictionaryName(OdString(OD_T("Image")), dictionaryId, 1);
  const OdDbObjectId id = dictionary->putEntry(name, definition.get());
  // The dictionary is released before decoding starts, so it is not held open for writing during
  // that work.
  dictionary = nullptr;
  // When this is false the source name is left to the caller; importRasterOverlays sets it from
  // the resource's own name.
  if (nameItself) definition->sourceName = name;
  if (DwfEventReactor* reactor = reactorForDatabase(database)) reactor->definitions.append(definition);
  OdGiRasterImagePtr image = decodeImageStream(data);
  // With no raster services at all nothing can be decoded, and that is not held against the
  // picture: false is reported only when decoding was possible and failed.
  if (decoded) *decoded = !image.isNull() || !haveRasterServices();
  if (!image.isNull()) {
    definition->assignImage(image.get(), true);
  } else {
    // Without a decoder the definition still says how large its picture is.
    definition->assignImage(
        OdGiRasterImageDesc::createObject(OdUInt32(std::max(width, 1)), OdUInt32(std::max(height, 1)), 0, 1.0, 1.0)
            .get(),
        true);
  }
  return id;
}

void importW2dImage(const WT_Image& image, OdInt32 identifier, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  if (file.rendition().m_block_ref_format == 338) return;
  OdDbObjectId definitionId;
  // A picture shown several times shares one definition under its identifier; later showings only
  // add another raster entity.
  if (auto it = importer.images.definitions.find(identifier); it != importer.images.definitions.end()) {
    definitionId = it->second;
  } else {
    OdSmartPtr<OdStreamBuf> stream = buildDwfImageStream(image);
    bool decoded = true;
    definitionId = createEmbeddedImageDef(importer.database.get(), stream.get(), image.m_columns, image.m_rows,
                                          importer.boolProperty(OD_T("UseStableImageNames")), &decoded);
    // Said once for the picture, however often the page shows it.
    if (!decoded)
      importer.reportUnreadPart(image.m_source.empty() ? "its W2D image" : "its picture",
                                image.m_source.empty() ? std::to_string(image.m_identifier) : image.m_source,
                                undecodedPictureText());
    EmbeddedImageDefPtr definition = EmbeddedImageDefPtr::cast(definitionId.fetchObjectOrThrow(OdDb::kForWrite).get());
    // The range test guards the read from kExtensions, whose 14 entries are numbered 0 to 13.
    if (!definition.isNull() && image.m_format >= 0 && image.m_format < 14)
      definition->extension = kExtensions[image.m_format];
    importer.images.definitions[identifier] = definitionId;
  }
  OdDbRasterImagePtr raster = OdDbRasterImage::createObject();
  importer.sink.addWithRendition(raster.get(), file);
  raster->assignDefinitionId(definitionId);
  const OdGePoint3d p = importer.mapper.mapPoint(image.m_min);
  const OdGePoint3d q = importer.mapper.mapPoint(image.m_max);
  // The edges follow the page axes from the mapped minimum to the mapped maximum corner, so the
  // picture fills that box without rotation.
  placeImage(raster.get(), p, OdGeVector3d(q.x - p.x, 0, 0), OdGeVector3d(0, q.y - p.y, 0), image.m_columns,
             image.m_rows);
  // Converted to double before subtracting, so corners far apart cannot overflow their integer
  // type.
  const double spanX = double(image.m_max.m_x) - image.m_min.m_x, spanY = double(image.m_max.m_y) - image.m_min.m_y;
  // Outside 3 to 4096 points, or with an empty box, the full rectangle set by placeImage stays in
  // force.
  if (image.m_clip.size() >= 3 && image.m_clip.size() <= 4096 && spanX > 0 && spanY > 0) {
    // The shown part in pixels: x from the left, y down from the top row.
    OdArray<OdGeFlatPoint> clip;
    for (const WT_Logical_Point& c : image.m_clip)
      clip.append(OdGeFlatPoint((c.m_x - image.m_min.m_x) / spanX * image.m_columns - 0.5,
                                (image.m_max.m_y - c.m_y) / spanY * image.m_rows - 0.5));
    // Closed, so the image's frame goes round the whole clip.
    if (!(image.m_clip.front() == image.m_clip.back())) {
      const OdGeFlatPoint start = clip.first();
      clip.append(start);
    }
    raster->assignClipBoundary(clip);
    raster->assignDisplayOption(OdDbRasterImage::kClip, true);
  }
  const int f = image.m_format;
  raster->assignDisplayOption(8, f == 7 || f == 9 || f == 12 || f == 13);
}

void DwfImporter::importRasterOverlays(DWFToolkit::DWFPackageReader& reader, DWFToolkit::DWFSection& section) {
  for (DWFToolkit::DWFResource* resource : section.findResourcesByRole(DWFToolkit::kRoleRasterOverlay)) {
    // A resource with the overlay role that is not an image is passed over without a report.
    auto* picture = dynamic_cast<DWFToolkit::DWFImageResource*>(resource);
    if (!picture) continue;
    // Its place is stored numbers: one that is not finite would put the picture nowhere.
    bool finite = true;
    for (const std::vector<double>* values : {&picture->extents, &picture->transform})
      for (double v : *values) finite = finite && std::isfinite(v);
    if (!finite) {
      reportUnreadPart("its raster overlay", picture->href,
                       "cannot be read: its place on the page is not given by finite numbers");
      continue;
    }
    std::vector<OdUInt8> bytes;
    try {
      std::unique_ptr<DWFCore::DWFInputStream> input = reader.extract(*picture);
      bytes.resize(input->available());
      // An empty resource is not read and goes on as an empty stream.
      if (!bytes.empty()) input->read(bytes.data(), bytes.size());
    } catch (const DWFCore::DWFException& e) {
      // Missing, past the package's limits or damaged: the page is drawn without it.
      reportUnreadPart("its raster overlay", picture->href, extractionFailure(e, picture->href));
      continue;
    }
    OdSmartPtr<OdStreamBuf> stream = memoryStreamOf(bytes);
    // Without four extents the picture counts as one unit by one.
    double width = 1.0, height = 1.0;
    if (picture->extents.size() == 4) {
      width = std::fabs(picture->extents[2] - picture->extents[0]);
      height = std::fabs(picture->extents[3] - picture->extents[1]);
    }
    // The size in whole units, for a picture that does not decode, within 32 bits.
    bool decoded = true;
    const OdDbObjectId definitionId =
        createEmbeddedImageDef(database.get(), stream.get(), OdInt32(std::min(width, 2147483647.0)),
                               OdInt32(std::min(height, 2147483647.0)), false, &decoded);
    // An undecoded overlay is reported but still placed, with the size kept in its definition.
    if (!decoded) reportUnreadPart("its raster overlay", picture->href, undecodedPictureText());
    EmbeddedImageDefPtr definition = EmbeddedImageDefPtr::cast(definitionId.fetchObjectOrThrow(OdDb::kForWrite).get());
    if (!definition.isNull()) {
      std::string href = picture->href;
      // Only the part after the last backslash becomes the source name: "sec\map.png" gives
      // "map.png".
      const size_t slash = href.find_last_of('\\');
      if (slash != std::string::npos) href = href.substr(slash + 1);
      definition->sourceName = w2dString(widenW2dText(href));
    }
    OdDbRasterImagePtr raster = OdDbRasterImage::createObject();
    // Overlays come from the page section and not from the W2D stream, so there is no rendition
    // and the entity goes into the block directly, bypassing addWithRendition.
    sink.targetBlock->addEntity(raster.get());
    packageContentRead = true;
    raster->assignDefinitionId(definitionId);
    // The transform's linear part gives the axes, its last row the origin.
    OdGePoint3d origin;
    OdGeVector3d u(1, 0, 0), v(0, 1, 0);
    // Any other number of values leaves the picture at the origin with unit axes.
    if (picture->transform.size() == 16) {
      const auto& t = picture->transform;
      u = OdGeVector3d(t[0], t[1], 0.0);
      v = OdGeVector3d(t[4], t[5], 0.0);
      origin = OdGePoint3d(t[12], t[13], 0.0);
    }
    // The axes are scaled by the extents: with t[0] = 0.5 and a width of 200, the bottom edge is
    // 100 units long.
    placeImage(raster.get(), origin, u * width, v * height, width, height);
  }
}

}  // namespace TD_DWF_IMPORT
