/*
 * Supplies the validator with device data from a built-in table and with style sheet names from a
 * folder scan. Initialising the module attaches one shared extension object to the validator
 * class, which must already be registered; uninitialising detaches it and gives back the reference
 * on the database module. Folder scans go through appendMatchingFiles, which turns the pattern
 * into UTF-8 for the POSIX directory calls and turns the names found back into wide strings.
 */
#include "layouts/OdDbPlotSettingsValidatorModule.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "database/core/OdDbDatabaseModule.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "layouts/OdDbPlotSettingsValidatorTables.h"
#include "platform/PathLookup.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/strings/OdString.h"

namespace {

const OdChar kPdfDevice[] = OD_T("DWG To PDF.pc3");

// Built on the first call and the same object afterwards, so initialising the module again
// attaches the same instance.
OdPlotSettingsValidatorPEImpl& extensionObject() {
  // Never freed: it may still be attached when the process ends.
  static OdPlotSettingsValidatorPEImpl* const object = new OdPlotSettingsValidatorPEImpl();
  return *object;
}

std::string utf8Of(const OdString& s) {
  std::vector<char> out;
  if (s.isEmpty()) return std::string();
  wideToUtf8(s.c_str(), s.getLength(), out);
  while (!out.empty() && out.back() == 0) out.pop_back();  // the converter may end with a zero
  return std::string(out.begin(), out.end());
}

OdString wideOf(const std::string& s) {
  std::vector<OdChar> out;
  if (s.empty()) return OdString();
  utf8ToWide(s.data(), int(s.size()), out);
  while (!out.empty() && out.back() == 0) out.pop_back();
  return OdString(out.data(), int(out.size()));
}

// "*" and "?" over code units, letters compared in upper case.
bool wildcardMatches(const OdString& mask, const OdString& name) {
  OdString m = mask, n = name;
  m.toUpperInPlace();
  n.toUpperInPlace();
  const OdChar* p = m.c_str();
  const OdChar* s = n.c_str();
  const OdChar* star = nullptr;
  const OdChar* resume = nullptr;
  // On a mismatch the latest star takes one more unit and matching restarts behind it; earlier
  // stars need no second try. With "*.CTB" against "A.B.CTB" the first dot matches, B then differs
  // from C, and the star grows until it covers "A.B".
  while (*s) {
    // The star is excluded here so that it stays a wildcard even when the name holds a star at the
    // same place.
    if (*p == u'?' || (*p != u'*' && *p == *s)) {
      ++p;
      ++s;
    } else if (*p == u'*') {
      star = p++;
      resume = s;
    } else if (star) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == u'*') ++p;
  // The name is used up, so it matches only if nothing but stars was left of the mask.
  return *p == 0;
}

}  // namespace

void appendMatchingFiles(const OdString& pattern, OdArray<OdString>& names) {
  // listStyleSheetFiles joins folder and mask with a backslash, so the split at the last '/'
  // depends on this conversion: "/styles\*.ctb" has to become folder "/styles" and mask "*.ctb".
  const std::string native = nativePathSeparators(utf8Of(pattern));
  const std::size_t slash = native.rfind('/');
  // A slash at position 0 would leave an empty folder name, so the root is spelled out; without a
  // slash the current directory is searched.
  const std::string folder =
      slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : native.substr(0, slash));
  const OdString mask = wideOf(slash == std::string::npos ? native : native.substr(slash + 1));
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!wildcardMatches(mask, wideOf(name))) continue;
    struct stat st {};
    const std::string full = (folder == "/" ? std::string() : folder) + "/" + name;
    // stat follows symbolic links: a link to a file is listed, while a link to a directory or to
    // nothing is skipped.
    if (::stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    found.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order. Only this call's names are sorted, so entries already in the
  // caller's array keep their places and the .ctb group stays ahead of the .stb group.
  std::sort(found.begin(), found.end());
  for (const std::string& name : found) names.append(wideOf(name));
}

OdResult OdPlotSettingsValidatorPEImpl::listDeviceNames(OdArray<OdString>& names) {
  names.append(OdString(kPdfDevice));
  return eOk;
}

OdResult OdPlotSettingsValidatorPEImpl::listDeviceMedia(const OdString& deviceName, OdArray<OdPlotMediaEntry>& media,
                                                        bool) {
  if (deviceName.compareIgnoringCase(kPdfDevice) != 0) return eInvalidInput;
  for (const OdPlotMediaEntry& e : pdfMediaTable()) media.append(e);
  return eOk;
}

OdResult OdPlotSettingsValidatorPEImpl::defaultMediaName(const OdString& deviceName, OdString& mediaName) {
  // Cleared before the device is checked, so a failed call leaves an empty name and not the
  // caller's old one.
  mediaName.clearText();
  if (deviceName.compareIgnoringCase(kPdfDevice) != 0) return eInvalidInput;
  // Must stay equal to a local name in pdfMediaTable, with blanks where the canonical name has
  // underscores.
  mediaName = OdString(OD_T("ANSI A (11.00 x 8.50 Inches)"));
  return eOk;
}

OdResult OdPlotSettingsValidatorPEImpl::fillMediaMargins(const OdString&, OdPlotMediaEntry& entry) {
  const double none = -std::numeric_limits<double>::infinity();
  entry.leftMargin = entry.topMargin = entry.rightMargin = entry.bottomMargin = none;
  return eInvalidInput;
}

OdResult OdPlotSettingsValidatorPEImpl::listStyleSheetFiles(OdArray<OdString>& names) {
  const char* value = std::getenv("DDPLOTSTYLEPATHS");
  // Without a folder there is nothing to search (an empty folder would make the pattern the root).
  if (!value || !*value) return eOk;
  const OdString folder = wideOf(value);
  for (const OdChar* mask : {OD_T("\\*.ctb"), OD_T("\\*.stb")}) {
    OdString pattern = folder;
    pattern += mask;
    appendMatchingFiles(pattern, names);
  }
  return eOk;
}

void OdPlotSettingsValidatorModule::initializeModule() {
  OdRxClass* cls = OdDbPlotSettingsValidator::desc();
  // Tested before anything is changed, so a throw leaves no reference or extension to undo.
  if (!cls || !OdDbPlotSettingsValidatorPE::desc()) throw OdError(eNotInitializedYet);
  m_owner = currentDatabaseModule();
  if (m_owner) m_owner->addReference();
  // The replaced extension is released as the returned pointer goes.
  cls->addExtension(OdDbPlotSettingsValidatorPE::desc(), &extensionObject());
}

void OdPlotSettingsValidatorModule::uninitializeModule() {
  OdRxClass* cls = OdDbPlotSettingsValidator::desc();
  // Detached before the owner is released, because that reference is what holds the module with
  // the validator class.
  if (cls && OdDbPlotSettingsValidatorPE::desc()) cls->removeExtension(OdDbPlotSettingsValidatorPE::desc());
  if (m_owner) m_owner->releaseReference();
  m_owner = nullptr;
}

OdRxModule* createPlotSettingsValidatorModule(const OdString& requestedName) {
  return OdRxStaticModule<OdPlotSettingsValidatorModule>::createModule(requestedName);
}
