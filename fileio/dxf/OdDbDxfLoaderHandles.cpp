// Keeping what the loader makes clear of the file's handles. A file's $HANDSEED may lie below the
// handles its records use (or be missing): the tables, records and layers the loader makes for
// what a file leaves out would then take handles of records still to come, and those records would
// be read into the wrong objects.
#include "fileio/dxf/OdDbDxfLoader.h"

#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbAsciiDxfFilerImpl.h"
#include "database/filers/OdDbBinaryDxfFilerImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"

namespace {

// Handles of records, and the groups that refer to objects by handle.
bool isHandleGroup(int code) {
  return code == 5 || code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) || code == 480 ||
         code == 481 || code == 1005;
}

}  // namespace

void OdDbDxfLoader::reserveFileHandles() {
  if (!m_database || m_filer.isNull() || !m_stream) return;
  // A filer of the same encoding of its own reads the file from the start; the stream is put back
  // where it was, which keeps the loader's filer and its buffer where they stood.
  OdSmartPtr<OdDbCommonDxfFilerImpl> scan;
  if (const auto* binary = dynamic_cast<const OdDbBinaryDxfFilerImpl*>(m_filer.get())) {
    OdSmartPtr<OdDbBinaryDxfFilerImpl> filer = OdDbBinaryDxfFilerImpl::createObject();
    filer->setCodeWidth(binary->codeWidth());
    scan = filer.get();
  } else {
    scan = OdDbAsciiDxfFilerImpl::createObject().get();
  }
  const OdUInt64 streamAt = m_stream->currentPosition();
  scan->attachController(this);
  OdUInt64 highest = 0;
  try {
    scan->seekTo(static_cast<OdInt64>(m_dataStart), OdStreamBuf::kSeekFromStart);
    // The header's handle values ($HANDSEED among them) are no records.
    bool sectionStart = false, inHeader = false;
    for (OdUInt64 guard = 0; guard < m_itemBound; ++guard) {
      const int code = scan->nextGroupCode();
      if (code == 0) {
        const OdString value = scan->readString();
        if (value == OdString(OD_T("EOF"))) break;
        sectionStart = value == OdString(OD_T("SECTION"));
        if (value == OdString(OD_T("ENDSEC"))) inHeader = false;
      } else if (code == 2 && sectionStart) {
        inHeader = scan->readString() == OdString(OD_T("HEADER"));
        sectionStart = false;
      } else if (!inHeader && isHandleGroup(code)) {
        // Handles at the top of the range are held, but new ones never follow them.
        const OdUInt64 handle = static_cast<OdUInt64>(scan->readHandle());
        if (handle > highest && handle < kOdHandleGrowthLimit) highest = handle;
      }
    }
  } catch (const OdError&) {
    // A damaged or cut end: the handles found before it stand; the load reports the damage itself.
  }
  scan->attachController(nullptr);
  m_stream->seekTo(static_cast<OdInt64>(streamAt), OdStreamBuf::kSeekFromStart);
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  if (highest + 1 > impl->handleSeed()) impl->setHandleSeed(highest + 1);
}
