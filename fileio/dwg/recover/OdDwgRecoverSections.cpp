// The first phase of the recovery: the file header with its section locators, the free-space
// block, the second header, the classes, the header variables, the template, the preview and the
// auxiliary section. Each is read under its own guard; only a missing header-variables, classes or
// object map section ends the recovery.

#include "fileio/dwg/recover/OdDwgRecover.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/object/OdObjectHandle.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/object/OdDbPlaceHolder.h"
#include "fileio/dwg/OdDwgLoaderObjectStream.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "fileio/dwg/recover/OdObjRecoverResolver.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

namespace {

constexpr OdUInt8 kSentinelSize = 16;
// The running CRC is set to this value just after a start sentinel, so the size field that follows
// is covered and the sentinel is not.
constexpr OdUInt16 kSectionCrcSeed = 0xC0C1;

constexpr OdUInt8 kHeaderStartSentinel[kSentinelSize] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                                         0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
constexpr OdUInt8 kClassesStartSentinel[kSentinelSize] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                                          0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
// Searched for in the whole file when neither guess from the free-space block leads to the second
// header.
constexpr OdUInt8 kSecondHeaderStartSentinel[kSentinelSize] = {0xD4, 0x7B, 0x21, 0xCE, 0x28, 0x93, 0x9F, 0xBF,
                                                               0x53, 0x24, 0x40, 0x09, 0x12, 0x3C, 0xAA, 0x01};

// Reads the bytes away in pieces of at most 64, so the buffer stays small whatever the count. A
// count of 123 takes two reads, of 64 and 59 bytes; zero reads nothing.
void skipBytes(OdStreamBuf* stream, OdUInt32 count) {
  OdUInt8 scratch[64];
  while (count > 0) {
    const OdUInt32 step = count < sizeof(scratch) ? count : static_cast<OdUInt32>(sizeof(scratch));
    stream->readBytes(scratch, step);
    count -= step;
  }
}

OdRxClass* registeredClassNamed(const OdChar* name) {
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return nullptr;
  // The class dictionary holds class descriptors only, and keeps them alive.
  return static_cast<OdRxClass*>(classes->itemByKey(OdString(name)).heldObject());
}

}  // namespace

// The order matters. The locators come first since the later steps take their addresses from them,
// and the second header comes before the classes and header variables since its addresses are
// their second choice.
void OdDwgRecover::recoverFileHeader() {
  OdStreamBuf* stream = m_stream;
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  // The file header's CRC starts from 0, unlike that of the later sections, and must be set before
  // the first byte is read.
  setCrc(0);
  OdUInt8 leading[11];
  stream->readBytes(leading, sizeof(leading));
  const OdUInt8 maintenance = readRawByte();
  // m_version is already set at this point; the maintenance byte is what the header adds to it.
  takeFileVersion(m_version, maintenance);
  readRawByte();
  m_previewAddress = readRawUInt32();
  m_fileHeader.previewAddress = m_previewAddress;
  m_appVersion = readRawByte();
  m_appMaintenanceVersion = readRawByte();
  takeCodePage(readRawUInt16());

  recoverFileHeaderLocators();
  // The position just behind the free-space block is the first guess for the second header; 0
  // means there is no guess.
  const OdUInt64 candidate = recoverFreeSpaceBlock();
  locateSecondHeader(candidate);
  recoverClasses();
  recoverObjectMap();
  recoverHeaderVariables();
  recoverTemplate();
  // The drawing does not depend on its preview, so a damaged one is reported and reading goes on.
  try {
    readPreviewImages();
  } catch (const OdError&) {
    reportFinding(message(eMsgPreviewImage), message(eMsgSkip));
  }
  recoverAuxiliarySection();
  emptyFileCache();
}

void OdDwgRecover::recoverFileHeaderLocators() {
  try {
    const OdUInt32 count = readSectionLocatorRecords(*this);
    // The adjustment depends on the number of locator records, so it can be made only once they
    // are read, and it must come before the check.
    setCrc(static_cast<OdUInt16>(currentCrc() ^ odDwgHeaderCrcXor(count)));
    const struct {
      OdUInt32 locator;
      OdResult text;
    } required[] = {{0, eMsgHeaderSectionLocator}, {1, eMsgClassesSectionLocator}, {2, eMsgObjectMapSectionLocator}};
    // A zero address is reported without stopping, because the header variables and the classes
    // can still be found through the second header or their sentinels.
    for (const auto& r : required)
      if (m_sections[r.locator].address == 0) reportFinding(message(r.text), message(eMsgSkip));
    // The stored CRC word has to be read before checkSectionCrc is called.
    readRawUInt16();
    checkSectionCrc(this, message(eMsgSections));
  } catch (const OdError&) {
    reportFinding(message(eMsgSectionLocatorRecords), message(eMsgSkip));
  }
  // Placed after the guard, so locators read before a failure are copied as well.
  for (OdUInt32 i = 0; i < kSectionCount; ++i) m_fileHeader.m_sections[i] = m_sections[i];
}

// Returns the position where the block really ended, or 0 when it is absent or unreadable. The
// position is of use to locateSecondHeader even if the contents are not.
OdUInt64 OdDwgRecover::recoverFreeSpaceBlock() {
  const Locator& locator = m_sections[3];
  if (locator.address == 0) return 0;
  try {
    if (!seekToSection(this, locator.address, message(eMsgObjFreeSpaceSection))) return 0;
    readRawUInt32();
    readRawUInt32();
    readRawUInt32();  // the date: julian day, then milliseconds
    readRawUInt32();
    m_fileHeader.objectMapWord = readRawUInt32();
    const OdUInt8 pairs = readRawByte();
    // The fixed part takes 5 * 4 + 1 = 21 bytes and each pair 8. With 4 pairs, a block at 1000
    // ends at 1053, and the locator should give a size of 53.
    for (OdUInt8 i = 0; i < pairs; ++i) {
      readRawUInt32();
      readRawUInt32();
    }
    const OdUInt64 end = m_stream->currentPosition();
    // A difference is reported but not treated as failure: the real end is returned, and
    // locateSecondHeader can try the end given by the locator as well.
    if (end != static_cast<OdUInt64>(locator.address) + locator.size)
      reportFinding(message(eMsgObjFreeSpaceDataDoesNotMatchSectionLocatorObjFre), message(eMsgSkip));
    return end;
  } catch (const OdError&) {
    reportFinding(message(eMsgObjFreeSpaceSection), message(eMsgSkip));
    return 0;
  }
}

// Tries three places in turn: the real end of the free-space block, the end its locator gives, and
// the first sentinel found in the file. A throw from readSecondHeader leads to the next. The
// second header is optional, so running out of places does not end the recovery.
void OdDwgRecover::locateSecondHeader(OdUInt64 candidate) {
  if (candidate != 0) {
    try {
      readSecondHeader(candidate);
      return;
    } catch (const OdError&) {
      reportFinding(message(eMsgSecondHeaderAfterObjFreeSpaceData), message(eMsgSkip));
    }
  }
  // Added in 64 bits so that a damaged address and size cannot wrap around to a small number.
  const OdUInt64 freeSpaceEnd = static_cast<OdUInt64>(m_sections[3].address) + m_sections[3].size;
  if (freeSpaceEnd != 0 && freeSpaceEnd != candidate) {
    try {
      readSecondHeader(freeSpaceEnd);
      return;
    } catch (const OdError&) {
      reportFinding(message(eMsgSecondHeaderByAddressFromFileHeaderObjFreeSpaceE), message(eMsgSkip));
    }
  }
  const OdUInt32 found = findInFile(this, kSecondHeaderStartSentinel, kSentinelSize);
  if (found == 0) return;
  try {
    readSecondHeader(found);
  } catch (const OdError&) {
    reportFinding(message(eMsgStartSentinelOfSecondHeaderNotFound), message(eMsgSkip));
  }
}

OdUInt32 OdDwgRecover::readSecondHeaderLocators(OdDwgFileStream& stream, SectionLocators& into) {
  const OdUInt32 count = static_cast<OdUInt32>(stream.readInt32());
  // Each record takes at least 8 bits.
  if (count > stream.bitsLeft() / 8) throw OdError(eInvalidInput);
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdUInt8 number = stream.readUInt8();
    const OdUInt32 address = static_cast<OdUInt32>(stream.readInt32());
    const OdUInt32 size = static_cast<OdUInt32>(stream.readInt32());
    // Unknown section numbers are dropped after their address and size are read, so that the next
    // record still starts at the right place.
    if (number < kSectionCount) {
      into.m_sections[number].address = address;
      into.m_sections[number].size = size;
    }
  }
  return count;
}

void OdDwgRecover::readSecondHeader(OdUInt64 address) {
  // Throws rather than returns, so that locateSecondHeader goes on to its next place.
  if (!seekToSection(this, address, message(eMsgStartSentinelOfSecondHeaderNotFound))) throw OdError(eInvalidInput);
  const OdUInt64 start = m_stream->currentPosition();
  skipBytes(m_stream, kSentinelSize);
  setCrc(kSectionCrcSeed);
  const OdUInt32 size = readRawUInt32();
  const bool lateForm = m_version > 20 || (m_version == 20 && m_maintenanceVersion >= 6);
  // The size covers more than the data: 200 means 186 bytes in the late form and 194 otherwise. A
  // size below the deduction wraps to nearly 2^32, which the comparison with the bytes left is
  // there to turn away.
  const OdUInt32 dataLength = size - (lateForm ? 14u : 6u);
  const OdUInt64 length = fileLength();
  const OdUInt64 position = m_stream->currentPosition();
  // The comparison keeps the unsigned subtraction from wrapping when the position is already past
  // the end.
  const OdUInt64 left = position < length ? length - position : 0;
  if (dataLength >= left) return;
  readSectionBytes(dataLength);
  readRawUInt16();
  checkSectionCrc(this, message(eMsgSecondHeader));

  OdBinaryData bytes(m_sectionBuffer);
  OdStaticRxObject<OdDwgLoaderObjectStream<OdDwgFileStream>> stream;
  stream.openObjectBuffer(bytes, this);
  // The header stores its own address. If that is not where it was found, its locators are not
  // taken over.
  if (static_cast<OdUInt64>(static_cast<OdUInt32>(stream.readInt32())) != start) return;
  OdUInt8 skipped[6];
  stream.readBytes(skipped, 6);  // the version text
  stream.readBytes(skipped, 5);
  stream.readUInt8();
  stream.readUInt8();
  stream.readInt16();
  stream.readRawShort();
  SectionLocators found;
  readSecondHeaderLocators(stream, found);
  const OdUInt32 handles = static_cast<OdUInt16>(stream.readInt16());
  // An entry begins with two bytes, hence at least 16 bits must be left. This also stops a damaged
  // count from running past the data.
  for (OdUInt32 i = 0; i < handles && stream.bitsLeft() >= 16; ++i) {
    const OdUInt8 valueLength = stream.readUInt8();
    stream.readUInt8();
    // The length is one byte, at most 255, so any value fits.
    OdUInt8 value[256];
    stream.readBytes(value, valueLength);
  }
  // Copied after everything has been read, so a header that fails halfway leaves m_secondHeader as
  // it was.
  for (OdUInt32 i = 0; i < kSectionCount; ++i) m_secondHeader.m_sections[i] = found.m_sections[i];
  // The late form has 8 more bytes here, which is the difference between the 14 and 6 deducted
  // above.
  if (lateForm) skipBytes(m_stream, 8);
  skipBytes(m_stream, kSentinelSize);
}

// Takes the file header's address first, then the second header's, then a search for the sentinel.
// Address 0 counts as not given, and a null sentinel leaves out the search.
void OdDwgRecover::seekToRecoveredSection(OdUInt32 headerAddress, OdUInt32 secondAddress, const OdUInt8* sentinel,
                                          const OdString& name) {
  if (headerAddress != 0 && seekToSection(this, headerAddress, name)) return;
  if (secondAddress != 0 && seekToSection(this, secondAddress, name)) return;
  if (sentinel) {
    const OdUInt32 found = findInFile(this, sentinel, kSentinelSize);
    if (found != 0 && seekToSection(this, found, name)) return;
  }
  // Without this section nothing of the drawing can be read.
  reportFinding(message(eMsgUnableToRecoverAddressOfSectionLs, name), message(eMsgFailed));
  throw OdError(eRecoveryFailed);
}

// A section that cannot be found ends the recovery, but damage inside it is reported and the
// classes registered up to then are kept.
void OdDwgRecover::recoverClasses() {
  seekToRecoveredSection(m_sections[1].address, m_secondHeader.m_sections[1].address, kClassesStartSentinel,
                         message(eMsgClasses));
  // Declared outside the guard so that the handler can still use the record that was being read
  // when the error came.
  OdDwgFileClassRecord record;
  try {
    skipBytes(m_stream, kSentinelSize);
    const OdUInt32 size = readRawUInt32();
    if (size == 0) return;
    readSectionBytes(size);
    OdBinaryData bytes(m_sectionBuffer);
    OdStaticRxObject<OdDwgLoaderObjectStream<OdDwgFileStream>> stream;
    stream.openObjectBuffer(bytes, this);
    // The last 8 bits are not taken for the start of a record, since they may be mere padding. A
    // size of 100 bytes stops the loop at bit 792.
    const OdUInt64 end = static_cast<OdUInt64>(size) * 8 - 8;
    // Every record takes well over 8 bits, so the section size bounds the records.
    for (OdUInt64 guard = 0; stream.bitPosition() < end && guard <= size; ++guard) {
      // Starts from an empty record, so that after a failure no field of the previous class is
      // mistaken for one of this class.
      record = OdDwgFileClassRecord();
      readClassRecordInto(stream, false, record);
      registerFileClass(record);
    }
  } catch (const OdError&) {
    reportFinding(message(eMsgClassesList), message(eMsgSkip));
    // Both names are enough to register the class that was cut off. Its remaining fields may not
    // have been read, so it gets the number -1 instead of the one in the record.
    if (!record.appName.isEmpty() && !record.className.isEmpty()) {
      OdDwgFileClassRecord partial;
      partial.number = -1;
      partial.proxyFlags = record.proxyFlags;
      partial.appName = record.appName;
      partial.className = record.className;
      // An unread DXF name is replaced by the class name without its first four characters; the
      // length test ensures that something remains.
      partial.dxfName = record.dxfName.isEmpty() && record.className.getLength() > 4
                            ? record.className.substring(4, record.className.getLength() - 4)
                            : record.dxfName;
      try {
        registerFileClass(partial);
      } catch (const OdError&) {
      }
    }
    // Damage may have cut the list before these classes, and recoverNamedObjects can have to
    // create objects of the first two.
    if (m_version >= OdDb::kDwgVersionAC1500) {
      ensureClass(OdDbDictionaryWithDefault::desc());
      ensureClass(OdDbPlaceHolder::desc());
      ensureClass(registeredClassNamed(OD_T("AcDbLayout")));
    }
  }
}

// Does nothing for a null class, so the result of registeredClassNamed can be passed untested, and
// nothing for a class already listed, so it can be called repeatedly.
void OdDwgRecover::ensureClass(OdRxClass* cls) {
  if (!cls || !m_database) return;
  OdRxDictionary* list = OdDbDatabaseFiling::of(m_database)->classDictionary();
  if (!list) return;
  const OdString name = cls->className();
  if (!list->itemByKey(name).isNull()) return;
  reportFinding(message(eMsgClassLsIsMissing, name), message(eMsgAddClass));
  OdDbDatabaseFiling::registerClassEntry(m_database, cls, false);
}

void OdDwgRecover::recoverHeaderVariables() {
  const OdString name = message(eMsgHeader);
  // Outside the guard on purpose: failing to find the section must end the recovery, while an
  // error in its contents is reported below and passed over.
  seekToRecoveredSection(m_sections[0].address, m_secondHeader.m_sections[0].address, kHeaderStartSentinel, name);
  try {
    skipBytes(m_stream, kSentinelSize);
    setCrc(kSectionCrcSeed);
    const OdUInt32 size = readRawUInt32();
    readSectionBytes(size);
    readRawUInt16();
    checkSectionCrc(this, name);
    OdStaticRxObject<OdObjectDwgRecoverStream> stream(this);
    readHeaderVariablesThrough(stream, false);
    OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
    const OdUInt64 seed = impl->handleSeed();
    const OdUInt64 next = impl->nextFreeHandle();
    // The seed should not lie below the next free handle. A seed of 50 with 60 as the next free
    // handle is reported; an equal pair is not.
    if (next > seed)
      reportFinding(message(eMsgDatabaseHandseedLsIsLessThanNextAvailableHandleL, handleToText(OdObjectHandle(seed)),
                            handleToText(OdObjectHandle(next))),
                    OdString());
  } catch (const OdError&) {
    reportFinding(message(eMsgDatabaseHeaderHasErrors), message(eMsgSkip));
  }
}

void OdDwgRecover::recoverTemplate() {
  const Locator& locator = m_sections[4];
  if (locator.address == 0 || locator.size == 0) return;
  const OdString name = message(eMsgTemplateSection);
  try {
    if (!seekToSection(this, locator.address, name)) return;
    const OdUInt16 length = readRawUInt16();
    if (length != 0) {
      const OdUInt64 position = m_stream->currentPosition();
      // Checked before the seek, so a damaged length cannot move the stream beyond the file. At
      // position 5000 of a 5030-byte file, a length of 40 throws and the section is skipped.
      if (position + length > fileLength()) throw OdError(eUnexpectedEndOfFile);
      m_stream->seekTo(static_cast<OdInt64>(position + length), OdStreamBuf::kSeekFromStart);
    }
    m_database->setMEASUREMENT(static_cast<OdInt16>(readRawUInt16()));
  } catch (const OdError&) {
    reportFinding(name, message(eMsgSkip));
  }
}

// Passes over 123 bytes and stores none of them; an error here is reported and leaves the rest of
// the recovery untouched.
void OdDwgRecover::recoverAuxiliarySection() {
  const Locator& locator = m_sections[5];
  if (locator.address == 0) return;
  const OdString name = message(eMsgUnknownSection);
  try {
    if (!seekToSection(this, locator.address, name)) return;
    // Three bytes, two words, the kept long, three longs, ten words, five longs, two dates, 44 bytes.
    skipBytes(m_stream, 3 + 2 * 2 + 4 + 3 * 4 + 10 * 2 + 5 * 4 + 2 * 8 + 44);
  } catch (const OdError&) {
    reportFinding(name, message(eMsgSkip));
  }
}
