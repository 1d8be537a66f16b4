// The R2004 loader: named sections of the paged container read by the older section readers.
#include "fileio/dwg/OdDwgR18FileLoader.h"

#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "fileio/dwg/OdDwgAppInfo.h"
#include "fileio/dwg/OdDwgAuxRecords.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/OdDwgDataStorage.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dwg/r18/OdDwgR18PagedStream.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Opens a drawing stored as named sections of a paged container. Each section is looked up by
// name, made the current stream and handed to an inherited reader, so the work here is choosing
// the section, deciding on CRC checks and settling what a missing or faulty one means. The
// container header is read first, because the version check and the password come before any
// section content; the object map, classes and header variables follow. Objects are read by
// position from the objects section that this pass keeps, singly or through one reader per thread.
ODRX_DEFINE_RTTI(OdDwgR18FileLoader, OdDwgFileLoader, OD_T("OdDwgR18FileLoader"))

using dwgbytes::needsRecovery;

OdDwgR18FileLoader::OdDwgR18FileLoader() = default;

OdDwgR18FileLoader::~OdDwgR18FileLoader() {
  // The section streams go first: their pages belong to the container part.
  releaseSections();
}

OdSmartPtr<OdDwgR18FileLoader> OdDwgR18FileLoader::createObject() {
  return OdRxObjectImpl<OdDwgR18FileLoader>::createObject();
}

OdDbFilerControllerPtr newDwgR18FileLoader() { return OdDwgR18FileLoader::createObject(); }

// -------------------------------------------------------------------------------------------------
// Attach and the section pass.

void OdDwgR18FileLoader::attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) {
  attachContainer(database, meter);
}

void OdDwgR18FileLoader::setPassword(const OdString& password) { m_password = password; }

void OdDwgR18FileLoader::readContainerHeader() {
  readContainer(m_drawingFile.get());
  const OdDwgR18FileHeaderInfo& info = fileHeaderInfo();
  const OdInt32 version = dwgVersionFromName(info.versionText);
  // Later versions than R2004 pass too, apart from the ones refused here by name. The test comes
  // before any header value is taken over, so a refused drawing leaves none in the loader.
  if (version < OdDb::kDwgVersionR2004 || version == OdDb::kDwgVersionUnknown || version == OdDb::kDwgVersionAC701a ||
      version == OdDb::kDwgVersionR2007)
    throw OdError(eInvalidFileVersion);
  takeFileVersion(version, info.maintenanceVersion);
  // A protected drawing: the password that opens it is found before any page is read.
  if (info.securityFlags != 0) {
    if (OdDwgR18FileSectionPtr record = presentSection(u"AcDb:Security")) {
      record->rewind();
      OdDbHostAppServices* host = m_database ? m_database->appServices() : nullptr;
      const OdString name = m_drawingFile.isNull() ? OdString() : m_drawingFile->streamName();
      security().setSecurityFlags(info.securityFlags);
      security().readSecurityRecord(record.get(), host, name, m_password);
      // The database keeps the parameters of the accepted password.
      if (m_database) OdDbDatabaseFiling::of(m_database)->setSecurityParams(security().params());
    }
  }
  m_previewAddress = info.previewPosition;
  m_appVersion = info.applicationVersion;
  m_appMaintenanceVersion = info.applicationMaintenanceVersion;
  takeCodePage(info.codePage);
}

// An empty section counts as absent, so callers need only test for null and no reader is started
// on zero bytes.
OdDwgR18FileSectionPtr OdDwgR18FileLoader::presentSection(const char16_t* name) const {
  OdDwgR18FileSectionPtr section = findSection(OdString(name));
  if (!section.isNull() && section->totalSize() == 0) section = nullptr;
  return section;
}

// Reached only while recovering. The audit info must be set by then, as it is used without a test.
void OdDwgR18FileLoader::reportSectionFault(const char16_t* section, OdResult action) {
  m_auditInfo->countFoundErrors(1);
  OdDbHostAppServices& host = hostServicesFor(m_database);
  m_auditInfo->reportNamedError(host.formatCodeMessage(eMsgDwgFile),
                                host.formatCodeMessage(eMsgFileSectionLsHasInvalidData, OdString(section)), OdString(),
                                host.formatCodeMessage(action));
}

// Outside recovery the error goes on to the caller. During recovery the pass continues with the
// next section, and nothing here undoes what the reader had stored before it failed. Exceptions
// other than OdError pass through in both modes.
template <typename F>
void OdDwgR18FileLoader::guarded(const char16_t* section, F&& reader) {
  try {
    reader();
  } catch (const OdError&) {
    if (!isRecovering()) throw;
    // The section is left out, and the audit says so.
    reportSectionFault(section, eMsgRemoved);
  }
}

// Does not return: both branches end in an exception. Callers rely on that and use the section
// pointer straight afterwards.
void OdDwgR18FileLoader::missingRequiredSection(const char16_t* section) {
  if (isRecovering()) {
    reportSectionFault(section, eMsgFailed);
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
    // The section is now a stream of its own, so its data starts at 0 and not at an offset in the
    // file.
    OdDwgFileSectionsInfo::m_sections[3].address = 0;
    guarded(u"AcDb:AuxHeader", [&] { readAuxHeader(); });
  }

  OdDwgR18FileSectionPtr handles = presentSection(u"AcDb:Handles");
  OdDwgR18FileSectionPtr objects = presentSection(u"AcDb:AcDbObjects");
  if (handles.isNull()) missingRequiredSection(u"AcDb:Handles");
  if (objects.isNull()) missingRequiredSection(u"AcDb:AcDbObjects");
  // This length must be known before the map is read, as it bounds the locations there: with 5000
  // bytes an entry at 4999 is accepted and one at 5000 stops the map.
  const OdUInt64 objectsLength = objects->totalSize();
  keepObjectsSection(objects.get(), objectsLength, m_checkCrc);
  attachSection(handles.get(), m_checkCrc);
  // The map reader takes this size only for the progress limit: 10000 bytes give 10000 / 2032 + 1
  // = 5 steps. Where the map ends is decided by its pages.
  OdDwgFileSectionsInfo::m_sections[2].size = static_cast<OdUInt32>(handles->totalSize());
  guarded(u"AcDb:Handles", [&] { readObjectMapPages(objectsLength); });

  OdDwgR18FileSectionPtr classes = presentSection(u"AcDb:Classes");
  // Unlike the handles, objects and header sections, missing classes do not end a recovery; the
  // fault is reported and the pass goes on.
  if (classes.isNull()) {
    if (!isRecovering()) needsRecovery();
    reportSectionFault(u"AcDb:Classes", eMsgFailed);
  } else {
    attachSection(classes.get(), m_checkCrc);
    OdDwgFileSectionsInfo::m_sections[1].address = 0;
    guarded(u"AcDb:Classes", [&] { readClasses(); });
  }

  OdDwgR18FileSectionPtr header = presentSection(u"AcDb:Header");
  if (header.isNull()) missingRequiredSection(u"AcDb:Header");
  attachSection(header.get(), m_checkCrc);
  OdDwgFileSectionsInfo::m_sections[0].address = 0;
  guarded(u"AcDb:Header", [&] { readHeaderVariables(); });

  if (OdDwgR18FileSectionPtr templ = presentSection(u"AcDb:Template")) {
    attachSection(templ.get(), false);
    OdDwgFileSectionsInfo::m_sections[4].address = 0;
    OdDwgFileSectionsInfo::m_sections[4].size = static_cast<OdUInt32>(templ->totalSize());
    guarded(u"AcDb:Template", [&] { readMeasurementRecord(); });
  }

  // The previews lie in the file itself, outside the sections.
  attachDrawingFile();
  readPreviewImages();

  if (OdDwgR18FileSectionPtr summary = presentSection(u"AcDb:SummaryInfo")) {
    attachSection(summary.get(), false);
    guarded(u"AcDb:SummaryInfo", [&] { readSummaryInfo(); });
  }
  if (OdDwgR18FileSectionPtr storage = presentSection(u"AcDb:AcDsPrototype_1b")) {
    attachSection(storage.get(), false);
    odDwgLoadDataStorage(m_database, m_stream, m_auditInfo);
  }

  // Whatever reads next finds the drawing file as the current stream, not the last section
  // attached.
  attachDrawingFile();
}

// -------------------------------------------------------------------------------------------------
// Section readers.

void OdDwgR18FileLoader::readHeaderVariables() { readSectionHeaderVariables(false); }

void OdDwgR18FileLoader::readClasses() { readSectionClasses(false); }

// The values are dropped with the local record; what remains is the stream position behind them.
void OdDwgR18FileLoader::readApplicationInfo() {
  OdDwgAppInfo info;
  info.initDefaults();
  readApplicationInfoInto(info);
}

// The calls follow the order of the fields in the record, and each one moves the stream, so they
// cannot be rearranged.
void OdDwgR18FileLoader::readApplicationInfoInto(OdDwgAppInfo& info) {
  info.name = readShortText();
  info.classVersion = static_cast<OdInt32>(readRawUInt32());
  info.versionText = readShortText();
  info.comment = readShortText();
  info.productText = readShortText();
}

// Consumes nothing, so the stream stays where it was.
void OdDwgR18FileLoader::readSkippedItemList() {}

void OdDwgR18FileLoader::readRevisionHistory() {
  for (int i = 0; i < 3; ++i) readRawUInt32();
  if (m_stream->isAtEnd()) return;
  OdDwgR18FileSectionPtr history = findSection(OdString(u"AcDb:RevHistory"));
  // The size test also keeps the unsigned subtraction below from wrapping.
  if (history.isNull() || history->totalSize() < 16) return;
  const OdUInt64 skip = history->totalSize() - 16;
  const OdUInt64 here = m_stream->currentPosition();
  const OdUInt64 length = m_stream->streamLength();
  // The first test guards the second, since length - here would wrap if the position lay past the
  // end. A 40-byte history gives a skip of 24; at position 90 of 100 only 10 bytes are left, so it
  // throws.
  if (here > length || skip > length - here) throw OdError(eUnexpectedEndOfFile);
  m_stream->seekTo(static_cast<OdInt64>(skip), OdStreamBuf::kSeekFromCurrent);
}

// A count of zero leaves the output array untouched and does not require the section to exist.
void OdDwgR18FileLoader::readVbaProject(OdUInt32 count, OdArray<OdUInt8>& bytes) {
  if (count == 0) return;
  OdDwgR18FileSectionPtr project = presentSection(u"AcDb:VBAProject");
  if (project.isNull()) needsRecovery();
  // The project's bytes follow a 16-byte head.
  readVbaSection(project.get(), project->totalSize(), count, bytes);
}

// Nothing is guarded here and CRCs are checked even while recovering, so a fault in the header
// reaches the caller.
void OdDwgR18FileLoader::readHeaderSectionsOnly() {
  readContainerHeader();
  m_checkCrc = true;
  OdDwgR18FileSectionPtr header = presentSection(u"AcDb:Header");
  if (header.isNull()) needsRecovery();
  attachSection(header.get(), m_checkCrc);
  OdDwgFileSectionsInfo::m_sections[0].address = 0;
  readHeaderVariables();
  attachDrawingFile();
}

// -------------------------------------------------------------------------------------------------
// Objects.

OdDbObjectPtr OdDwgR18FileLoader::readOneObject(OdUInt64 position) {
  // Another section or the file may be current by now, and the position counts from the start of
  // the objects section.
  attachObjectsSection();
  return loadObjectFromSection(position);
}

// Failures arrive as exceptions, so a normal return is always eOk.
OdResult OdDwgR18FileLoader::readObjectAtPosition(OdUInt64 position, OdDbObjectPtr& object) {
  object = readOneObject(position);
  return eOk;
}

OdDbObjectPtr OdDwgR18FileLoader::loadObjectFromSection(OdUInt64 position) { return loadObjectAt(position); }

// -------------------------------------------------------------------------------------------------
// The multi-threaded pass.

void OdDwgR18FileLoader::prepareObjectPass(OdInt32 threadCount) {
  // The loader keeps its objects section as an R18 section of its own container.
  auto* section = static_cast<OdDwgR18PagedStream*>(objectsSectionUnwrapped());
  if (!section || threadCount < 1) throw OdError(eInvalidInput);
  // A context left by an earlier pass is replaced, along with its readers.
  delete m_mtContext;
  m_mtContext = new OdDwgLoadMTContext();
  m_mtContext->checkCrc = objectsChecked();
  // Shared loading is switched on before the first reader over the section is made.
  section->enableSharedLoading();
  for (OdInt32 t = 0; t < threadCount; ++t) m_mtContext->streams.push_back(newObjectsReader(static_cast<OdUInt32>(t)));
  // Stripes split the pages without overlap: with 10 pages and 4 stripes, stripe 1 loads pages 1,
  // 5 and 9. The test for stripes above 0 prevents an endless loop with a step of 0. The lambda
  // holds a plain pointer, so the section must outlive the context.
  m_mtContext->expandStripe = [section](OdUInt32 stripe, OdUInt32 stripes) {
    OdArray<OdUInt8> compressed;
    const OdUInt32 count = section->pages().size();
    for (OdUInt32 i = stripe; i < count && stripes > 0; i += stripes) {
      try {
        // An error on one page is swallowed so that the rest of the stripe is still loaded.
        section->loadPageShared(i, compressed);
      } catch (const OdError&) {
      }
    }
  };
  // The base class goes last, when the context and its streams are complete.
  OdDwgFileLoader::prepareObjectPass(threadCount);
}

// Gives null when no objects section has been kept. The readers share that one section and differ
// by thread index.
OdSmartPtr<OdStreamBuf> OdDwgR18FileLoader::newObjectsReader(OdUInt32 threadIndex) {
  auto* section = static_cast<OdDwgR18PagedStream*>(objectsSectionUnwrapped());
  if (!section) return OdSmartPtr<OdStreamBuf>();
  return OdSmartPtr<OdStreamBuf>(OdDwgR18PagedStreamMTHelper::createObject(section, threadIndex).get());
}
