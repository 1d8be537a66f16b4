#pragma once
// Obtaining a DWF importer from the DWF import module, when that module is present, and reading a
// DWF file's pages through it.

#include <string>
#include <vector>

#include "dwf/OdDwfImport.h"

class MyServices;
class OdDbDatabase;

// Loads the import module silently; when it is there, stores a new importer in the result,
// otherwise makes the result null. A loaded module of another kind raises OdError_NotThatKindOfClass.
void acquireDwfImporter(TD_DWF_IMPORT::OdDwfImportPtr& result);

// Name of the DWF import module in the static module table.
extern const OdChar* const kDwfImportModuleName;

// A new importer of the file, set as a conversion reads it (every page, its 3D model too, colours
// as the page gives them); null without the import module.
TD_DWF_IMPORT::OdDwfImportPtr dwfImporterOfFile(const OdString& path);
// Raises OdError with why the import of the file failed with that result: a ZIP archive in which
// the import found no package is said to be one, as a drawing of another kind named like a DWF
// file is.
[[noreturn]] void throwDwfImportFailure(OdUInt32 result, const OdString& path);
// A drawing the import filled, made ready to be drawn: the frames of the clips and masks the import
// makes are no part of a page.
void finishDwfDrawing(OdDbDatabase* database);

// The pages of one DWF file, listed once: each is read alone into a new drawing of the services.
class DwfPackagePages {
 public:
  // Lists the pages; a file that cannot be listed raises OdError with why.
  DwfPackagePages(MyServices& services, const OdString& path);
  // False without the import module.
  bool available() const { return !m_importer.isNull(); }
  // As the drawing names them, in the package's order.
  const std::vector<OdString>& names() const { return m_names; }
  // A new drawing of the page at that position alone; OdError when it cannot be read.
  OdSmartPtr<OdDbDatabase> read(std::size_t position);
  // Whether the page read last draws, in that layout of its drawing: a page none of whose graphics
  // could be read is drawn only beside one that was.
  bool pageDraws(OdDbDatabase* database, const OdString& layout) const;
  // Why a package whose pages were all read draws nothing: the first part of them that could not
  // be read, else that none holds anything drawn.
  std::string drawsNothingFailure() const;

 private:
  MyServices& m_services;
  TD_DWF_IMPORT::OdDwfImportPtr m_importer;
  std::vector<OdString> m_names;
  OdString m_firstUnread;
  bool m_lastUnread = false;
  // The drawing the next page is read into, made for the listing's warnings.
  OdSmartPtr<OdDbDatabase> m_next;
};
