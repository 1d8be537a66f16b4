#pragma once
// An importer that turns one DWF file into the contents of a drawing database.

#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdArray.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdRxDictionary;

namespace TD_DWF_IMPORT {

class OdDwfImport : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDwfImport);

  // Virtual operations in their fixed order.
  // Imports the file the properties name: 0 done, 1 package unreadable, 3 no input or an unknown
  // kind of file, 4 no target database, 5 an unsupported graphics resource. Engine errors leave as
  // OdError.
  virtual OdUInt32 runImport() = 0;
  // The property dictionary the caller fills before the import ("Database", "DwfPath", ...).
  virtual OdSmartPtr<OdRxDictionary> importProperties() = 0;
  // Page by page, so that one page's drawing is all a conversion holds at once. Lists the pages of
  // the file the properties name, in order, as the drawing names them ("Model" for a package's 3D
  // model when "ImportW3d" is set first; a bare W2D stream is one page, the space it fills): the
  // package is read once and kept, its pages' graphics are not read. Results as runImport's.
  virtual OdUInt32 listPages(OdArray<OdString>& names) = 0;
  // Imports the listed page at that position alone into the database the properties name. `unread`
  // says why the page's graphics could not be read when none of them could (empty otherwise), as
  // the package's failure says it when no page draws.
  virtual OdUInt32 importPage(OdUInt32 position, OdString& unread) = 0;
};

// Registered by the import module when it is initialised.
ODRX_DEFINE_RTTI_INLINE(OdDwfImport, OdRxObject, OD_T("OdDwfImport"))

using OdDwfImportPtr = OdSmartPtr<OdDwfImport>;

// What a non-zero result of runImport means, for the message of a file that failed.
inline const OdChar* dwfImportResultText(OdUInt32 result) {
  switch (result) {
    case 0: return OD_T("");
    case 1: return OD_T("The DWF package cannot be read or holds no page");
    case 3: return OD_T("The file cannot be opened or is not a DWF, DWFx or W2D file");
    case 4: return OD_T("No drawing to import the DWF file into");
    case 5: return OD_T("The DWF page uses a graphics resource that cannot be read");
    default: return OD_T("The DWF file cannot be imported");
  }
}

}  // namespace TD_DWF_IMPORT
