// The R13 to R15 loader: file structure, classes, header variables and the objects.
#include "fileio/dwg/OdDwgFileLoader.h"
#include "database/blocks/OdEntityContainerChainLinks.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/filers/OdError_DwgObjectImproperlyRead.h"

#include <algorithm>
#include <cstring>

#include "database/tables/OdDbArrowBlocks.h"

#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbClassTable.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/object/OdDbDwgClassMap.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "database/tables/OdDbNotFiniteNumbers.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbLoadRepair.h"
#include "database/core/OdDbRepairReport.h"
#include "database/core/OdRxEventImpl.h"
#include "database/header/OdDbDatabaseDwgHeader.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/proxies/OdProxyClass.h"
#include "database/object/OdStubBTree.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/object/OdObjectHandle.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/filers/OdDwgR21FileSplitStream.h"
#include "fileio/OdDbClassRecordCheck.h"
#include "fileio/dwg/OdDwgAuxRecords.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/OdDwgLoaderObjectStream.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dwg/OdObjLoadResolver.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFileBuf.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"
#include "database/core/OdDbLoadRepair.h"

ODRX_DEFINE_RTTI(OdDwgFileLoader, OdDwgInController, OD_T("OdDwgFileLoader"))

namespace {

const OdDbRepairKind kMisreadEntity{"1 entity whose record does not read to its own size is left out: ",
                                    " entities whose records do not read to their own size are left out, the first ",
                                    OdDbRepairKind::Detail::kAfterColon, 40};

constexpr OdUInt32 kSentinelSize = 16;
constexpr OdUInt32 kNoAddress = 0xFFFFFFFFu;
// A nested read deeper than this (an object whose reading opens another, and so on) is a cycle.
constexpr OdUInt32 kMaxNestedReads = 256;

using dwgbytes::needsRecovery;

bool isEntityObject(OdDbObject* object) {
  const OdRxClass* entity = OdDbEntity::desc();
  const OdRxClass* cls = object->classDescriptor();
  return entity && cls && cls->isDerivedFromClass(entity);
}

OdRxClass* classByName(const OdString& name) {
  OdSmartPtr<OdRxDictionary> dictionary = classDictionary();
  if (dictionary.isNull()) return nullptr;
  OdRxObjectPtr entry = dictionary->itemByKey(name);
  // The class dictionary holds class descriptors only.
  return static_cast<OdRxClass*>(entry.heldObject());
}

// A class record names the application that brings its class: without quotes at the ends and
// what follows a "|". Only a module of the static module table is loaded for it, so that a name
// in a file never makes the host look for a module file; true when one was loaded.
bool loadsClassModule(const OdString& applicationName) {
  OdString name(applicationName);
  name.stripLeadingChar(u'"');
  name.stripTrailingChar(u'"');
  const int bar = name.indexOfChar(u'|');
  if (bar >= 0) name = name.leading(bar);
  name.stripLeadingSpaces();
  name.stripTrailingSpaces();
  if (name.isEmpty()) return false;
  for (const OdRxStaticModuleEntry* entry = staticModuleTable(); entry && entry->moduleName; ++entry) {
    if (name.compareWith(entry->moduleName) != 0) continue;
    OdRxDynamicLinker* linker = dynamicLinker();
    if (!linker) return false;
    try {
      return !linker->findOrLoadModule(OdString(entry->moduleName), true).isNull();
    } catch (const OdError&) {
      return false;
    }
  }
  return false;
}

}  // namespace

// From R2004 on five counts and versions follow the flags.
void OdDwgFileLoader::readClassRecordInto(OdDwgFileStream& stream, bool withCounts, OdDwgFileClassRecord& record) {
  record.number = static_cast<OdUInt16>(stream.readInt16());
  record.proxyFlags = static_cast<OdUInt16>(stream.readInt16());
  record.appName = stream.readString();
  record.className = stream.readString();
  record.dxfName = stream.readString();
  record.wasZombie = stream.readBool();
  // Item class 498 marks an entity class, 499 an object class.
  record.isEntity = static_cast<OdUInt16>(stream.readInt16()) == 498;
  if (withCounts) {
    stream.readInt32();  // objects of the class in the drawing
    record.drawingVersion = static_cast<OdUInt32>(stream.readInt32());
    record.maintenanceVersion = static_cast<OdUInt32>(stream.readInt32());
    stream.readInt32();
    stream.readInt32();
  }
}

namespace {

OdDwgFileClassRecord readClassRecord(OdDwgFileStream& stream, bool withCounts) {
  OdDwgFileClassRecord record;
  OdDwgFileLoader::readClassRecordInto(stream, withCounts, record);
  return record;
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Life.

struct OdDwgFileLoader::ObjectReadSlot {
  std::unique_ptr<OdDwgFileSplitStream> stream;
  ObjectStreamMaker maker = nullptr;
  RecordBytes record;
};

OdDwgFileLoader::OdDwgFileLoader() = default;

OdDwgFileLoader::~OdDwgFileLoader() {
  for (OdUInt32 i = 0; i < m_bufferPool.length(); ++i) delete m_bufferPool[i];
  delete m_mtContext;
}

OdSmartPtr<OdDwgFileLoader> OdDwgFileLoader::createObject() { return OdRxObjectImpl<OdDwgFileLoader>::createObject(); }

// -------------------------------------------------------------------------------------------------
// Raw reading through the CRC stream.

OdUInt8 OdDwgFileLoader::readRawByte() { return m_stream->readOneByte(); }

OdUInt16 OdDwgFileLoader::readRawUInt16() { return dwgbytes::readU16(m_stream); }

OdUInt32 OdDwgFileLoader::readRawUInt32() { return dwgbytes::readU32(m_stream); }

void OdDwgFileLoader::setCrc(OdUInt16 state) {
  if (m_crcStream) m_crcStream->setCrc(state);
}

void OdDwgFileLoader::checkCrc() {
  if (m_crcStream) m_crcStream->checkCrcIsZero();
}

OdUInt16 OdDwgFileLoader::currentCrc() const { return m_crcStream ? m_crcStream->crc() : 0; }

OdUInt64 OdDwgFileLoader::fileLength() { return m_stream ? m_stream->streamLength() : 0; }

void OdDwgFileLoader::readSectionBytes(OdInt64 count) {
  const OdUInt64 length = fileLength();
  const OdUInt64 position = m_stream->currentPosition();
  const OdUInt64 left = position < length ? length - position : 0;
  if (count < 0 || static_cast<OdUInt64>(count) > left || count > 0x7FFFFFFF) throw OdError(eInvalidInput);
  m_sectionBuffer.resize(static_cast<OdUInt32>(count));
  if (count > 0) m_stream->readBytes(m_sectionBuffer.asArrayPtr(), static_cast<OdUInt32>(count));
}

OdUInt64 OdDwgFileLoader::readHandleWithCountFirst(OdUInt8& code) {
  const OdUInt8 count = readRawByte();
  code = readRawByte();
  if (count > 8) needsRecovery();
  OdUInt64 handle = 0;
  for (OdUInt8 i = 0; i < count; ++i) handle = (handle << 8) | readRawByte();
  return handle;
}

// -------------------------------------------------------------------------------------------------
// Attach and the file structure.

void OdDwgFileLoader::readThroughCrcStream() {
  if (!m_stream) throw OdError(eNotApplicable);
  if (m_crcStream) return;
  // Every raw read of this generation goes through the checksum.
  OdStreamWithCrc16Ptr wrapper = OdStreamWithCrc16::createOver(m_stream);
  attachStream(wrapper.heldObject());
  m_crcStream = wrapper.heldObject();
}

void OdDwgFileLoader::attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) {
  readThroughCrcStream();
  OdDbFilerController::attachDatabase(database, meter);
  if (isRecovering()) m_auditInfo->reportInfo(hostServicesFor(database).formatCodeMessage(eMsgRecoverDwgFile));
  readSections();
  if (OdSmartPtr<OdRxEventImpl> events = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject()))
    events->notifyFileRead(database, database ? database->storedNameString() : OdString());
}

void OdDwgFileLoader::readSections() {
  readFileHeader();
  readObjectMap();
  readClasses();
  readHeaderVariables();
  if (m_version <= OdDb::kDwgVersionR14) preloadR14();
  if (m_sections[4].address != 0 && m_sections[4].size != 0) readMeasurementRecord();
  readPreviewImages();
}

void OdDwgFileLoader::readFileHeader() {
  OdStreamBuf* stream = m_stream;
  if (fileLength() < 0x19) throw OdError(eUnexpectedEndOfFile);
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  setCrc(0);
  char text[7] = {};
  stream->readBytes(text, 6);
  OdUInt8 unused[5];
  stream->readBytes(unused, 5);
  const OdInt32 version = dwgVersionFromName(text);
  if (version < OdDb::kDwgVersionAC1010 || version > OdDb::kDwgVersionR2000) throw OdError(eInvalidFileVersion);
  takeFileVersion(version, readRawByte());
  readRawByte();  // not used
  m_previewAddress = readRawUInt32();
  m_appVersion = readRawByte();
  m_appMaintenanceVersion = readRawByte();
  takeCodePage(readRawUInt16());

  const OdUInt32 count = readSectionLocatorRecords(*this);
  setCrc(static_cast<OdUInt16>(currentCrc() ^ odDwgHeaderCrcXor(count)));
  readRawUInt16();
  checkCrc();
}

OdUInt32 OdDwgFileLoader::readSectionLocatorRecords(OdDwgFileSectionsInfo& into) {
  const OdUInt32 count = readRawUInt32();
  // Each record takes 9 bytes and the checksum 2 more; a count that cannot fit is a damaged header.
  const OdUInt64 length = fileLength();
  const OdUInt64 position = m_stream->currentPosition();
  const OdUInt64 left = position < length ? length - position : 0;
  if (static_cast<OdUInt64>(count) * 9 + 2 > left) throw OdError(eUnexpectedEndOfFile);
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdUInt8 number = readRawByte();
    const OdUInt32 address = readRawUInt32();
    const OdUInt32 size = readRawUInt32();
    // Records of other numbers are read and passed over.
    if (number < kSectionCount) {
      into.m_sections[number].address = address;
      into.m_sections[number].size = size;
    }
  }
  return count;
}

void OdDwgFileLoader::readObjectMap() {
  const OdUInt32 address = m_sections[2].address;
  const OdUInt64 length = fileLength();
  if (address == kNoAddress || address == 0) needsRecovery();
  if (static_cast<OdUInt64>(address) + 2 > length) throw OdError(eUnexpectedEndOfFile);
  m_stream->seekTo(address, OdStreamBuf::kSeekFromStart);
  // Objects lie inside the file.
  readObjectMapPages(length);
}

void OdDwgFileLoader::readClasses() { readClassesSection(); }

void OdDwgFileLoader::readClassesSection() {
  const Locator& locator = m_sections[1];
  if (locator.address == 0 || locator.size == 0) return;
  const OdUInt64 length = fileLength();
  if (static_cast<OdUInt64>(locator.address) + kSentinelSize + 4 > length) throw OdError(eUnexpectedEndOfFile);
  m_stream->seekTo(static_cast<OdInt64>(locator.address) + kSentinelSize, OdStreamBuf::kSeekFromStart);
  const OdUInt32 size = readRawUInt32();
  if (size == 0) return;
  readSectionBytes(size);
  OdBinaryData bytes(m_sectionBuffer);

  OdStaticRxObject<OdDwgFileStream> stream;
  stream.openObjectBuffer(bytes, this);
  if (m_version >= OdDb::kDwgVersionR2004) {
    stream.readInt32();
    stream.readBool();
  }
  const OdUInt64 totalBits = static_cast<OdUInt64>(size) * 8;
  const OdUInt64 end = m_version < OdDb::kDwgVersionAC701a ? totalBits - 8 : totalBits;
  // Every record takes well over 8 bits, so the section size bounds the records.
  for (OdUInt64 guard = 0; stream.bitPosition() < end && guard < totalBits / 8 + 1; ++guard) {
    registerFileClass(readClassRecord(stream, m_version >= OdDb::kDwgVersionR2004));
  }
}

void OdDwgFileLoader::registerFileClass(const OdDwgFileClassRecord& source) {
  OdDwgFileClassRecord record = source;
  record.boundClass = classByName(record.className);
  if (!record.boundClass && loadsClassModule(record.appName)) record.boundClass = classByName(record.className);
  // A record this engine reads itself is read as itself whatever a class record says of it. A
  // record that names a class of the engine giving its DXF name agrees: several classes may give one
  // (POLYLINE, VERTEX, INSERT), and the others need not be looked for.
  const OdChar* ownName = record.boundClass ? record.boundClass->dxfNameText() : nullptr;
  const bool namesItsOwn =
      record.boundClass && (ownName ? record.dxfName == ownName : record.boundClass->dxfName() == record.dxfName);
  if (OdRxClass* builtIn = namesItsOwn ? nullptr : odDbBuiltInClassOfDxfName(record.dxfName);
      builtIn && odDbClassRecordDisagrees(builtIn, record.className)) {
    odDbNoteIgnoredClassRecord(m_database, record.dxfName, record.className);
    record.boundClass = builtIn;
  }
  if (record.boundClass) {
    record.fileClass = record.boundClass;
  } else {
    // A class the engine lacks: its objects are read as proxies that keep this description.
    record.fileClass = odDbNewStoredClass(record.className, record.dxfName, record.appName, record.proxyFlags,
                                          record.isEntity, static_cast<OdInt32>(record.drawingVersion),
                                          static_cast<OdInt32>(record.maintenanceVersion));
    static_cast<OdProxyClass*>(record.fileClass.get())->setWasAZombie(record.wasZombie);
  }
  if (record.number < 0) {
    // The DXF and R12 readers enter classes by name.
    OdDbDatabaseFiling::registerClassEntry(m_database, record.fileClass.get(), true);
    m_classes.append(record);
    return;
  }
  // Numbers 0 to 499 name no file class.
  if (record.number < 500) return;
  const OdUInt32 index = static_cast<OdUInt32>(record.number - 500);
  // Class numbers run on from 500; a number far beyond the list is damage, not a gap to fill.
  if (index > m_classes.length() + 4096) needsRecovery();
  if (index >= m_classes.length()) m_classes.resize(index + 1);
  m_classes[index] = record;
  OdDbDatabaseFiling::registerClassAtNumber(m_database, static_cast<OdUInt32>(record.number), record.fileClass.get());
}

OdInt32 OdDwgFileLoader::classNumberOf(const OdRxClass* cls) const {
  for (OdUInt32 i = 0; i < m_classes.length(); ++i)
    if (cls && m_classes[i].boundClass == cls) return static_cast<OdInt32>(500 + i);
  throw OdError(eInvalidKey);
}

OdRxClass* OdDwgFileLoader::classOfNumber(OdInt32 number) const {
  if (number < 500 || static_cast<OdUInt32>(number - 500) >= m_classes.length()) throw OdError(eInvalidKey);
  return m_classes[static_cast<OdUInt32>(number - 500)].boundClass;
}

OdRxClass* OdDwgFileLoader::classDescriptorOfType(OdUInt32 type) const {
  if (type == 0) throw OdError(eInvalidInput);
  if (type == 83 && m_version == OdDb::kDwgVersionR2004 && m_maintenanceVersion == 0)
    return classByName(OD_T("AcDbColor"));
  if (type < OdDbDwgClassMap::kEntryCount) {
    OdDbDwgClassMap* map = OdDbDwgClassMap::current();
    return map ? &map->entryForType(static_cast<OdUInt16>(type)) : nullptr;
  }
  if (type < 498) needsRecovery();
  if (type == 498) return classByName(OD_T("AcDbProxyEntity"));
  if (type == 499) return classByName(OD_T("AcDbProxyObject"));
  const OdUInt32 index = type - 500;
  if (index >= m_classes.length()) needsRecovery();
  return m_classes[index].boundClass;
}

void OdDwgFileLoader::readHeaderVariables() { readHeaderVariablesSection(); }

void OdDwgFileLoader::readHeaderVariablesSection() {
  if (m_sections[0].address == 0) throw OdError(eUnexpectedEndOfFile);
  readSentinelSection(m_sections[0].address);
  OdStaticRxObject<OdDwgLoaderObjectStream<OdDwgFileSplitStream>> stream;
  readHeaderVariablesThrough(stream, false);
  // The end sentinel and the writers' origin marker after it carry nothing the load needs.
}

void OdDwgFileLoader::takeFileVersion(OdInt32 version, OdInt32 maintenance) {
  setFileVersion(static_cast<OdDb::DwgVersion>(version), maintenance);
  if (!m_database) return;
  OdDbDatabaseFiling* dbImpl = OdDbDatabaseFiling::of(m_database);
  dbImpl->setLoadedFileVersion(version, maintenance);
  dbImpl->setStoredCurrentFileVersion(version, maintenance);
}

void OdDwgFileLoader::takeCodePage(OdUInt16 codePage) {
  m_fileCodePage = codePage;
  setTextCodePage(m_fileCodePage);
  if (m_database) OdDbDatabaseFiling::of(m_database)->header().DWGCODEPAGE = m_fileCodePage;
}

// -------------------------------------------------------------------------------------------------
// Section readers shared by the loaders.

void OdDwgFileLoader::readSentinelSection(OdUInt64 start) {
  const OdUInt64 length = m_stream->streamLength();
  if (start > length || length - start < kSentinelSize + 6) throw OdError(eUnexpectedEndOfFile);
  m_stream->seekTo(static_cast<OdInt64>(start + kSentinelSize), OdStreamBuf::kSeekFromStart);
  setCrc(0xC0C1);
  const OdUInt32 size = readRawUInt32();
  // Newer files carry the high word of the size.
  if (m_version >= OdDb::kDwgVersionR2010 && m_maintenanceVersion > 3 && readRawUInt32() != 0)
    throw OdError(eUnexpectedEndOfFile);
  readSectionBytes(size);
  readRawUInt16();
  checkCrc();
}

void OdDwgFileLoader::readHeaderVariablesThrough(OdDwgFileSplitStream& stream, bool stringStream) {
  OdDbDatabaseFiling* dbImpl = m_database ? OdDbDatabaseFiling::of(m_database) : nullptr;
  if (!dbImpl) return;
  // The header names tables and records: the records of a shared handle are placed before, once
  // the map and the classes are read.
  placeSharedHandles();
  OdBinaryData bytes(m_sectionBuffer);
  stream.openObjectBuffer(bytes, this);
  if (stringStream) {
    stream.splitAtDataEnd();
  } else {
    // The references stay in place, among the values.
    stream.useSeparateHandleStream(false);
  }
  stream.setObjectId(dbImpl->databaseObjectId());
  OdString blockNames[3];
  dbImpl->readDwgHeaderVariables(&stream, blockNames);
  dbImpl->setHandleSeed(odDbFileHandleSeed(m_database, dbImpl->handleSeed(), OD_T("header variable HANDSEED")));
  placeHeaderReferences();
  for (int i = 0; i < 3; ++i) m_arrowBlockNames[i] = blockNames[i];
  readDwgHeaderTail(&stream);
}

void OdDwgFileLoader::readClassesThrough(OdDwgFileSplitStream& stream, bool stringStream) {
  const OdUInt64 size = m_sectionBuffer.length();
  if (size == 0) needsRecovery();
  OdBinaryData bytes(m_sectionBuffer);
  stream.openObjectBuffer(bytes, this);
  if (stringStream) stream.splitAtDataEnd();
  // The records end with the data part (the texts follow it from R2007 on): a class list whose
  // numbers leave gaps holds fewer records than its highest number counts.
  const OdUInt64 end = stringStream ? stream.bitSize() : size * 8;
  const OdUInt16 maxClass = static_cast<OdUInt16>(stream.readInt16());
  stream.readUInt8();
  stream.readUInt8();
  stream.readBool();
  if (maxClass < 499) return;
  const OdUInt32 count = static_cast<OdUInt32>(maxClass) - 499;
  for (OdUInt32 i = 0; i < count && stream.bitPosition() + 16 < end; ++i) {
    const OdDwgFileClassRecord record = readClassRecord(stream, true);
    if (record.number < 500) needsRecovery();
    registerFileClass(record);
  }
}

void OdDwgFileLoader::readSectionThrough(bool wideStreams, SectionReader reader) {
  readSentinelSection(0);
  // The loader's own streams: the header's references go where those of the objects go.
  if (wideStreams) {
    OdStaticRxObject<OdDwgLoaderObjectStream<OdDwgR21FileSplitStream>> stream;
    (this->*reader)(stream, true);
  } else {
    OdStaticRxObject<OdDwgLoaderObjectStream<OdDwgFileSplitStream>> stream;
    (this->*reader)(stream, false);
  }
}

void OdDwgFileLoader::readSectionHeaderVariables(bool wideStreams) {
  readSectionThrough(wideStreams, &OdDwgFileLoader::readHeaderVariablesThrough);
}

void OdDwgFileLoader::readSectionClasses(bool wideStreams) {
  readSectionThrough(wideStreams, &OdDwgFileLoader::readClassesThrough);
}

namespace {

// Summary texts come through the loader's own short-text reader, from the current stream.
class LoaderTextReader : public OdDwgTextReader {
 public:
  explicit LoaderTextReader(OdDwgFileController* controller) : m_controller(controller) {}
  OdString readText(OdStreamBuf*) override { return m_controller->readShortText(); }

 private:
  OdDwgFileController* m_controller;
};

}  // namespace

void OdDwgFileLoader::readAuxHeader() {
  const OdDwgAuxHeader aux = readDwgAuxHeader(m_stream);
  m_auxValueAt07 = aux.valueAt07;
  m_auxValueAt53 = aux.valueAt53;
}

void OdDwgFileLoader::readSummaryInfo() {
  LoaderTextReader reader(this);
  if (m_database) readDwgSummaryInfo(m_stream, reader, m_database);
}

void OdDwgFileLoader::attachContainer(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) {
  if (!m_stream) throw OdError(eNotApplicable);
  if (m_drawingFile.isNull()) m_drawingFile = m_stream;
  OdDbFilerController::attachDatabase(database, meter);
  if (isRecovering()) m_auditInfo->reportInfo(hostServicesFor(database).formatCodeMessage(eMsgRecoverDwgFile));
  readSections();
  if (OdSmartPtr<OdRxEventImpl> events = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject()))
    events->notifyFileRead(database, database ? database->storedNameString() : OdString());
}

void OdDwgFileLoader::attachDrawingFile() {
  attachStream(m_drawingFile.get());
  m_crcStream = nullptr;
}

void OdDwgFileLoader::attachSection(OdStreamBuf* section, bool wrapped) {
  if (wrapped) {
    OdStreamWithCrc16Ptr wrapper = OdStreamWithCrc16::createOver(section);
    attachStream(wrapper.heldObject());
    m_crcStream = wrapper.heldObject();
  } else {
    attachStream(section);
    m_crcStream = nullptr;
  }
  m_stream->seekTo(0, OdStreamBuf::kSeekFromStart);
}

void OdDwgFileLoader::keepObjectsSection(OdStreamBuf* objects, OdUInt64 length, bool wrapped) {
  if (wrapped) {
    OdStreamWithCrc16Ptr wrapper = OdStreamWithCrc16::createOver(objects);
    m_objectsCrc = wrapper.heldObject();
    m_objects = wrapper.heldObject();
  } else {
    m_objectsCrc = nullptr;
    m_objects = objects;
  }
  // Objects lie before this bound in their section; the object reader checks positions against it.
  m_sections[2].address = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<OdUInt32>(length);
}

void OdDwgFileLoader::attachObjectsSection() {
  if (m_objects.isNull()) needsRecovery();
  if (m_stream != m_objects.get()) {
    attachStream(m_objects.get());
    m_crcStream = m_objectsCrc;
  }
}

void OdDwgFileLoader::releaseSections() {
  attachStream(nullptr);
  m_crcStream = nullptr;
  m_objectsCrc = nullptr;
  m_objects = nullptr;
}

void OdDwgFileLoader::readMeasurementRecord() {
  const Locator& locator = m_sections[4];
  if (locator.size <= 2) return;
  const OdUInt64 end = static_cast<OdUInt64>(locator.address) + locator.size;
  if (end > fileLength()) throw OdError(eUnexpectedEndOfFile);
  m_stream->seekTo(static_cast<OdInt64>(end - 2), OdStreamBuf::kSeekFromStart);
  const OdUInt16 value = readRawUInt16();
  if (value == 1 && m_database) OdDbDatabaseFiling::of(m_database)->header().MEASUREMENT = 1;
}

void OdDwgFileLoader::preloadR14() {
  // R14 headers name the arrow blocks by text: they become the ids of those blocks, found (a
  // built-in arrow the drawing lacks is made) as the DXF reader finds them ("." and the empty name
  // mean the default arrow, which has no block).
  if (!m_database) return;
  struct PreloadMeter {
    OdDbHostAppProgressMeter* meter;
    ~PreloadMeter() {
      if (meter) meter->meterEnd();
    }
  } preloadMeter{m_meter};
  if (m_meter) {
    m_meter->meterBegin(hostServicesFor(m_database).formatCodeMessage(eMsgPreLoadingR14DwgFile));
    m_meter->meterLimit(objectIdCount());
  }
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  OdDbObjectId* fields[3] = {&impl->dimensionVariables().m_DIMBLK, &impl->dimensionVariables().m_DIMBLK1,
                             &impl->dimensionVariables().m_DIMBLK2};
  for (int i = 0; i < 3; ++i) {
    const OdString& name = m_arrowBlockNames[i];
    if (name.isEmpty() || name.compareWith(OD_T(".")) == 0) continue;
    const OdDbObjectId id = findOrCreateArrowBlock(m_database, name);
    if (!id.isNull()) *fields[i] = id;  // stored as read: no notice, no undo
  }
}

void OdDwgFileLoader::readVbaProject(OdUInt32, OdArray<OdUInt8>&) {}

void OdDwgFileLoader::readVbaSection(OdStreamBuf* section, OdUInt64 size, OdUInt32 count, OdArray<OdUInt8>& bytes) {
  if (size < 16 || count > size - 16) throw OdError(eUnexpectedEndOfFile);
  if (bytes.length() < count) bytes.resize(count);
  struct Restore {
    OdDbFilerController& loader;
    OdSmartPtr<OdStreamBuf> stream;
    OdUInt64 at;
    ~Restore() {
      loader.attachStream(stream.get());
      try {
        if (!stream.isNull()) stream->seekTo(static_cast<OdInt64>(at), OdStreamBuf::kSeekFromStart);
      } catch (const OdError&) {
        // A place that was reached once is reached again.
      }
    }
  } restore{*this, OdSmartPtr<OdStreamBuf>(m_stream), m_stream ? m_stream->currentPosition() : 0};
  attachStream(section);
  m_stream->seekTo(16, OdStreamBuf::kSeekFromStart);
  m_stream->readBytes(bytes.asArrayPtr(), count);
}
void OdDwgFileLoader::readFreeSpaceInfo() { m_freeSpaceValue = readDwgFreeSpaceInfo(m_stream); }

void OdDwgFileLoader::prepareObjectPass(OdInt32 threadCount) {
  if (!m_mtContext) throw OdError(eInvalidInput);
  const OdInt64 ids = m_database ? OdDbDatabaseFiling::of(m_database)->handleTree().stubCount() : 0;
  OdInt64 job = threadCount > 0 ? ids / threadCount : ids;
  if (job < 1) job = 1;
  if (job > 100) job = 100;
  m_mtContext->jobSize = static_cast<OdUInt32>(job);
}

OdDbDatabase* OdDwgFileLoader::loadHeaderOnly(OdDbHostAppServices* services) {
  if (!services) return nullptr;
  if (!m_stream) throw OdError(eNotApplicable);
  if (m_drawingFile.isNull()) m_drawingFile = m_stream;
  OdDbDatabasePtr database = services->newDatabase(false);
  if (database.isNull()) return nullptr;
  OdDbFilerController::attachDatabase(database.get(), nullptr);
  // The database lets go of this loader when the header is read, as it does after a full load; the
  // loader then refers to it no more, whichever of the two goes first.
  const OdDbFilerControllerPtr self(this);
  const auto detach = [&] {
    m_database = nullptr;
    OdDbDatabaseFiling::of(database.get())->filerController() = nullptr;
  };
  try {
    readHeaderSectionsOnly();
  } catch (...) {
    detach();
    throw;
  }
  detach();
  return database.surrender();
}

void OdDwgFileLoader::readHeaderSectionsOnly() {
  readThroughCrcStream();
  readFileHeader();
  readHeaderVariables();
}

// -------------------------------------------------------------------------------------------------
// Objects.

OdResult OdDwgFileLoader::readObjectAtPosition(OdUInt64, OdDbObjectPtr&) { throw OdError(eUnsupportedMethod); }

OdDbObjectPtr OdDwgFileLoader::readOneObject(OdUInt64 position) { return loadObjectAt(position); }

OdArray<OdUInt8>* OdDwgFileLoader::takeObjectBuffer() {
  if (m_buffersInUse == m_bufferPool.length()) m_bufferPool.append(new OdArray<OdUInt8>());
  return m_bufferPool[m_buffersInUse++];
}

void OdDwgFileLoader::giveBackObjectBuffer(OdArray<OdUInt8>*) {
  if (m_buffersInUse) --m_buffersInUse;
}

OdDbObjectPtr OdDwgFileLoader::loadObjectAt(OdUInt64 position) {
  return loadObjectRecord(position, objectStreamMakerOf<OdDwgFileSplitStream>());
}

OdDwgFileLoader::RecordBytes::~RecordBytes() { kitOperatorDelete(m_bytes); }

OdUInt8* OdDwgFileLoader::RecordBytes::reserve(OdUInt32 count) {
  if (count > m_capacity) {
    OdUInt8* grown = static_cast<OdUInt8*>(kitAllocOrThrow(std::size_t(count) + kPadding));
    kitOperatorDelete(m_bytes);
    m_bytes = grown;
    m_capacity = count;
  }
  return m_bytes;
}

void OdDwgFileLoader::RecordBytes::setLength(OdUInt32 length) {
  if (length > m_capacity) throw OdError(eInvalidInput);
  m_data = m_bytes;
  m_length = length;
  m_readable = length + kPadding;
  std::memset(m_bytes + length, 0, kPadding);
}

OdDwgFileLoader::ObjectReadSlot& OdDwgFileLoader::objectReadSlot(OdUInt32 depth, ObjectStreamMaker makeStream) {
  while (m_readSlots.size() <= depth) m_readSlots.push_back(std::make_unique<ObjectReadSlot>());
  ObjectReadSlot& slot = *m_readSlots[depth];
  if (slot.maker != makeStream) {
    slot.stream.reset(makeStream());
    slot.maker = makeStream;
  }
  return slot;
}

OdUInt64 OdDwgFileLoader::readObjectRecord(RecordBytes& data) {
  return readObjectRecord(data, dwgbytes::bytesLeft(m_stream));
}

OdUInt64 OdDwgFileLoader::readObjectRecord(RecordBytes& data, OdUInt64 left) {
  // Two size words before R2010 (a third is never read), five from R2010 on.
  const bool from2010 = m_version >= OdDb::kDwgVersionR2010;
  // Through the checksum wrapper every read of a record would be checksummed on its own: the bytes
  // come from the stream under it, and the checksum is taken over the head, then over the rest.
  OdStreamWithCrc16* crc = m_crcStream && m_stream == m_crcStream ? m_crcStream : nullptr;
  OdStreamBuf* in = crc ? crc->wrappedStream() : m_stream;
  // A mapped file gives its bytes in place; others, or a read past the end, go through the stream.
  if (in != m_recordSource.get()) {
    m_recordSource = in;
    m_recordFile = dynamic_cast<OdRdFileBuf*>(in);
  }
  OdUInt8 head[20];  // five size words, ten handle size bytes
  unsigned headLength = 0;
  const OdUInt8* mappedHead = nullptr;  // where the head lies in a mapped file
  OdUInt64 size = dwgbytes::decodeUnsignedMS(
      [&] {
        OdUInt32 mappedCount = 0;
        if (const OdUInt8* mapped = m_recordFile ? m_recordFile->takeMappedBytes(2, 0, mappedCount) : nullptr) {
          if (!headLength) mappedHead = mapped;
          std::memcpy(head + headLength, mapped, 2);
        } else {
          in->readBytes(head + headLength, 2);
        }
        headLength += 2;
        return dwgbytes::getU16(head + headLength - 2);
      },
      from2010 ? 5 : 2, left);
  auto nextByte = [&] {
    const OdUInt8 byte = in->readOneByte();
    head[headLength++] = byte;
    if (left) --left;
    return byte;
  };
  const OdUInt64 handleBits = from2010 ? dwgbytes::decodeUnsignedMC(nextByte) : 0;
  // Of a record whose head and data lie in place one after the other, the checksum is taken over
  // both in one pass, below; a failed read throws, and the next record starts its checksum afresh.
  const bool crcHeadLater = crc && mappedHead;
  if (crc && !crcHeadLater) crc->setCrc(OdStreamWithCrc16::update(crc->crc(), head, headLength));
  if (left < 2 || size > left - 2) {
    // While recovering the record is cut to what the stream holds; its CRC decides.
    if (!isRecovering()) needsRecovery();
    m_recordCutFrom = size;
    size = left >= 2 ? left - 2 : 0;
  }
  if (handleBits > size * 8 || size > 0xFFFFFFFDu) needsRecovery();
  // The data and the CRC after it in one read; the running CRC sees the same bytes in order.
  OdUInt32 readable = 0;
  const OdUInt8* mapped =
      m_recordFile ? m_recordFile->takeMappedBytes(static_cast<OdUInt32>(size + 2), RecordBytes::kPadding, readable)
                   : nullptr;
  if (crcHeadLater && mapped != mappedHead + headLength) {
    crc->setCrc(OdStreamWithCrc16::update(crc->crc(), head, headLength));
    mappedHead = nullptr;
  }
  if (mapped) {
    if (crc && mappedHead)
      crc->setCrc(OdStreamWithCrc16::update(crc->crc(), mappedHead, headLength + size + 2));
    else if (crc)
      crc->setCrc(OdStreamWithCrc16::update(crc->crc(), mapped, size + 2));
    data.setInPlace(mapped, static_cast<OdUInt32>(size), readable);
  } else {
    OdUInt8* bytes = data.reserve(static_cast<OdUInt32>(size + 2));
    in->readBytes(bytes, static_cast<OdUInt32>(size + 2));
    if (crc) crc->setCrc(OdStreamWithCrc16::update(crc->crc(), bytes, size + 2));
    data.setLength(static_cast<OdUInt32>(size));
  }
  checkCrc();
  return handleBits;
}

OdDbObjectPtr OdDwgFileLoader::loadObjectRecord(OdUInt64 position, ObjectStreamMaker makeStream) {
  const OdUInt64 length = fileLength();
  const OdUInt64 mapAddress = m_sections[2].address;
  if (position >= mapAddress || position >= length || position > 0xFFFFFFFFu) {
    // Objects lie before the map (in a container, inside the objects section); a location
    // elsewhere is damage.
    if (isRecovering()) {
      reportRecovered(
          hostServicesFor(m_database)
              .formatCodeMessage(eMsgObjectLsHasInvalidOffset08X, OdString(OD_T("Unknown")), OdUInt32(position)),
          eMsgSkip, false);
      return OdDbObjectPtr();
    }
    needsRecovery();
  }
  if (m_nestedReads >= kMaxNestedReads) throw OdError(eObjectImproperlyRead);
  struct NestGuard {
    OdUInt32& depth;
    explicit NestGuard(OdUInt32& d) : depth(d) { ++depth; }
    ~NestGuard() { --depth; }
  } nest(m_nestedReads);

  // The stream position is shared with an outer read that opened this object; restore it after.
  StreamPlace place(*this, !(m_placeIsFree && m_nestedReads == 1));
  ObjectReadSlot& slot = objectReadSlot(m_nestedReads - 1, makeStream);
  OdDwgFileSplitStream& stream = *slot.stream;

  OdDbObjectPtr result;
  OdDbObjectId id;
  try {
    // The stream's length and place are known here: every record of the drawing comes through.
    const OdUInt64 at = m_stream->seekTo(static_cast<OdInt64>(position), OdStreamBuf::kSeekFromStart);
    setCrc(0xC0C1);
    const OdUInt64 handleBits = readObjectRecord(slot.record, at < length ? length - at : 0);
    if (m_recordCutFrom) {
      // Only a recovering load cuts a record.
      reportRecovered(
          hostServicesFor(m_database)
              .formatCodeMessage(eMsgObjectAtAddress08XHasInvalidSizeD, OdUInt32(position), int(m_recordCutFrom)),
          eMsgResize, false);
      m_recordCutFrom = 0;
    }

    stream.openObjectBytes(slot.record.data(), slot.record.length(), slot.record.paddedLength(), this);
    if (m_version >= OdDb::kDwgVersionR2010) {
      // The handle stream fills the end of the data.
      stream.setHandleStreamStart(static_cast<OdUInt64>(slot.record.length()) * 8 - handleBits);
      stream.splitAtDataEnd();
    }
    OdDbObjectPtr read;
    createObjectOfType(&stream, &id, &read);
    if (!id.isNull() && id.stub()) {
      // A stub that is neither waiting nor a placeholder holds a database object itself; the one
      // just read comes with its reference.
      OdDbIdStub* stub = id.stub();
      OdRxObject* held = stub->object();
      if (held && !stub->flagSet(OdDbIdStub::kPendingLoad)) {
        if (held == static_cast<OdRxObject*>(read.get()))
          result = std::move(read);
        else
          result = stub->flagSet(OdDbIdStub::kPlaceholder) ? OdDbObject::castFromRx(held)
                                                           : OdDbObjectPtr(static_cast<OdDbObject*>(held));
      }
    }
    stream.closeStream();
  } catch (const OdError&) {
    if (!isRecovering()) {
      if (m_nestedReads > 1) m_nestedReadFailed = true;
      throw;
    }
    // Recovering: the object is left out, and the audit says so.
    ++m_stats.objectsFailed;
    m_recordCutFrom = 0;
    const OdDbIdStub* named = id.stub() ? id.stub() : stubBeingRead();
    const OdString handle = named ? handleToText(named->handle()) : OdString(OD_T("Unknown"));
    reportRecovered(hostServicesFor(m_database).formatCodeMessage(eMsgObjectLsHasInvalidData, handle), eMsgRemoved,
                    true);
    return OdDbObjectPtr();
  }
  if (m_meter && !isPartialLoad()) m_meter->meterAdvance();
  return result;
}

OdUInt16 OdDwgFileLoader::recordTypeAt(OdUInt64 position, OdUInt64& handle, OdUInt64* firstReference) {
  handle = 0;
  if (firstReference) *firstReference = 0;
  const bool container = !m_objects.isNull();
  if (container) attachObjectsSection();
  OdUInt16 type = 0;
  try {
    StreamPlace place(*this);
    const OdUInt64 length = fileLength();
    if (position < length && position < m_sections[2].address) {
      const OdUInt64 at = m_stream->seekTo(static_cast<OdInt64>(position), OdStreamBuf::kSeekFromStart);
      setCrc(0xC0C1);
      ObjectReadSlot& slot = objectReadSlot(m_nestedReads, objectStreamMaker());
      const OdUInt64 handleBits = readObjectRecord(slot.record, at < length ? length - at : 0);
      OdDwgFileSplitStream& stream = *slot.stream;
      stream.openObjectBytes(slot.record.data(), slot.record.length(), slot.record.paddedLength(), this);
      if (m_version >= OdDb::kDwgVersionR2010) {
        stream.setHandleStreamStart(static_cast<OdUInt64>(slot.record.length()) * 8 - handleBits);
        stream.splitAtDataEnd();
      }
      type = stream.readObjectType();
      if (m_version >= OdDb::kDwgVersionAC1500 && m_version <= OdDb::kDwgVersionR2007) stream.splitAtDataEnd();
      OdUInt8 code = 0;
      handle = stream.readHandleWithCode(code);
      if (firstReference && m_version >= OdDb::kDwgVersionAC1500 && stream.handlesSeparate()) {
        const OdUInt64 value = stream.handleStream().readHandleWithCode(code);
        // An absolute handle, or one counted from the record's own.
        *firstReference = code >= 2 && code <= 5 ? value
                          : code == 6            ? handle + 1
                          : code == 8            ? handle - 1
                          : code == 0xA          ? handle + value
                          : code == 0xC          ? handle - value
                                                 : 0;
      }
      stream.closeStream();
    }
  } catch (const OdError&) {
    type = 0;
  }
  if (container) attachDrawingFile();
  return type;
}

OdDwgFileLoader::StreamPlace::StreamPlace(OdDwgFileLoader& loader, bool kept) : m_loader(loader), m_kept(kept) {
  if (!kept) return;
  m_position = loader.m_stream->currentPosition();
  m_crc = loader.currentCrc();
}

OdDwgFileLoader::StreamPlace::~StreamPlace() {
  if (!m_kept) return;
  try {
    m_loader.m_stream->seekTo(static_cast<OdInt64>(m_position), OdStreamBuf::kSeekFromStart);
  } catch (const OdError&) {
    // A position that was reached once is reached again; nothing to do if not.
  }
  m_loader.setCrc(m_crc);
}

namespace {

struct BuiltinRow {
  OdUInt16 type;
  const OdChar* className;
  const OdChar* dxfName;
  const OdChar* parentName;
};

constexpr BuiltinRow kBuiltinRows[] = {
#define ODDB_STAND_IN_ROW(TYPE, CLASS, NAME, DXF, PARENT, ...) {TYPE, OD_T(NAME), OD_T(DXF), OD_T(PARENT)},
    ODDB_BUILTIN_CLASSES(ODDB_STAND_IN_ROW)
#undef ODDB_STAND_IN_ROW
};

const BuiltinRow* builtinRowOfType(OdUInt32 type) {
  for (const BuiltinRow& row : kBuiltinRows)
    if (row.type == type) return &row;
  return nullptr;
}

// Whether a built-in row describes an entity: its parents are followed through the table and the
// registered classes.
bool builtinRowIsEntity(const BuiltinRow* row) {
  const OdRxClass* entity = OdDbEntity::desc();
  for (int depth = 0; row && depth < 8; ++depth) {
    const OdString parent(row->parentName);
    if (parent == OD_T("AcDbEntity")) return true;
    if (OdRxClass* cls = classByName(parent)) return entity && cls->isDerivedFromClass(entity);
    const BuiltinRow* next = nullptr;
    for (const BuiltinRow& candidate : kBuiltinRows)
      if (parent == candidate.className) next = &candidate;
    if (!next) return parent == OD_T("AcDbCurve") || parent == OD_T("AcDbDimension") || parent == OD_T("AcDbVertex");
    row = next;
  }
  return false;
}

}  // namespace

OdRxClass* OdDwgFileLoader::standInClassOfType(OdUInt32 type) {
  if (type >= kStandInCount) return nullptr;
  if (m_standInClasses[type].isNull()) {
    const BuiltinRow* row = builtinRowOfType(type);
    if (!row || !builtinRowIsEntity(row)) return nullptr;
    m_standInClasses[type] = odDbNewStoredClass(OdString(row->className), OdString(row->dxfName),
                                                OdString(OD_T("ObjectDBX Classes")), 0, true);
  }
  return m_standInClasses[type].get();
}

inline bool OdDwgFileLoader::isEntityOfClass(OdDbObject* object, ClassCaches& caches) {
  const OdRxClass* cls = object->classDescriptor();
  if (cls != caches.lastTestedClass || !cls) {
    caches.lastTestedClass = cls;
    caches.lastTestedIsEntity = isEntityObject(object);
  }
  return caches.lastTestedIsEntity;
}

OdDbObjectPtr OdDwgFileLoader::instanceOfClass(OdRxClass* cls, ClassCaches& caches) {
  OdDbObjectPtr object;
  OdRxObjectPtr created = cls->createInstance();
  OdRxObject* raw = created.heldObject();
  if (raw && cls == caches.lastObjectClass && raw->classDescriptor() == cls) {
    // An instance of the class was its own database object before: no interface query.
    object = OdDbObjectPtr(static_cast<OdDbObject*>(created.surrender()), kOdAdopt);
  } else {
    object = OdDbObject::castFromRx(raw);
    if (!object.isNull() && static_cast<OdRxObject*>(object.get()) == raw && raw->classDescriptor() == cls)
      caches.lastObjectClass = cls;
  }
  return object;
}

OdDbObjectPtr OdDwgFileLoader::newObjectOfType(OdUInt16 type, OdRxClass*& cls, OdRxClass*& realClass) {
  cls = classDescriptorOfType(type);
  realClass = nullptr;
  OdDbObjectPtr object;
  if (cls) object = instanceOfClass(cls, m_caches);
  // A drawing class the engine lacks, or whose reader is not there, is read into a proxy.
  if (object.isNull() && type >= 500) {
    realClass = m_classes[type - 500].fileClass.heldObject();
    if (realClass) object = odDbNewProxyFor(realClass, 0);
  }
  if (object.isNull() && type < 500) {
    // An entity of a built-in type whose class is not built is kept as a proxy: files up to R2000
    // chain a block's entities through the entities, so the chain goes on past it, and in every
    // version the drawing counts and draws the same whatever format it came in.
    if (OdRxClass* standIn = standInClassOfType(type)) object = odDbNewProxyFor(standIn, 0);
  }
  return object;
}

OdResult OdDwgFileLoader::createObjectOfType(OdDwgFileSplitStream* stream) {
  return createObjectOfType(stream, nullptr);
}

OdResult OdDwgFileLoader::createObjectOfType(OdDwgFileSplitStream* stream, OdDbObjectId* readId,
                                             OdDbObjectPtr* loaded) {
  return createObjectOfTypeIn(stream, readId, loaded, nullptr);
}

// On a thread of the multi-threaded pass (worker) every record off the plain path answers 39 at
// once, before it changes anything but its own stub: the calling thread reads it again afterwards,
// as a load on one thread would.
OdResult OdDwgFileLoader::createObjectOfTypeIn(OdDwgFileSplitStream* stream, OdDbObjectId* readId,
                                               OdDbObjectPtr* loaded, Worker* worker) {
  const OdUInt16 type = stream->readObjectType();
  OdUInt8 handleCode = 0;
  OdObjectHandle handle;
  // The record of the stub being paged in names that stub's handle: no lookup needed.
  OdDbIdStub* expected = worker ? workerExpectedStub(*worker) : stubBeingRead();
  try {
    if (m_version >= OdDb::kDwgVersionAC1500 && m_version <= OdDb::kDwgVersionR2007) stream->splitAtDataEnd();
    handle = OdObjectHandle(stream->readHandleWithCode(handleCode));
  } catch (const OdError&) {
    // A record of a class the file lists that is too short for its own head (other writers leave
    // such records for objects they cannot write): the object of the map is left out, as a refused
    // record is; the drawing is not refused for it.
    if (worker || isRecovering() || type < 500 || !expected || expected->database() != m_database ||
        !expected->flagSet(OdDbIdStub::kPendingLoad))
      throw;
    expected->replaceObjectReference(nullptr);
    expected->setFlags(OdDbIdStub::kPendingLoad, false);
    expected->setFlags(OdDbIdStub::kReadByLoader);
    ++m_stats.objectsSkipped;
    if (m_database->appServices())
      m_database->appServices()->warnCodeWithObjectPlain(eObjectImproperlyRead, OdDbObjectId(expected));
    return eObjectImproperlyRead;
  }
  // A record given a free handle because another took its own carries the one it had.
  const OdUInt64 carried = worker || !expected || m_carriedHandles.empty() ? 0 : carriedHandle(expected);
  const bool named = expected && expected->database() == m_database &&
                     (expected->handle() == handle || (carried && carried == OdUInt64(handle)));
  if (worker && !named) return eWrongObjectType;
  const OdDbObjectId id = !m_database ? OdDbObjectId()
                          : named     ? OdDbObjectId(expected)
                                      : m_database->idFromHandle(handle, false);
  if (readId) *readId = id;
  OdDbIdStub* stub = id.stub();
  if (!stub) {
    if (isRecovering())
      reportRecovered(hostServicesFor(m_database).errorText(eNullObjectId), eMsgSkip, true);
    else if (m_database && m_database->appServices())
      m_database->appServices()->warnCodeWithObjectPlain(eNullObjectId, id);
    return eNullObjectId;
  }
  OdDwgLoadStatistics& stats = m_stats;
  if (!stub->flagSet(OdDbIdStub::kPendingLoad)) {
    if (worker) return eWrongObjectType;
    // The record names an object already in memory (two map entries at one record): it is kept.
    ++stats.objectsSkipped;
    return eOk;
  }
  stream->setObjectId(id);
  if (carried && stub == expected) stream->setRecordHandle(carried);

  if (worker) return readObjectOnWorker(stream, type, id, *worker);

  OdRxClass* cls = nullptr;
  OdRxClass* realClass = nullptr;
  OdDbObjectPtr object = newObjectOfType(type, cls, realClass);
  if (object.isNull()) {
    // A built-in type whose class is not built: the record is passed over and the object left out.
    stub->replaceObjectReference(nullptr);
    stub->setFlags(OdDbIdStub::kPendingLoad, false);
    stub->setFlags(OdDbIdStub::kReadByLoader);
    ++stats.objectsSkipped;
    return eOk;
  }
  stub->bindObject(object.heldObject());
  stub->setFlags(OdDbIdStub::kPendingLoad, false);

  // The owner a block's list gave an entity before its record is read, which names its own.
  const bool entity = isEntityOfClass(object.get(), m_caches);
  const OdDbObjectId earlierOwner = stub->ownerId();
  if (entity && !isRecovering()) stub->setOwnerId(OdDbObjectId());
  OdInt64 positions[3] = {0, 0, 0};
  stream->streamPositions(positions[0], positions[1], positions[2]);
  const OdInt64 dataPos = positions[0], stringPos = positions[1], handlePos = positions[2];
  OdResult status = eOk;
  m_nestedReadFailed = false;
  stream->takeNonFiniteReals();
  // A built-in entity whose reader failed is named by the second reading as one read past its data.
  bool namedAsMisread = false;
  const unsigned long long failedAllocations = failedAllocationCount();
  try {
    status = readObjectFields(object.heldObject(), stream);
  } catch (const OdError&) {
    // A read that ran out of memory is no fault of the record: the drawing fails.
    if (isRecovering() || m_nestedReadFailed || failedAllocationCount() != failedAllocations) throw;
    namedAsMisread = type < 500 && isEntityObject(object.get());
    OdDbObjectPtr again = readFailedRecordAgain(type, stream, positions, stub, object.get(), cls, realClass, status);
    if (again.isNull()) throw;
    object = again;
  }
  if (status == eMakeMeProxy && realClass == nullptr && cls) {
    // The class's reader asks for a proxy: the record is read again into one, at the same id.
    if (isQueueDisabled()) return eWrongObjectType;
    object = odDbNewProxyFor(cls, 0);
    stub->bindObject(object.heldObject());
    stream->seekBoth(dataPos, stringPos, handlePos);
    stream->takeNonFiniteReals();
    status = readObjectFields(object.heldObject(), stream);
  }
  if (status == eOk && stub->object() != object.heldObject()) {
    // A proxy record of a class the engine has handed its id to the real object.
    OdDbObjectPtr restored = OdDbObject::castFromRx(stub->object());
    if (restored.isNull()) throw OdError(eObjectImproperlyRead);
    OdDbObjectImpl::getImpl(object.heldObject())
        ->setFlags(OdDbObjectImpl::kOpen | OdDbObjectImpl::kOpenForWrite, false);
    object = restored;
  }
  if (status != eOk) {
    // The reader refused the record: the object is left out and the host told.
    if (m_database && m_database->appServices() && !namedAsMisread)
      odDbNoteRepair(m_database, kRecordLeftOutUnread,
                     OdDbRepair{object->classDescriptor()->dxfName(), handleToText(id.handleValue()),
                                m_database->appServices()->errorText(status)});
    stub->replaceObjectReference(nullptr);
    stub->setFlags(OdDbIdStub::kReadByLoader);
    ++stats.objectsSkipped;
    if (m_database && m_database->appServices()) m_database->appServices()->warnCodeWithObjectPlain(status, id);
    return status;
  }
  const bool notFinite = stream->takeNonFiniteReals() != 0;
  const bool notConsumed = recordNotConsumed(stream);
  if (notConsumed && isEntityObject(object.get())) {
    OdString misread;
    if (recordMisread(stream, misread)) {
      // Its reader went past its data or left whole bytes of it: its counts were read against
      // other data than their own, and the entity is left out.
      OdDbObjectImpl::getImpl(object.get())->setFlags(OdDbObjectImpl::kOpen | OdDbObjectImpl::kOpenForWrite, false);
      stub->replaceObjectReference(nullptr);
      stub->setFlags(OdDbIdStub::kReadByLoader);
      ++stats.objectsSkipped;
      odDbNoteRepair(m_database, kMisreadEntity,
                     OdDbRepair{object->classDescriptor()->dxfName(), handleToText(stub->handle()), misread});
      return eObjectImproperlyRead;
    }
  }
  ++stats.objectsRead;
  if (notConsumed) ++stats.recordsNotConsumed;
  if (entity && !isRecovering() && !holdsEntity(stub->ownerId(), stub))
    settleEntityOwner(stub, earlierOwner, object.get());
  completeLoadedObject(object.heldObject(), notConsumed);
  if (notFinite && isEntityObject(object.get())) m_notFiniteEntities.push_back(id);
  if (loaded) *loaded = std::move(object);
  return eOk;
}

OdDbObjectPtr OdDwgFileLoader::readFailedRecordAgain(OdUInt16 type, OdDwgFileSplitStream* stream,
                                                     const OdInt64 (&positions)[3], OdDbIdStub* stub,
                                                     OdDbObject* failed, OdRxClass* cls, OdRxClass* realClass,
                                                     OdResult& status) {
  // One record is no reason to refuse the drawing: what the drawing program reads or repairs on its
  // own is read again here, and the host hears of each record that needed it.
  const OdDbObjectId id(stub);
  auto warn = [&] {
    if (m_database && m_database->appServices())
      m_database->appServices()->warnCodeWithObjectPlain(eObjectImproperlyRead, id);
  };
  auto readInto = [&](const OdDbObjectPtr& object) -> bool {
    stub->bindObject(object.heldObject());
    stream->seekBoth(positions[0], positions[1], positions[2]);
    stream->takeNonFiniteReals();
    try {
      status = readObjectFields(object.heldObject(), stream);
    } catch (const OdError&) {
      if (m_nestedReadFailed) throw;
      OdDbObjectImpl::getImpl(object.get())->setFlags(OdDbObjectImpl::kOpen | OdDbObjectImpl::kOpenForWrite, false);
      return false;
    }
    return true;
  };
  OdDbObjectImpl::getImpl(failed)->setFlags(OdDbObjectImpl::kOpen | OdDbObjectImpl::kOpenForWrite, false);
  // An R13 or R14 entity whose linetype flag promises a reference that the record lacks (other
  // writers leave it out for a ByLayer linetype): every reference after it is then one short.
  if (m_version <= OdDb::kDwgVersionR14 && isEntityObject(failed)) {
    OdRxClass* again = nullptr;
    OdRxClass* againReal = nullptr;
    OdDbObjectPtr fresh = newObjectOfType(type, again, againReal);
    if (!fresh.isNull()) {
      stream->setLinetypeReferenceLeftOut(true);
      const bool read = readInto(fresh);
      stream->setLinetypeReferenceLeftOut(false);
      if (read) {
        warn();
        return fresh;
      }
    }
  }
  // Only objects of the classes a file lists (type 500 and above) are read leniently, stand in for
  // themselves as proxies or can be done without; of the built-in kinds an entity whose reader ran
  // past its record (its counts read against other data than their own) is left out and named, as
  // one that stops short of it is; the others keep their error.
  const bool builtIn = type < 500;
  if (builtIn && !isEntityObject(failed)) return OdDbObjectPtr();
  if (builtIn && m_database && m_database->appServices())
    odDbNoteRepair(m_database, kMisreadEntity,
                   OdDbRepair{failed->classDescriptor()->dxfName(), handleToText(stub->handle()),
                              OdString(OD_T("read past its data"))});
  // A record whose references stop short (other writers leave out what they cannot name): read
  // again with the missing references null, which the object's own checks then repair.
  OdDbObjectPtr tolerant;
  if (!builtIn) {
    OdRxClass* again = nullptr;
    OdRxClass* againReal = nullptr;
    tolerant = newObjectOfType(type, again, againReal);
    if (!tolerant.isNull()) {
      stream->setMissingReferencesNull(true);
      const bool read = readInto(tolerant);
      stream->setMissingReferencesNull(false);
      if (read) {
        warn();
        return tolerant;
      }
    }
  }
  if (!builtIn && !realClass && cls) {
    // A class the engine reads, whose reader cannot read what the file holds: a proxy keeps it.
    OdDbObjectPtr proxy = odDbNewProxyFor(cls, 0);
    if (!proxy.isNull() && readInto(proxy)) {
      warn();
      return proxy;
    }
  }
  // Not even its proxy reads: the object is left out as a refused record is. Files up to R2000
  // chain a block's entities through the entities: an erased stand-in keeps the left-out entity's
  // links, read before its data failed, so that the entities after it stay in the block.
  OdDbObjectId previous, next;
  bool linked = false;
  for (const OdDbObject* attempt :
       {static_cast<const OdDbObject*>(tolerant.get()), static_cast<const OdDbObject*>(failed)})
    if (!linked && attempt && m_version <= OdDb::kDwgVersionR2000)
      if (OdEntityContainerChainLinks* links = OdEntityContainerChainLinks::of(attempt))
        linked = links->chainNeighbourIds(previous, next);
  OdRxClass* standIn = linked ? standInClassOfType(1) : nullptr;
  OdDbObjectPtr replacement = standIn ? odDbNewProxyFor(standIn, 0) : OdDbObjectPtr();
  OdEntityContainerChainLinks* to = replacement.isNull() ? nullptr : OdEntityContainerChainLinks::of(replacement.get());
  if (!to) {
    status = eObjectImproperlyRead;
    return OdDbObjectPtr(failed);
  }
  warn();
  to->setChainNeighbourIds(previous, next);
  stub->bindObject(replacement.heldObject());
  // Erased as the loader's repair: a stand-in proxy would refuse an erase request.
  OdDbObjectImpl::getImpl(replacement.get())->markStubFlag(true);
  stream->seekBoth(positions[0], positions[1], positions[2]);
  status = eOk;
  return replacement;
}

bool OdDwgFileLoader::recordMisread(OdDwgFileSplitStream* stream, OdString& how) {
  if (!stream->handlesSeparate()) return false;
  const OdUInt64 position = stream->bitPosition();
  const OdUInt64 size = stream->bitSize();
  OdDwgFileStream& handles = stream->handleStream();
  // Bits of padding end the data and the references; a whole byte left is data the reader missed.
  if (position > size)
    how.printFormatted(OD_T("read %u bits past its data"),
                       static_cast<unsigned>(std::min<OdUInt64>(position - size, 0xFFFFFFFFu)));
  else if (size - position >= 8)
    how.printFormatted(OD_T("%u bits of its data left unread"),
                       static_cast<unsigned>(std::min<OdUInt64>(size - position, 0xFFFFFFFFu)));
  else if (handles.bitPosition() > handles.bitSize())
    how = OD_T("read past its references");
  else
    return false;
  return true;
}

bool OdDwgFileLoader::recordNotConsumed(OdDwgFileSplitStream* stream) {
  const bool dataLeft = stream->handlesSeparate() && stream->bitPosition() != stream->bitSize();
  bool handlesLeft = false;
  if (stream->handlesSeparate()) {
    OdDwgFileStream& handles = stream->handleStream();
    const OdUInt64 hpos = handles.bitPosition();
    const OdUInt64 hend = handles.bitSize();
    // The handle stream ends on a byte boundary; the padding bits are not references.
    handlesLeft = hpos < hend && (hend - hpos) >= 8 && ((hend + 7) / 8 - (hpos + 7) / 8) > 0;
  }
  return dataLeft || handlesLeft;
}

void OdDwgFileLoader::completeLoadedObject(OdDbObject* object, bool notConsumed) {
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object);
  const OdDbObjectId id = impl->m_id;
  // The after-load step may bring fields of older versions up to date, so it runs with the object
  // still open for write; a loaded object is then closed and unmodified.
  constexpr OdUInt32 kLoadOpenState =
      OdDbObjectImpl::kNewObjectFlags | OdDbObjectImpl::kOpen | OdDbObjectImpl::kOpenForWrite;
  impl->setFlags(OdDbObjectImpl::kAppendPending, false);
  try {
    object->notifyStubOnce(0, m_version, nullptr);
  } catch (const OdError&) {
    // A failed upgrade leaves the object as read; the host hears of it, the load goes on.
    ++m_stats.upgradesFailed;
    if (m_database && m_database->appServices())
      m_database->appServices()->warnCodeWithObjectPlain(eObjectImproperlyRead, id);
  } catch (...) {
    impl->setFlags(kLoadOpenState, false);
    throw;
  }
  impl->setFlags(kLoadOpenState | OdDbObjectImpl::kModified, false);
  if (OdDbIdStub* stub = id.stub()) {
    stub->setFlags(OdDbIdStub::kReadByLoader);
    if (m_linksAsRead) m_linksAsRead->settle(stub, object);
  }
  if (notConsumed && m_database && m_database->appServices())
    m_database->appServices()->warnCodeWithObjectPlain(eObjectImproperlyRead, id);
}

OdResult OdDwgFileLoader::readObjectFields(OdDbObject* object, OdDwgFileSplitStream* stream) {
  return readObjectFieldsIn(object, stream, m_caches);
}

OdResult OdDwgFileLoader::readObjectFieldsIn(OdDbObject* object, OdDwgFileSplitStream* stream, ClassCaches& caches) {
  OdResult status = object->readDwgXData(stream);
  if (status != eOk) return status;
  // The split streams keep the stream's own readers: the bit is taken inline.
  if (isEntityOfClass(object, caches) && stream->plainBool()) {
    // The graphics size: a BLL from R2010 on, an RL before.
    const OdInt64 coded =
        m_version >= OdDb::kDwgVersionR2010 ? stream->readInt64() : static_cast<OdInt64>(stream->readRawLong());
    const OdUInt64 bytes = filed::checkDwgItemCount(stream, coded, 8);
    // The recorded graphics go to the entity's buffer; without one they are passed over.
    OdDbEntityImpl* entity = OdDbEntityImpl::getImpl(object);
    OdUInt8* buffer = entity && bytes ? entity->sizeGraphicsBuffer(static_cast<OdUInt32>(bytes)) : nullptr;
    if (buffer)
      stream->readBytes(buffer, static_cast<OdUInt32>(bytes));
    else
      stream->seekTo(static_cast<OdInt64>(bytes * 8), OdDbDwgFiler::kSeekFromCurrent);
  }
  if (m_version <= OdDb::kDwgVersionR14) stream->splitAtDataEnd();
  return object->readDwgFields(stream);
}

void OdDwgFileLoader::setQueueDisabled(bool disabled) {
  if (disabled) {
    while (!isLoadQueueEmpty()) takeNextFromQueue();
  }
  OdDbFilerController::setQueueDisabled(disabled);
  if (disabled)
    setRestoresWait(true);
  else if (restoresWait())
    restoreQueuedProxies();
}

void OdDwgFileLoader::loadQueuedUntilOwnerKnown(const OdDbObjectId& id) {
  OdDbIdStub* target = id.stub();
  for (OdUInt64 guard = 0; target && target->ownerId().isNull() && !isLoadQueueEmpty() && guard < 0xFFFFFFFFu;
       ++guard) {
    const OdDbTypedId entry = takeNextFromQueue();
    OdDbIdStub* stub = entry.id.stub();
    if (!stub || !stub->flagSet(OdDbIdStub::kPendingLoad)) continue;
    if (OdObjLoadResolver* resolver = OdObjLoadResolver::resolverOf(stub)) {
      OdRxObject* loaded = resolver->queryInterface(OdDbObject::desc());
      if (loaded) loaded->releaseReference();
    }
  }
}

namespace {
// "Loading from NAME ..." with the bare name of the file, or "Loading .dwg file..." without one.
OdString loadingText(OdDbDatabase* database, OdStreamBuf* stream) {
  OdString name;
  try {
    if (stream) name = stream->streamName();
  } catch (const OdError&) {
    // A memory stream has no name.
  }
  name.substituteChar(OD_T('\\'), OD_T('/'));
  const int slash = name.lastIndexOfChar(OD_T('/'));
  if (slash >= 0) name = name.substringFrom(slash + 1);
  OdDbHostAppServices& host = hostServicesFor(database);
  return name.isEmpty() ? host.formatCodeMessage(eMsgLoadingDwgFile) : host.formatCodeMessage(eMsgLoadingFromS, name);
}
}  // namespace

void OdDwgFileLoader::runLoad() {
  if (!m_database) return;
  const LoadHold hold(this);
  // A full load shows one step per object read; a partial one reads on demand.
  struct LoadMeter {
    OdDbHostAppProgressMeter* meter;
    ~LoadMeter() {
      if (meter) meter->meterEnd();
    }
  } loadMeter{isPartialLoad() ? nullptr : m_meter};
  if (loadMeter.meter) {
    loadMeter.meter->meterBegin(loadingText(m_database, m_stream));
    loadMeter.meter->meterLimit(objectIdCount());
  }
  // The objects of the pass mostly live as long as the database: they share blocks.
  const OdDbPairedMemoryScope sharedBlocks;
  // The links the checks after the load look at are looked at as each object comes in, while it is
  // in the caches; a recovering load, which repairs its objects after, leaves them to the checks.
  if (!isRecovering() && !isPartialLoad() && OdDbDatabaseFiling::of(m_database)->takeLinkSettling())
    m_linksAsRead = std::make_unique<OdDbLinksAsRead>(m_database);
  // Nothing reads the stream between the objects of this pass, nor after it.
  struct FreePlace {
    bool& free;
    explicit FreePlace(bool& f) : free(f) { free = true; }
    ~FreePlace() { free = false; }
  } freePlace(m_placeIsFree);
  auto loadStub = [](OdDbIdStub* stub) {
    if (!stub || !stub->flagSet(OdDbIdStub::kPendingLoad)) return;
    OdObjLoadResolver* resolver = OdObjLoadResolver::resolverOf(stub);
    if (!resolver) return;
    OdRxObject* loaded = resolver->queryInterface(OdDbObject::desc());
    if (loaded) loaded->releaseReference();
  };
  // With several threads the threads read first; what they give back waits in the queue.
  runThreadedPass();
  // The ids reached from the objects read so far, in the order they were queued.
  const OdUInt64 bound = static_cast<OdUInt64>(m_stats.mapEntries) * 4 + 16;
  for (OdUInt64 guard = 0; !isLoadQueueEmpty() && guard < bound; ++guard) loadStub(takeNextFromQueue().id.stub());
  // Every resolver of the map gone: each of its stubs has its object, or none, and none waits
  // (unless objects read by the threads wait on resolvers of their own).
  if (m_passThreads >= 2 || !m_liveResolvers || m_liveResolvers->load(std::memory_order_acquire) != 0) {
    // Then every object of the map that nothing reached: once the controller is gone they could
    // never be paged in.
    OdArray<OdDbIdStub*> pending;
    OdStubBTree::Iterator it;
    for (it.start(OdDbDatabaseFiling::of(m_database)->handleTree()); !it.done(); it.next()) {
      OdDbIdStub* stub = it.current();
      if (stub && stub->flagSet(OdDbIdStub::kPendingLoad)) pending.append(stub);
    }
    for (OdUInt32 i = 0; i < pending.length(); ++i) {
      loadStub(pending[i]);
      for (OdUInt64 guard = 0; !isLoadQueueEmpty() && guard < bound; ++guard) loadStub(takeNextFromQueue().id.stub());
    }
  }
  settleWaitingOwners();
  leaveOutNotFiniteEntities();
  if (isRecovering())
    m_auditInfo->reportInfo(hostServicesFor(m_database)
                                .formatCodeMessage(eMsgTotalErrorsFoundDuringRecoverD, m_auditInfo->foundErrorTotal()));
}

void OdDwgFileLoader::reportRecovered(const OdString& finding, OdResult action, bool fixed) {
  m_auditInfo->countFoundErrors(1);
  if (fixed) m_auditInfo->countFixedErrors(1);
  OdDbHostAppServices& host = hostServicesFor(m_database);
  m_auditInfo->reportNamedError(host.formatCodeMessage(eMsgDwgFile), finding, OdString(),
                                host.formatCodeMessage(action));
}

OdDbLoadHandover OdDwgFileLoader::handOver() {
  OdDbLoadHandover handover = OdDwgInController::handOver();
  handover.linksAsRead = m_linksAsRead.get();
  return handover;
}

void OdDwgFileLoader::leaveOutNotFiniteEntities() {
  if (m_notFiniteEntities.empty()) return;
  std::vector<OdDbObjectId> ids;
  ids.swap(m_notFiniteEntities);
  std::vector<const OdDbIdStub*> leftOut;
  for (const OdDbObjectId& id : ids) {
    OdDbObjectPtr entity = id.fetchObject(OdDb::kForRead, true);
    if (entity.isNull()) continue;
    // Owners are few levels deep (an attribute of an insert, a vertex of a polyline).
    for (int depth = 0; depth < 4; ++depth) {
      OdDbObjectPtr owner = entity->recordedOwnerId().fetchObject(OdDb::kForRead, true);
      if (owner.isNull() || !isEntityObject(owner.get())) break;
      entity = owner;
    }
    OdDbIdStub* stub = entity->ownId().stub();
    if (!stub || std::find(leftOut.begin(), leftOut.end(), stub) != leftOut.end()) continue;
    leftOut.push_back(stub);
    stub->setFlags(OdDbIdStub::kErased, true);
    odDbNoteRepair(m_database, kNotFiniteEntityLeftOut,
                   OdDbRepair{entity->classDescriptor()->dxfName(), handleToText(stub->handle()), OdString()});
  }
}
