// Preview images of a DWG file.
#include "fileio/dwg/OdDwgInController.h"

#include "database/core/OdDbDatabaseFiling.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"

// Loads up to four preview images into the controller's arrays and copies them to the database. An
// address taken from the file header, or set beforehand, leads to a directory of typed entries,
// whose sizes and starts then locate the image bytes. Errors raised as OdError end here, so the
// rest of a load goes on without previews.
ODRX_DEFINE_RTTI(OdDwgInController, OdDwgFileController, OD_T("OdDwgInController"))

using dwgbytes::readU32;

void OdDwgInController::readPreviewDirectory() {
  OdStreamBuf* stream = m_stream;
  const OdUInt64 length = stream->streamLength();
  // The 21 bytes are a 16-byte sentinel, the 4-byte size and the count byte. Address 0 means no
  // directory, and the images stay empty.
  if (m_previewAddress == 0 || static_cast<OdUInt64>(m_previewAddress) + 21 > length) return;
  stream->seekTo(static_cast<OdInt64>(m_previewAddress) + 16, OdStreamBuf::kSeekFromStart);
  readU32(stream);  // overall size, not needed
  const OdUInt8 count = stream->readOneByte();
  if (count < 1 || count > 3) return;
  struct Entry {
    OdUInt32 start = 0;
    OdUInt32 size = 0;
    bool present = false;
  } entries[4];  // header data, BMP, WMF, PNG
  for (OdUInt8 i = 0; i < count; ++i) {
    const OdUInt8 type = stream->readOneByte();
    int slot = -1;
    switch (type) {
      case 1: slot = 0; break;
      case 2: slot = 1; break;
      case 3: slot = 2; break;
      case 6: slot = 3; break;
      default: break;
    }
    // This leaves the loop, not the switch; entries gathered so far are still loaded below.
    if (slot < 0) break;  // an unknown entry ends the directory
    // The first entry of a type wins. A repeat's start and size, 4 bytes each, are skipped to
    // reach the next type byte.
    if (entries[slot].present) {
      stream->seekTo(8, OdStreamBuf::kSeekFromCurrent);
      continue;
    }
    entries[slot].start = readU32(stream);
    entries[slot].size = readU32(stream);
    entries[slot].present = true;
  }
  // Same order as the slots above.
  OdArray<OdUInt8>* images[4] = {&m_previewHeader, &m_previewBmp, &m_previewWmf, &m_previewPng};
  for (int slot = 0; slot < 4; ++slot) {
    const Entry& e = entries[slot];
    if (!e.present || e.size == 0) continue;
    // The sum is taken in 64 bits: start 0xFFFFFFF0 with size 0x20 gives 0x100000010, where 32
    // bits would wrap to 0x10 and pass.
    if (static_cast<OdUInt64>(e.start) + e.size > length) throw OdError(eUnexpectedEndOfFile);
    images[slot]->resize(e.size);
    stream->seekTo(e.start, OdStreamBuf::kSeekFromStart);
    stream->readBytes(images[slot]->asArrayPtr(), e.size);
  }
}

void OdDwgInController::readPreviewImages() {
  m_previewHeader.clear();
  m_previewBmp.clear();
  m_previewWmf.clear();
  m_previewPng.clear();
  if (m_stream) {
    try {
      readPreviewDirectory();
    } catch (const OdError&) {
      // A damaged preview costs the previews only.
      m_previewHeader.clear();
      m_previewBmp.clear();
      m_previewWmf.clear();
      m_previewPng.clear();
    }
  }
  // The database keeps them, for a save to write out again.
  if (m_database) {
    // Reached after a failure or without a stream too, so empty arrays then replace what the
    // database held.
    OdDbDatabaseFiling::PreviewImages& store = OdDbDatabaseFiling::of(m_database)->previewImages();
    store.header = m_previewHeader;
    store.bmp = m_previewBmp;
    store.wmf = m_previewWmf;
    store.png = m_previewPng;
  }
}

void OdDwgInController::readPreviewAtHeaderAddress() {
  if (!m_stream) return;
  try {
    // The address takes 4 bytes from 0x0D, so it ends at 0x11.
    if (m_stream->streamLength() < 0x11) return;
    m_stream->seekTo(0x0D, OdStreamBuf::kSeekFromStart);
    m_previewAddress = readU32(m_stream);
  } catch (const OdError&) {
    // The images read earlier, here and in the database, stay as they were.
    return;
  }
  readPreviewImages();
}
