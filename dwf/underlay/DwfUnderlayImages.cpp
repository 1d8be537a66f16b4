// Pictures of an underlay page: the W2D images drawn with the page, and the page's thumbnail.

#include <algorithm>

#include "dwf/import/DwfImporter.h"
#include "dwf/underlay/DwfUnderlay.h"
#include "gi/raster/OdGiRasterImageDesc.h"
#include "runtime/streams/OdStreamBuf.h"

OdGiRasterImagePtr loadDwfUnderlayRaster(const WT_Image& image) {
  if (!TD_DWF_IMPORT::haveRasterServices())
    return OdGiRasterImagePtr(OdGiRasterImageDesc::createObject(image.m_columns, image.m_rows, 0, 0.0, 0.0).get());
  OdSmartPtr<OdStreamBuf> stream = TD_DWF_IMPORT::buildDwfImageStream(image);
  if (stream->streamLength() == 0) return OdGiRasterImagePtr();
  return TD_DWF_IMPORT::decodeImageStream(stream.get());
}

const char* DwfUThumbnail::resourceRole() const { return DWFToolkit::kRoleThumbnail; }

OdResult DwfUThumbnail::readW2dStream(DWFCore::DWFInputStream& stream) {
  if (!TD_DWF_IMPORT::haveRasterServices()) return eFileNotFound;
  // A thumbnail is a small picture; a larger resource is not one to decode.
  const std::vector<OdUInt8> bytes = DWFCore::readAll(stream, size_t(64) << 20);
  OdSmartPtr<OdStreamBuf> memory = TD_DWF_IMPORT::memoryStreamOf(bytes);
  image = TD_DWF_IMPORT::decodeImageStream(memory.get());
  return eOk;
}
