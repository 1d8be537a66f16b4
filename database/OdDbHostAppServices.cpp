/*
 * Default answers of the host program, for a host that overrides nothing. Message texts come from
 * the fixed result table, settings from the members, and most other services answer null or do
 * nothing.
 */
#include "database/OdDbHostAppServices.h"

#include "runtime/OdStreamBuf.h"
#include "runtime/OdRxSystemServices.h"
#include "runtime/RxInit.h"

OdString OdDbHostAppServices::formatCodeMessageArgs(OdResult code, const FormatArg* args, std::size_t count) {
  OdString text;
  // The text is fetched through the virtual errorText, so a host that overrides only that also
  // changes the formatted messages.
  text.printFormattedArgs(errorText(code).c_str(), args, count);
  return text;
}

OdString OdDbHostAppServices::errorText(OdResult code) {
  // Both ends are checked before indexing; code -1 gives "Unknown message (code: -1)".
  if (code >= 0 && code < kResultMessageCount) return OdString(resultMessageTable[code]);
  OdString text;
  text.printFormatted(OD_T("Unknown message (code: %d)"), int(code));
  return text;
}

void OdDbHostAppServices::warnObject(const OdString&) {}

void OdDbHostAppServices::warnCodeWithObjectPlain(OdResult, const OdDbObjectId&) {}

bool OdDbHostAppServices::saveRoundTrip() const { return m_saveRoundTrip; }

bool OdDbHostAppServices::recomputeDimBlocksRequired() const { return m_recomputeDimBlocks; }

OdString OdDbHostAppServices::fontAlt() const { return m_fontAlt; }

OdSmartPtr<OdStreamBuf> OdDbHostAppServices::newUndoStream() { return OdSmartPtr<OdStreamBuf>(); }

OdRxObjectPtr OdDbHostAppServices::pageController() const { return OdRxObjectPtr(); }

OdString OdDbHostAppServices::locateFile(const OdString& fileName, OdDbDatabase*, OdInt32 hint) {
  if (fileName.isEmpty()) return OdString();
  OdString path = fileName;
  if (hint == 5) {
    const int dot = path.lastIndexOfChar(OD_T('.'));
    const int slash = path.lastIndexOfChar(OD_T('/')) > path.lastIndexOfChar(OD_T('\\'))
                          ? path.lastIndexOfChar(OD_T('/'))
                          : path.lastIndexOfChar(OD_T('\\'));
    // A dot counts as an extension only after the last separator: "plans/v1.2/site" has its dot at
    // 8 and its slash at 10, so it becomes "plans/v1.2/site.dwg", while "site.dxf" stays.
    if (dot <= slash) path += OD_T(".dwg");
  }
  OdRxSystemServices* services = systemServices();
  if (services && services->isFileAccessible(path, 0x80000000u)) return path;
  return OdString();
}

OdRxObjectPtr OdDbHostAppServices::readDrawingFile(const OdString&, bool, bool, OdInt32, const OdString&) {
  return OdRxObjectPtr();
}
