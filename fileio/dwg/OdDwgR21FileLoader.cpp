// The R2007 loader.
#include "fileio/dwg/OdDwgR21FileLoader.h"

#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObject.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/r21/OdDwgR21PagedStream.h"
#include "database/filers/OdDwgR21FileSplitStream.h"
#include "fileio/dwg/OdDwgLoaderObjectStream.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

// Loads a drawing by looking up the container's named sections and attaching each in turn as the
// stream the inherited readers work on. The container header comes first, since it supplies the
// version, the code page and the section lookup; then follow the object map, the classes, the
// header variables and the optional sections. The objects section is kept beyond that pass, for
// reading objects singly or by several threads over shared pages.
ODRX_DEFINE_RTTI(OdDwgR21FileLoader, OdDwgFileLoader, OD_T("OdDwgR21FileLoader"))

using dwgbytes::needsRecovery;

// Bases are destroyed in reverse order, so the container base is gone before the destructor of the
// loader base runs; releasing the sections there would be too late.
OdDwgR21FileLoader::~OdDwgR21FileLoader() {
  // The section streams go first: their pages belong to the container part.
  releaseSections();
}

OdSmartPtr<OdDwgR21FileLoader> OdDwgR21FileLoader::createObject() {
  return OdRxObjectImpl<OdDwgR21FileLoader>::createObject();
}

OdDbFilerControllerPtr newDwgR21FileLoader() { return OdDwgR21FileLoader::createObject(); }

void OdDwgR21FileLoader::attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) {
  attachContainer(database, meter);
}

void OdDwgR21FileLoader::setPassword(const OdString& password) { m_password = password; }

// The stream must be set before the header is read, and the version and security flags are known
// only after it. Both section passes start here.
void OdDwgR21FileLoader::readContainerHeader() {
  setFileStream(m_drawingFile.get());
  OdDwgR21FileController::readFileHeader();
  takeFileVersion(versionCode(), maintenanceVersion());
  // A protected drawing: the password that opens it is found before any page is read.
  if (securityFlags() != 0) {
    if (OdDwgR21FileSectionPtr record = presentSection(u"AcDb:Security")) {
      record->rewind();
      OdDbHostAppServices* host = m_database ? m_database->appServices() : nullptr;
      const OdString name = m_drawingFile.isNull() ? OdString() : m_drawingFile->streamName();
      security().setSecurityFlags(securityFlags());
      security().readSecurityRecord(record.get(), host, name, m_password);
      // The database keeps the parameters of the accepted password.
      if (m_database) OdDbDatabaseFiling::of(m_database)->setSecurityParams(security().params());
    }
  }
}

void OdDwgR21FileLoader::readHeaderSectionsOnly() {
  readContainerHeader();
  takeCodePage(static_cast<OdUInt16>(codePage()));
  OdDwgR21FileSectionPtr header = presentSection(u"AcDb:Header");
  // An empty section ends here too, because presentSection turns zero length into null.
  if (header.isNull()) needsRecovery();
  attachSection(header.get(), true);
  // The attached stream is the section itself, so the variables start at offset 0 of it and not at
  // a file position.
  OdDwgFileSectionsInfo::m_sections[0].address = 0;
  readHeaderVariables();
  attachDrawingFile();
}

void OdDwgR21FileLoader::readVbaProject(OdUInt32 count, OdArray<OdUInt8>& bytes) {
  // A zero count returns before the lookup, so a drawing without a project section passes.
  if (count == 0) return;
  OdDwgR21FileSectionPtr project = presentSection(u"AcDb:VBAProject");
  if (project.isNull()) needsRecovery();
  // The project's bytes follow a 16-byte head.
  readVbaSection(project.get(), project->streamLength(), count, bytes);
}

OdDwgR21FileSectionPtr OdDwgR21FileLoader::presentSection(const char16_t* name) const {
  OdDwgR21FileSectionPtr section = findSection(OdString(name));
  if (!section.isNull() && section->streamLength() == 0) section = nullptr;
  return section;
}

void OdDwgR21FileLoader::readSections() {
  readContainerHeader();
  // Taken from the file header now, used by readPreviewImages once the drawing file is attached
  // again.
  m_previewAddress = previewPosition();
  // Both bases have a member for this value, hence the qualified names; the cast keeps the low 8
  // bits.
  OdDwgFileLoader::m_appVersion = static_cast<OdUInt8>(OdDwgR21FileController::appVersion());
  OdDwgFileLoader::m_appMaintenanceVersion = static_cast<OdUInt8>(OdDwgR21FileController::appMaintenanceVersion());
  takeCodePage(static_cast<OdUInt16>(codePage()));

  OdDwgR21FileSectionPtr handles = presentSection(u"AcDb:Handles");
  OdDwgR21FileSectionPtr objects = presentSection(u"AcDb:AcDbObjects");
  OdDwgR21FileSectionPtr classes = presentSection(u"AcDb:Classes");
  OdDwgR21FileSectionPtr header = presentSection(u"AcDb:Header");
  // All four are looked up before any is parsed, so a drawing lacking one fails before its map or
  // classes are read.
  if (handles.isNull() || objects.isNull() || classes.isNull() || header.isNull()) needsRecovery();

  const OdUInt64 objectsLength = objects->streamLength();
  // Kept because single reads come back to this section later, through attachObjectsSection.
  keepObjectsSection(objects.get(), objectsLength, true);
  attachSection(handles.get(), true);
  OdDwgFileSectionsInfo::m_sections[2].size = static_cast<OdUInt32>(handles->streamLength());
  readObjectMapPages(objectsLength);

  // Objects depend on this list: record types from 500 up index it, so type 503 means entry 3.
  attachSection(classes.get(), true);
  OdDwgFileSectionsInfo::m_sections[1].address = 0;
  readClasses();

  attachSection(header.get(), true);
  OdDwgFileSectionsInfo::m_sections[0].address = 0;
  readHeaderVariables();

  // Unlike the four above, the template and the summary may be absent or empty; their readers are
  // then skipped.
  if (OdDwgR21FileSectionPtr templ = presentSection(u"AcDb:Template")) {
    attachSection(templ.get(), false);
    OdDwgFileSectionsInfo::m_sections[4].address = 0;
    OdDwgFileSectionsInfo::m_sections[4].size = static_cast<OdUInt32>(templ->streamLength());
    readMeasurementRecord();
  }

  attachDrawingFile();
  readPreviewImages();

  if (OdDwgR21FileSectionPtr summary = presentSection(u"AcDb:SummaryInfo")) {
    attachSection(summary.get(), false);
    readSummaryInfo();
  }
  // The summary section may still be the current stream, and its local reference has ended; later
  // reads start from the drawing file.
  attachDrawingFile();
}

void OdDwgR21FileLoader::readHeaderVariables() { readSectionHeaderVariables(true); }

void OdDwgR21FileLoader::readClasses() { readSectionClasses(true); }

OdString OdDwgR21FileLoader::readShortText() { return readWideShortText(); }

OdString OdDwgR21FileLoader::readLongText() { return readWideLongText(); }

OdDbObjectPtr OdDwgR21FileLoader::readOneObject(OdUInt64 position) {
  // Another section or the file may be current, and the position counts within the objects
  // section, so that is attached first.
  attachObjectsSection();
  return loadObjectFromSection(position);
}

OdResult OdDwgR21FileLoader::readObjectAtPosition(OdUInt64 position, OdDbObjectPtr& object) {
  // An error thrown while reading passes straight to the caller; eOk only says that the read
  // returned.
  object = readOneObject(position);
  return eOk;
}

OdDbObjectPtr OdDwgR21FileLoader::loadObjectFromSection(OdUInt64 position) {
  return loadObjectRecord(position, objectStreamMakerOf<OdDwgR21FileSplitStream>());
}

// -------------------------------------------------------------------------------------------------
// The multi-threaded pass.

void OdDwgR21FileLoader::prepareObjectPass(OdInt32 threadCount) {
  // The loader keeps its objects section as an R21 section of its own container.
  auto* section = static_cast<OdDwgR21PagedStream*>(objectsSectionUnwrapped());
  // Checked before the old context is deleted, so a rejected call leaves the previous one in
  // place.
  if (!section || threadCount < 1) throw OdError(eInvalidInput);
  delete m_mtContext;
  m_mtContext = new OdDwgLoadMTContext();
  m_mtContext->checkCrc = objectsChecked();
  // Shared loading is switched on before the first reader over the section is made.
  section->enableSharedLoading();
  for (OdInt32 t = 0; t < threadCount; ++t) m_mtContext->streams.push_back(newObjectsReader(static_cast<OdUInt32>(t)));
  // Pages are dealt out by stride: with 8 pages and 3 stripes, stripe 1 takes pages 1, 4 and 7, so
  // no two stripes load the same page. The stripes > 0 test keeps a zero step from looping
  // forever. The section is captured as a plain pointer and must outlive the context.
  m_mtContext->expandStripe = [section](OdUInt32 stripe, OdUInt32 stripes) {
    OdDwgR21ThreadBuffers buffers;
    const size_t count = section->pages().size();
    for (size_t i = stripe; i < count && stripes > 0; i += stripes) {
      // A page that fails with an OdError is passed over, so the rest of the stripe is still
      // expanded; other exceptions leave the function.
      try {
        section->loadPageShared(i, buffers);
      } catch (const OdError&) {
      }
    }
  };
  // The base step runs last, when the context already holds the readers, the checksum setting and
  // the stripe function.
  OdDwgFileLoader::prepareObjectPass(threadCount);
}

OdSmartPtr<OdStreamBuf> OdDwgR21FileLoader::newObjectsReader(OdUInt32 threadIndex) {
  auto* section = static_cast<OdDwgR21PagedStream*>(objectsSectionUnwrapped());
  if (!section) return OdSmartPtr<OdStreamBuf>();
  return OdSmartPtr<OdStreamBuf>(OdDwgR21PagedStreamMTHelper::createObject(section, threadIndex).get());
}

OdDwgFileLoader::ObjectStreamMaker OdDwgR21FileLoader::objectStreamMaker() const {
  return objectStreamMakerOf<OdDwgR21FileSplitStream>();
}
