// The HEADER operations of the DXF loader, over its filer and database.
#include "fileio/dxf/OdDbDxfLoader.h"

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "fileio/dxf/OdDxfHeaderReader.h"
#include "runtime/errors/OdError.h"

void OdDbDxfLoader::prescanHeader(OdInt32& version, OdUInt64& handseed, OdUInt64& headerStart, OdUInt64& headerLine) {
  // What the scan reads is noted when the header is read.
  const RecordScope ahead(m_passingOver);
  DxfHeaderScan scan;
  scan.version = version;
  scan.handseed = handseed;
  scan.headerStart = headerStart;
  scan.headerLine = headerLine;
  dxfPrescanHeader(&requireFiler(), scan);
  version = scan.version;
  handseed = scan.handseed;
  headerStart = scan.headerStart;
  headerLine = scan.headerLine;
}

void OdDbDxfLoader::readHeaderSection() {
  if (!database()) throw OdError(eNoDatabase);
  dxfReadHeaderSection(&requireFiler(), database(), m_keptHeader, currentAuditInfo());
}

void OdDbDxfLoader::createR12DefaultRecords() {
  if (!database()) throw OdError(eNoDatabase);
  dxfCreateR12DefaultRecords(database());
}

void OdDbDxfLoader::applyKeptHeaderValues() {
  if (!database()) throw OdError(eNoDatabase);
  dxfApplyKeptHeaderValues(database(), m_keptHeader);
}
