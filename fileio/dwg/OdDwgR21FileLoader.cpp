// The R2007 loader.
#include "fileio/dwg/OdDwgR21FileLoader.h"

#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "fileio/dwg/OdDwgAuxRecords.h"
#include "database/filers/OdDwgR21FileSplitStream.h"
#include "fileio/dwg/OdDwgLoaderObjectStream.h"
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

OdDwgR21FileLoader::~OdDwgR21FileLoader() {
  // The section streams go first: their pages belong to the container part.
  attachStream(nullptr);
  m_crcStream = nullptr;
  m_objectsCrc = nullptr;
  m_objects = nullptr;
}

OdSmartPtr<OdDwgR21FileLoader> OdDwgR21FileLoader::createObject() {
  return OdRxObjectImpl<OdDwgR21FileLoader>::createObject();
}

OdDbFilerControllerPtr newDwgR21FileLoader() { return OdDwgR21FileLoader::createObject(); }

void OdDwgR21FileLoader::attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) {
  if (!m_stream) throw OdError(eNotApplicable);
  if (m_file.isNull()) m_file = m_stream;
  OdDbFilerController::attachDatabase(database, meter);
  readSections();
}

void OdDwgR21FileLoader::setPassword(const OdString& password) { m_password = password; }

OdDbDatabase* OdDwgR21FileLoader::loadHeaderOnly(OdDbHostAppServices*) {
  // The host of this system creates no databases of its own.
  return nullptr;
}

void OdDwgR21FileLoader::readVbaProject() {}

OdDwgR21FileSectionPtr OdDwgR21FileLoader::presentSection(const char16_t* name) const {
  OdDwgR21FileSectionPtr section = findSection(OdString(name));
  if (!section.isNull() && section->streamLength() == 0) section = nullptr;
  return section;
}

void OdDwgR21FileLoader::attachSection(OdStreamBuf* section, bool wrapped) {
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

void OdDwgR21FileLoader::readSections() {
  setFileStream(m_file.get());
  OdDwgR21FileController::readFileHeader();
  const OdInt32 version = versionCode();
  const OdInt32 maintenance = maintenanceVersion();
  setFileVersion(static_cast<OdDb::DwgVersion>(version), maintenance);
  m_previewAddress = previewPosition();
  OdDwgFileLoader::m_appVersion = static_cast<OdUInt8>(OdDwgR21FileController::appVersion());
  OdDwgFileLoader::m_appMaintenanceVersion = static_cast<OdUInt8>(OdDwgR21FileController::appMaintenanceVersion());
  m_fileCodePage = static_cast<OdUInt16>(codePage());
  setTextCodePage(m_fileCodePage);
  if (m_database) {
    OdDbDatabaseImpl* dbImpl = OdDbDatabaseImpl::getImpl(m_database);
    dbImpl->setLoadedFileVersion(version, maintenance);
    dbImpl->m_currentVersion = version;
    dbImpl->m_currentMaintenance = maintenance;
    dbImpl->header().DWGCODEPAGE = m_fileCodePage;
  }

  OdDwgR21FileSectionPtr handles = presentSection(u"AcDb:Handles");
  OdDwgR21FileSectionPtr objects = presentSection(u"AcDb:AcDbObjects");
  OdDwgR21FileSectionPtr classes = presentSection(u"AcDb:Classes");
  OdDwgR21FileSectionPtr header = presentSection(u"AcDb:Header");
  if (handles.isNull() || objects.isNull() || classes.isNull() || header.isNull()) needsRecovery();

  const OdUInt64 objectsLength = objects->streamLength();
  OdStreamWithCrc16Ptr wrapper = OdStreamWithCrc16::createOver(objects.get());
  m_objectsCrc = wrapper.heldObject();
  m_objects = wrapper.heldObject();
  // Objects lie before this bound in their section.
  OdDwgFileSectionsInfo::m_sections[2].address =
      objectsLength > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<OdUInt32>(objectsLength);
  attachSection(handles.get(), true);
  OdDwgFileSectionsInfo::m_sections[2].size = static_cast<OdUInt32>(handles->streamLength());
  readObjectMapPages(objectsLength);

  attachSection(classes.get(), true);
  OdDwgFileSectionsInfo::m_sections[1].address = 0;
  readClasses();

  attachSection(header.get(), true);
  OdDwgFileSectionsInfo::m_sections[0].address = 0;
  readHeaderVariables();

  if (OdDwgR21FileSectionPtr templ = presentSection(u"AcDb:Template")) {
    attachSection(templ.get(), false);
    OdDwgFileSectionsInfo::m_sections[4].address = 0;
    OdDwgFileSectionsInfo::m_sections[4].size = static_cast<OdUInt32>(templ->streamLength());
    // A description text, then the measurement value.
    OdUInt8 raw[2];
    m_stream->readBytes(raw, 2);
    const OdUInt32 textLength = static_cast<OdUInt32>(raw[0] | (raw[1] << 8));
    if (static_cast<OdUInt64>(textLength) + 4 > templ->streamLength()) throw OdError(eUnexpectedEndOfFile);
    m_stream->seekTo(textLength, OdStreamBuf::kSeekFromCurrent);
    m_stream->readBytes(raw, 2);
    if (raw[0] == 1 && raw[1] == 0 && m_database) OdDbDatabaseImpl::getImpl(m_database)->header().MEASUREMENT = 1;
  }

  attachStream(m_file.get());
  m_crcStream = nullptr;
  readPreviewImages();

  if (OdDwgR21FileSectionPtr summary = presentSection(u"AcDb:SummaryInfo")) {
    attachSection(summary.get(), false);
    struct Reader : OdDwgTextReader {
      OdDwgFileController* loader;
      explicit Reader(OdDwgFileController* l) : loader(l) {}
      OdString readText(OdStreamBuf*) override { return loader->readShortText(); }
    } reader(this);
    if (m_database) readDwgSummaryInfo(m_stream, reader, m_database);
  }
  attachStream(m_file.get());
  m_crcStream = nullptr;
}

void OdDwgR21FileLoader::readSentinelSection() {
  const OdUInt64 length = m_stream->streamLength();
  if (length < kSentinelSize + 6) throw OdError(eUnexpectedEndOfFile);
  m_stream->seekTo(kSentinelSize, OdStreamBuf::kSeekFromStart);
  setCrc(0xC0C1);
  const OdUInt32 size = readRawUInt32();
  // Newer files carry the high word of the size.
  if (m_version >= OdDb::kDwgVersionR2010 && OdDbFilerController::m_maintenanceVersion > 3 && readRawUInt32() != 0)
    throw OdError(eUnexpectedEndOfFile);
  readSectionBytes(size);
  readRawUInt16();
  checkCrc();
}

void OdDwgR21FileLoader::readHeaderVariables() {
  readSentinelSection();
  OdDbDatabaseImpl* dbImpl = m_database ? OdDbDatabaseImpl::getImpl(m_database) : nullptr;
  if (!dbImpl) return;
  OdBinaryData bytes(m_sectionBuffer);
  OdStaticRxObject<OdDwgR21FileSplitStream> stream;
  stream.openObjectBuffer(bytes, this);
  stream.splitAtDataEnd();
  stream.setObjectId(dbImpl->m_id);
  OdString blockNames[3];
  dbImpl->readDwgHeaderVariables(&stream, blockNames);
  for (int i = 0; i < 3; ++i) m_arrowBlockNames[i] = blockNames[i];
}

void OdDwgR21FileLoader::readClasses() {
  readSentinelSection();
  const OdUInt64 size = m_sectionBuffer.length();
  if (size == 0) needsRecovery();
  OdBinaryData bytes(m_sectionBuffer);
  OdStaticRxObject<OdDwgR21FileSplitStream> stream;
  stream.openObjectBuffer(bytes, this);
  const OdUInt64 end = size * 8;
  stream.splitAtDataEnd();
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

OdString OdDwgR21FileLoader::readUtf16(OdUInt64 characters, OdUInt64 kept) {
  OdArray<OdUInt8> bytes;
  readCheckedBytes(bytes, characters * 2);
  if (characters == 0) return OdString();
  OdArray<OdChar> text;
  text.resize(static_cast<OdUInt32>(characters));
  for (OdUInt32 i = 0; i < characters; ++i)
    text[i] = static_cast<OdChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return kept ? OdString(text.asArrayPtr(), static_cast<int>(kept)) : OdString();
}

OdString OdDwgR21FileLoader::readShortText() {
  const OdUInt16 count = readRawUInt16();
  if (count == 0) return OdString();
  // The terminating character is not part of the text.
  return readUtf16(count, count - 1u);
}

OdString OdDwgR21FileLoader::readLongText() {
  const OdUInt32 count = readRawUInt32();
  if (count < 2) return OdString();
  return readUtf16(count / 2, count / 2);
}

OdDbObjectPtr OdDwgR21FileLoader::readOneObject(OdUInt64 position) {
  if (m_objects.isNull()) needsRecovery();
  if (m_stream != m_objects.get()) {
    attachStream(m_objects.get());
    m_crcStream = m_objectsCrc;
  }
  return loadObjectFromSection(position);
}

OdResult OdDwgR21FileLoader::readObjectAtPosition(OdUInt64 position, OdDbObjectPtr& object) {
  object = readOneObject(position);
  return eOk;
}

OdDbObjectPtr OdDwgR21FileLoader::loadObjectFromSection(OdUInt64 position) {
  OdStaticRxObject<OdDwgLoaderObjectStream<OdDwgR21FileSplitStream>> stream;
  return loadObjectRecord(position, stream);
}
