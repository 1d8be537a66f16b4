// The R2010 and R2013 loader.
#include "fileio/dwg/OdDwgR24FileLoader.h"

#include "database/object/OdDbObject.h"
#include "database/filers/OdDwgR24FileSplitStream.h"
#include "fileio/dwg/OdDwgAppInfo.h"
#include "fileio/dwg/OdDwgLoaderObjectStream.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

// Overrides the steps of the R2004 loader that differ in R2010 and later: texts, header variables,
// classes, objects and some small records. The record readers work on the currently attached
// stream and must consume fields in file order. Their raw skips go through a length check, so a
// damaged count ends in an end-of-file error.
ODRX_DEFINE_RTTI(OdDwgR24FileLoader, OdDwgR18FileLoader, OD_T("OdDwgR24FileLoader"))

OdSmartPtr<OdDwgR24FileLoader> OdDwgR24FileLoader::createObject() {
  return OdRxObjectImpl<OdDwgR24FileLoader>::createObject();
}

OdDbFilerControllerPtr newDwgR24FileLoader() { return OdDwgR24FileLoader::createObject(); }

// -------------------------------------------------------------------------------------------------
// Texts.

OdString OdDwgR24FileLoader::readShortText() { return readWideShortText(); }

OdString OdDwgR24FileLoader::readLongText() { return readWideLongText(); }

void OdDwgR24FileLoader::skipBytes(OdUInt64 count) {
  const OdUInt64 here = m_stream->currentPosition();
  const OdUInt64 length = m_stream->streamLength();
  // Comparing with the remaining length avoids the wrap that here + count could have, and testing
  // here first keeps the subtraction from going below zero. At 90 of 100 bytes, a count of 10
  // passes and 11 throws.
  if (here > length || count > length - here) throw OdError(eUnexpectedEndOfFile);
  m_stream->seekTo(static_cast<OdInt64>(count), OdStreamBuf::kSeekFromCurrent);
}

// -------------------------------------------------------------------------------------------------
// Sections.

void OdDwgR24FileLoader::readHeaderVariables() { readSectionHeaderVariables(true); }

void OdDwgR24FileLoader::readClasses() { readSectionClasses(true); }

void OdDwgR24FileLoader::readFreeSpaceInfo() {
  skipBytes(16);  // two 64-bit words
  skipBytes(8);  // julian day and milliseconds
  const OdUInt8 count = readRawByte();
  // The count is one byte, so at most 255 entries of 16 bytes, 4080 bytes, are skipped.
  skipBytes(static_cast<OdUInt64>(count) * 16);
}

void OdDwgR24FileLoader::readApplicationInfoInto(OdDwgAppInfo& info) {
  info.classVersion = static_cast<OdInt32>(readRawUInt32());
  info.name = readShortText();
  info.formatVersion = static_cast<OdInt32>(readRawUInt32());
  // The order matters: each of these texts follows its own 16-byte checksum in the stream.
  OdString* texts[3] = {&info.versionText, &info.comment, &info.productText};
  for (int i = 0; i < 3; ++i) {
    m_stream->readBytes(info.checksums[i], 16);
    *texts[i] = readShortText();
  }
}

void OdDwgR24FileLoader::readSkippedItemList() {
  skipBytes(32);
  readRawUInt32();
  readShortText();
  const OdUInt32 count = readRawUInt32();
  // Each item takes at least 18 bytes.
  const OdUInt64 here = m_stream->currentPosition();
  const OdUInt64 length = m_stream->streamLength();
  // An item is 16 bytes plus at least the 2-byte count of its text. The product is formed in 64
  // bits, where a 32-bit count cannot overflow it; 10 items need 180 remaining bytes, or the loop
  // never starts.
  if (here > length || static_cast<OdUInt64>(count) * 18 > length - here) throw OdError(eUnexpectedEndOfFile);
  for (OdUInt32 i = 0; i < count; ++i) {
    skipBytes(16);
    readShortText();
  }
}

void OdDwgR24FileLoader::readRevisionHistory() {
  for (int i = 0; i < 4; ++i) readRawUInt32();
}

// -------------------------------------------------------------------------------------------------
// Objects: read as by the other loaders, through the object stream of R2010 and later.

OdDbObjectPtr OdDwgR24FileLoader::loadObjectFromSection(OdUInt64 position) {
  return loadObjectRecord(position, objectStreamMakerOf<OdDwgR24FileSplitStream>());
}

// Must name the same stream class as loadObjectFromSection, so that both ways of reading decode
// records alike.
OdDwgFileLoader::ObjectStreamMaker OdDwgR24FileLoader::objectStreamMaker() const {
  return objectStreamMakerOf<OdDwgR24FileSplitStream>();
}
