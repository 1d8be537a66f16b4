// The R2004 loader: named sections of the paged container read by the older section readers.
#include "fileio/dwg/OdDwgR18FileLoader.h"

#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "fileio/dwg/OdDwgAuxRecords.h"
#include "fileio/dwg/OdDwgDataStorage.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dwg/OdObjLoadResolver.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/OdError.h"
#include "runtime/OdRxObjectImpl.h"
#include "runtime/OdStaticRxObject.h"

namespace {

constexpr OdUInt32 kSentinelSize = 16;

[[noreturn]] void needsRecovery() { throw OdError(eDwgFileNeedsRecovery); }

// Summary texts come through the loader's own short-text reader, from the current stream.
class LoaderTextReader : public OdDwgTextReader {
 public:
  explicit LoaderTextReader(OdDwgFileController* controller) : m_controller(controller) {}
  OdString readText(OdStreamBuf*) override { return m_controller->readShortText(); }

 private:
  OdDwgFileController* m_controller;
};

}  // namespace

OdDwgR18FileLoader::OdDwgR18FileLoader() = default;

OdDwgR18FileLoader::~OdDwgR18FileLoader() {
  // The section streams go first: their pages belong to the container part.
  attachStream(nullptr);
  m_crcStream = nullptr;
  m_objectsCrc = nullptr;
  m_objects = nullptr;
}

OdSmartPtr<OdDwgR18FileLoader> OdDwgR18FileLoader::createObject() {
  return OdRxObjectImpl<OdDwgR18FileLoader>::createObject();
}

OdDbFilerControllerPtr newDwgR18FileLoader() { return OdDwgR18FileLoader::createObject(); }

// -------------------------------------------------------------------------------------------------
// Attach and the section pass.

void OdDwgR18FileLoader::attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) {
  if (!m_stream) throw OdError(eNotApplicable);
  if (m_file.isNull()) m_file = m_stream;
  OdDbFilerController::attachDatabase(database, meter);
  readSections();
}

void OdDwgR18FileLoader::setPassword(const OdString& password) { m_password = password; }

void OdDwgR18FileLoader::readContainerHeader() {
  readContainer(m_file.get());
  const OdDwgR18FileHeaderInfo& info = fileHeaderInfo();
  const OdInt32 version = dwgVersionFromName(info.versionText);
  if (version < OdDb::kDwgVersionR2004 || version == OdDb::kDwgVersionUnknown || version == OdDb::kDwgVersionAC701a ||
      version == OdDb::kDwgVersionR2007)
    throw OdError(eInvalidFileVersion);
  const OdInt32 maintenance = info.maintenanceVersion;
  setFileVersion(static_cast<OdDb::DwgVersion>(version), maintenance);
  m_previewAddress = info.previewPosition;
  m_appVersion = info.applicationVersion;
  m_appMaintenanceVersion = info.applicationMaintenanceVersion;
  m_fileCodePage = info.codePage;
  setTextCodePage(m_fileCodePage);
  if (m_database) {
    OdDbDatabaseImpl* dbImpl = OdDbDatabaseImpl::getImpl(m_database);
    dbImpl->setLoadedFileVersion(version, maintenance);
    dbImpl->m_currentVersion = version;
    dbImpl->m_currentMaintenance = maintenance;
    dbImpl->header().DWGCODEPAGE = m_fileCodePage;
  }
}

OdDwgR18FileSectionPtr OdDwgR18FileLoader::presentSection(const char16_t* name) const {
  OdDwgR18FileSectionPtr section = findSection(OdString(name));
  if (!section.isNull() && section->totalSize() == 0) section = nullptr;
  return section;
}

void OdDwgR18FileLoader::attachSection(OdStreamBuf* section, bool wrapped) {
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

template <typename F>
void OdDwgR18FileLoader::guarded(F&& reader) {
  try {
    reader();
  } catch (const OdError&) {
    if (!isRecovering()) throw;
    // The section is left out; the audit counts it.
    m_auditInfo->countFoundErrors(1);
  }
}

void OdDwgR18FileLoader::missingRequiredSection() {
  if (isRecovering()) {
    m_auditInfo->countFoundErrors(1);
    throw OdError(eRecoveryFailed);
  }
  needsRecovery();
}

void OdDwgR18FileLoader::readSections() {
  readContainerHeader();
  // Section CRCs are checked, but never while recovering.
  m_checkCrc = !isRecovering();

  if (OdDwgR18FileSectionPtr aux = presentSection(u"AcDb:AuxHeader")) {
    attachSection(aux.get(), false);
    OdDwgFileSectionsInfo::m_sections[3].address = 0;
    guarded([&] { readDwgAuxHeader(m_stream); });
  }

  OdDwgR18FileSectionPtr handles = presentSection(u"AcDb:Handles");
  OdDwgR18FileSectionPtr objects = presentSection(u"AcDb:AcDbObjects");
  if (handles.isNull() || objects.isNull()) missingRequiredSection();
  const OdUInt64 objectsLength = objects->totalSize();
  if (m_checkCrc) {
    OdStreamWithCrc16Ptr wrapper = OdStreamWithCrc16::createOver(objects.get());
    m_objectsCrc = wrapper.heldObject();
    m_objects = wrapper.heldObject();
  } else {
    m_objects = objects.get();
  }
  // Objects lie before this bound in their section; the base reader checks positions against it.
  OdDwgFileSectionsInfo::m_sections[2].address = objectsLength > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<OdUInt32>(objectsLength);
  attachSection(handles.get(), m_checkCrc);
  OdDwgFileSectionsInfo::m_sections[2].size = static_cast<OdUInt32>(handles->totalSize());
  guarded([&] { readObjectMapPages(objectsLength); });

  OdDwgR18FileSectionPtr classes = presentSection(u"AcDb:Classes");
  if (classes.isNull()) {
    if (!isRecovering()) needsRecovery();
    m_auditInfo->countFoundErrors(1);
  } else {
    attachSection(classes.get(), m_checkCrc);
    OdDwgFileSectionsInfo::m_sections[1].address = 0;
    guarded([&] { readClasses(); });
  }

  OdDwgR18FileSectionPtr header = presentSection(u"AcDb:Header");
  if (header.isNull()) missingRequiredSection();
  attachSection(header.get(), m_checkCrc);
  OdDwgFileSectionsInfo::m_sections[0].address = 0;
  guarded([&] { readHeaderVariables(); });

  if (OdDwgR18FileSectionPtr templ = presentSection(u"AcDb:Template")) {
    attachSection(templ.get(), false);
    OdDwgFileSectionsInfo::m_sections[4].address = 0;
    OdDwgFileSectionsInfo::m_sections[4].size = static_cast<OdUInt32>(templ->totalSize());
    guarded([&] {
      // A description text, then the measurement value.
      OdUInt8 raw[2];
      m_stream->readBytes(raw, 2);
      const OdUInt32 textLength = static_cast<OdUInt32>(raw[0] | (raw[1] << 8));
      if (static_cast<OdUInt64>(textLength) + 4 > templ->totalSize()) throw OdError(eUnexpectedEndOfFile);
      m_stream->seekTo(textLength, OdStreamBuf::kSeekFromCurrent);
      m_stream->readBytes(raw, 2);
      if (raw[0] == 1 && raw[1] == 0 && m_database) OdDbDatabaseImpl::getImpl(m_database)->header().MEASUREMENT = 1;
    });
  }

  // The previews lie in the file itself, outside the sections.
  attachStream(m_file.get());
  m_crcStream = nullptr;
  readPreviewImages();

  if (OdDwgR18FileSectionPtr summary = presentSection(u"AcDb:SummaryInfo")) {
    attachSection(summary.get(), false);
    guarded([&] {
      LoaderTextReader reader(this);
      if (m_database) readDwgSummaryInfo(m_stream, reader, m_database);
    });
  }
  if (OdDwgR18FileSectionPtr storage = presentSection(u"AcDb:AcDsPrototype_1b")) {
    attachSection(storage.get(), false);
    odDwgLoadDataStorage(m_database, m_stream, m_auditInfo);
  }

  attachStream(m_file.get());
  m_crcStream = nullptr;
}

// -------------------------------------------------------------------------------------------------
// Section readers.

void OdDwgR18FileLoader::readSentinelSection() {
  const OdUInt64 length = m_stream->streamLength();
  if (length < kSentinelSize + 6) throw OdError(eUnexpectedEndOfFile);
  m_stream->seekTo(kSentinelSize, OdStreamBuf::kSeekFromStart);
  setCrc(0xC0C1);
  const OdUInt32 size = readRawUInt32();
  // Newer files carry the high word of the size.
  if (m_version >= OdDb::kDwgVersionR2010 && m_maintenanceVersion > 3 && readRawUInt32() != 0)
    throw OdError(eUnexpectedEndOfFile);
  readSectionBytes(size);
  readRawUInt16();
  checkCrc();
}

void OdDwgR18FileLoader::readHeaderVariablesThrough(OdDwgFileSplitStream& stream) {
  readSentinelSection();
  OdDbDatabaseImpl* dbImpl = m_database ? OdDbDatabaseImpl::getImpl(m_database) : nullptr;
  if (!dbImpl) return;
  OdBinaryData bytes(m_sectionBuffer);
  stream.openObjectBuffer(bytes, this);
  if (usesStringStream()) {
    stream.splitAtDataEnd();
  } else {
    stream.useSeparateHandleStream(false);
  }
  stream.setObjectId(dbImpl->m_id);
  OdString blockNames[3];
  dbImpl->readDwgHeaderVariables(&stream, blockNames);
  for (int i = 0; i < 3; ++i) m_arrowBlockNames[i] = blockNames[i];
}

void OdDwgR18FileLoader::readClassesThrough(OdDwgFileSplitStream& stream) {
  readSentinelSection();
  const OdUInt64 size = m_sectionBuffer.length();
  if (size == 0) needsRecovery();
  OdBinaryData bytes(m_sectionBuffer);
  stream.openObjectBuffer(bytes, this);
  OdUInt64 end = size * 8;
  if (usesStringStream()) {
    stream.splitAtDataEnd();
  }
  const OdUInt16 maxClass = static_cast<OdUInt16>(stream.readInt16());
  stream.readUInt8();
  stream.readUInt8();
  stream.readBool();
  if (maxClass < 499) return;
  const OdUInt32 count = static_cast<OdUInt32>(maxClass) - 499;
  for (OdUInt32 i = 0; i < count && stream.bitPosition() + 16 < end; ++i) {
    OdDwgFileClassRecord record;
    record.number = static_cast<OdUInt16>(stream.readInt16());
    record.proxyFlags = static_cast<OdUInt16>(stream.readInt16());
    record.appName = stream.readString();
    record.className = stream.readString();
    record.dxfName = stream.readString();
    record.wasZombie = stream.readBool();
    record.isEntity = static_cast<OdUInt16>(stream.readInt16()) == 498;
    stream.readInt32();  // objects of the class in the drawing
    record.drawingVersion = static_cast<OdUInt32>(stream.readInt32());
    record.maintenanceVersion = static_cast<OdUInt32>(stream.readInt32());
    stream.readInt32();
    stream.readInt32();
    if (record.number < 500) needsRecovery();
    registerFileClass(record);
  }
}

void OdDwgR18FileLoader::readHeaderVariables() {
  OdStaticRxObject<OdDwgFileSplitStream> stream;
  readHeaderVariablesThrough(stream);
}

void OdDwgR18FileLoader::readClasses() {
  OdStaticRxObject<OdDwgFileSplitStream> stream;
  readClassesThrough(stream);
}

void OdDwgR18FileLoader::readApplicationInfo() {
  readShortText();
  readRawUInt32();
  for (int i = 0; i < 3; ++i) readShortText();
}

void OdDwgR18FileLoader::readSkippedItemList() {}

void OdDwgR18FileLoader::readRevisionHistory() {
  for (int i = 0; i < 3; ++i) readRawUInt32();
  if (m_stream->isAtEnd()) return;
  OdDwgR18FileSectionPtr history = findSection(OdString(u"AcDb:RevHistory"));
  if (history.isNull() || history->totalSize() < 16) return;
  const OdUInt64 skip = history->totalSize() - 16;
  const OdUInt64 here = m_stream->currentPosition();
  const OdUInt64 length = m_stream->streamLength();
  if (here > length || skip > length - here) throw OdError(eUnexpectedEndOfFile);
  m_stream->seekTo(static_cast<OdInt64>(skip), OdStreamBuf::kSeekFromCurrent);
}

void OdDwgR18FileLoader::readVbaProject() {}

void OdDwgR18FileLoader::readVbaProjectBytes(OdUInt32 count, OdArray<OdUInt8>& bytes) {
  if (count == 0) return;
  OdDwgR18FileSectionPtr vba = presentSection(u"AcDb:VBAProject");
  if (vba.isNull()) needsRecovery();
  if (static_cast<OdUInt64>(count) + 16 > vba->totalSize()) throw OdError(eUnexpectedEndOfFile);
  attachSection(vba.get(), false);
  m_stream->seekTo(16, OdStreamBuf::kSeekFromStart);
  bytes.resize(count);
  m_stream->readBytes(bytes.asArrayPtr(), count);
}

OdDbDatabase* OdDwgR18FileLoader::loadHeaderOnly(OdDbHostAppServices*) {
  // The host of this system creates no databases of its own.
  return nullptr;
}

// -------------------------------------------------------------------------------------------------
// Objects.

OdDbObjectPtr OdDwgR18FileLoader::readOneObject(OdUInt64 position) {
  if (m_objects.isNull()) needsRecovery();
  if (m_stream != m_objects.get()) {
    attachStream(m_objects.get());
    m_crcStream = m_objectsCrc;
  }
  return loadObjectFromSection(position);
}

OdResult OdDwgR18FileLoader::readObjectAtPosition(OdUInt64 position, OdDbObjectPtr& object) {
  object = readOneObject(position);
  return eOk;
}

OdDbObjectPtr OdDwgR18FileLoader::loadObjectFromSection(OdUInt64 position) { return loadObjectAt(position); }
