#include "app/DwfImporterAccess.h"

#include <cstring>

#include "platform/PosixFile.h"
#include "runtime/streams/OdFileBuf.h"

#include "app/AppText.h"
#include "app/InputChecks.h"
#include "app/LayoutContent.h"
#include "app/MyServices.h"
#include "database/core/OdDbDatabase.h"
#include "dwf/OdDwfImportModule.h"
#include "platform/PathLookup.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

const OdChar* const kDwfImportModuleName = OD_T("RE_Doz7Ururiz");

void acquireDwfImporter(TD_DWF_IMPORT::OdDwfImportPtr& result) {
  OdRxModulePtr loaded = dynamicLinker()->findOrLoadModule(OdString(kDwfImportModuleName), true);
  TD_DWF_IMPORT::OdDwfImportModulePtr module(loaded);
  if (module.isNull()) {
    result = nullptr;
    return;
  }
  module->createImporter(result);
}

TD_DWF_IMPORT::OdDwfImportPtr dwfImporterOfFile(const OdString& path) {
  TD_DWF_IMPORT::OdDwfImportPtr importer;
  try {
    acquireDwfImporter(importer);
  } catch (const OdError&) {
  }
  if (importer.isNull()) return importer;
  OdRxDictionaryPtr properties = importer->importProperties();
  OdRxVariantPtr value;
  properties->storeByKey(OdString(OD_T("DwfPath")), value.initString(path).get());
  properties->storeByKey(OdString(OD_T("Password")), value.initString(OdString()).get());
  properties->storeByKey(OdString(OD_T("PaperWidth")), value.initDouble(297.0).get());
  properties->storeByKey(OdString(OD_T("PaperHeight")), value.initDouble(210.0).get());
  properties->storeByKey(OdString(OD_T("PreserveColorIndices")), value.initBool(false).get());
  properties->storeByKey(OdString(OD_T("LayoutNumber")), value.initInt32(-1).get());
  properties->storeByKey(OdString(OD_T("ImportW3d")), value.initBool(true).get());
  return importer;
}

void throwDwfImportFailure(OdUInt32 result, const OdString& path) {
  if (result == 3) {
    // The file could not be opened at all: why, as the system said it then.
    if (const int error = lastOpenFailure(odNativeFilePath(path)))
      throw OdError::fromMessage(OdString(OD_T("The file cannot be opened: ")) + wideText(std::strerror(error)));
    const std::string kind = drawingKindOfFile(encodeFileName(std::u16string_view(path.c_str(), path.getLength())));
    if (kind.find(" ZIP ") != std::string::npos || kind.find(" DWFx ") != std::string::npos)
      throw OdError::fromMessage(OdString(OD_T("The file is not a DWF, DWFx or W2D file: it is a ZIP archive")));
  }
  throw OdError::fromMessage(OdString(TD_DWF_IMPORT::dwfImportResultText(result)));
}

void finishDwfDrawing(OdDbDatabase* database) {
  database->completeLoadFromController();
  // The import clips a page's viewports by filters on their block references; their frames are
  // no part of the page.
  database->setXCLIPFRAME(0);
  // Fills in a page's paper colour come as masks; their frames are no part of the page either.
  database->setWIPEOUTFRAME(0);
}

DwfPackagePages::DwfPackagePages(MyServices& services, const OdString& path)
    : m_services(services), m_importer(dwfImporterOfFile(path)) {
  if (m_importer.isNull()) return;
  OdArray<OdString> names;
  // What the listing warns of goes to the services, through the drawing of the first page read.
  m_next = m_services.newDatabase(true, 0);
  OdRxDictionaryPtr properties = m_importer->importProperties();
  properties->storeByKey(OdString(OD_T("Database")), m_next.get());
  const OdUInt32 result = m_importer->listPages(names);
  properties->storeByKey(OdString(OD_T("Database")), nullptr);
  if (result != 0) throwDwfImportFailure(result, path);
  for (const OdString& name : names) m_names.push_back(name);
}

OdDbDatabasePtr DwfPackagePages::read(std::size_t position) {
  OdDbDatabasePtr database = m_next.isNull() ? m_services.newDatabase(true, 0) : m_next;
  m_next = nullptr;
  OdRxDictionaryPtr properties = m_importer->importProperties();
  const OdString key(OD_T("Database"));
  properties->storeByKey(key, database.get());
  // The importer lets go of the page's drawing however the import ends: the caller's is then the
  // only hold on it.
  struct Release {
    OdRxDictionary* properties;
    const OdString& key;
    ~Release() { properties->storeByKey(key, nullptr); }
  } release{properties.get(), key};
  OdString unread;
  const OdUInt32 result = m_importer->importPage(OdUInt32(position), unread);
  if (result != 0) throw OdError::fromMessage(OdString(TD_DWF_IMPORT::dwfImportResultText(result)));
  if (m_firstUnread.isEmpty()) m_firstUnread = unread;
  m_lastUnread = !unread.isEmpty();
  finishDwfDrawing(database.get());
  return database;
}

bool DwfPackagePages::pageDraws(OdDbDatabase* database, const OdString& layout) const {
  return !m_lastUnread && layoutDrawsSomething(database, layout);
}

std::string DwfPackagePages::drawsNothingFailure() const {
  if (!m_firstUnread.isEmpty()) return narrowText(m_firstUnread);
  return dwfDrawsNothingText(m_names);
}
