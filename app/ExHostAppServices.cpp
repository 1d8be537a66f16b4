#include "app/ExHostAppServices.h"

#include "platform/UncountedMemory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/AppText.h"
#include "app/OdHatchPatternManager.h"
#include "app/OdPwdCache.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "app/OdEngineModules.h"
#include "compat/clipper/OdGpcClipper.h"
#include "platform/PathLookup.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/streams/OdFileBuf.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"

namespace hostpath {

OdString withBackslashes(const OdString& name) {
  OdString copy = name;
  copy.substituteChar(OD_T('/'), OD_T('\\'));
  return copy;
}

OdString bareName(const OdString& name) {
  const int slash = name.lastIndexOfChar(OD_T('\\'));
  return slash < 0 ? name : name.substringFrom(slash + 1);
}

OdString folderOf(const OdString& fileName) {
  const int slash = fileName.lastIndexOfChar(OD_T('\\'));
  return slash < 0 ? OdString() : fileName.leading(slash + 1);
}

OdString collapseDots(const OdString& path) {
  // Split on "\", drop "." segments, let ".." take back the segment before it.
  std::vector<OdString> parts;
  int start = 0;
  const int length = path.getLength();
  for (int n = 0; n <= length; ++n) {
    if (n < length && path.codeUnitAt(n) != OD_T('\\')) continue;
    parts.push_back(path.substring(start, n - start));
    start = n + 1;
  }
  std::vector<OdString> kept;
  for (std::size_t n = 0; n < parts.size(); ++n) {
    const OdString& part = parts[n];
    const bool inner = n > 0 && n + 1 < parts.size();  // a segment between two separators
    if (inner && part.compareWith(OD_T(".")) == 0) continue;
    if (inner && part.compareWith(OD_T("..")) == 0 && !kept.empty() && !kept.back().isEmpty() &&
        kept.back().compareWith(OD_T("..")) != 0 && kept.size() > 0) {
      kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  OdString joined;
  for (std::size_t n = 0; n < kept.size(); ++n) {
    if (n) joined += OD_T('\\');
    joined += kept[n];
  }
  return joined;
}

OdString upperExtension4(const OdString& name) {
  OdString tail = name.getLength() < 4 ? name : name.trailing(4);
  tail.toUpperInPlace();
  return tail;
}

}  // namespace hostpath

namespace {

using namespace hostpath;

bool isOneOf(const OdString& text, std::initializer_list<const OdChar*> choices) {
  for (const OdChar* choice : choices)
    if (text.compareWith(choice) == 0) return true;
  return false;
}

OdString fromUtf8(const char* text) {
  if (!text || !*text) return OdString();
  std::vector<OdChar> wide;
  int length = 0;
  while (text[length]) ++length;
  utf8ToWide(text, length, wide);
  while (!wide.empty() && wide.back() == 0) wide.pop_back();
  return OdString(wide.data(), int(wide.size()));
}

OdString joined(const OdString& folder, const OdString& name) {
  OdString path = folder;
  if (!path.isEmpty() && path.codeUnitAt(path.getLength() - 1) != OD_T('\\')) path += OD_T('\\');
  path += name;
  return path;
}

OdRxModulePtr& keptModule() {
  static OdRxModulePtr module;
  return module;
}

}  // namespace

ExHostAppServices::ExHostAppServices() {
  setFONTALT(OdString(OD_T("simplex.shx")));
  // Other programs' DXF files may keep a stale first point in a justified text: the converter draws
  // such texts at their alignment point, where the drawing program puts them.
  setDxfTextAdjustAlignment(true);
}

ExHostAppServices::~ExHostAppServices() = default;

bool ExHostAppServices::fileExists(const OdString& path) const {
  return path.indexOfChar(OdChar(0)) < 0 && isFileReadable(path);
}

std::vector<OdString> ExHostAppServices::systemFontFolders() const {
  std::vector<OdString> folders;
  const OdString home = fromUtf8(std::getenv("HOME"));
  const OdString dataHome = fromUtf8(std::getenv("XDG_DATA_HOME"));
  if (!dataHome.isEmpty()) folders.push_back(withBackslashes(dataHome + OD_T("/fonts")));
  if (!home.isEmpty()) {
    if (dataHome.isEmpty()) folders.push_back(withBackslashes(home + OD_T("/.local/share/fonts")));
    folders.push_back(withBackslashes(home + OD_T("/.fonts")));
  }
  folders.push_back(withBackslashes(OdString(OD_T("/usr/local/share/fonts"))));
  folders.push_back(withBackslashes(OdString(OD_T("/usr/share/fonts"))));
  return folders;
}

std::vector<OdString> ExHostAppServices::acadFolders() {
  std::vector<OdString> folders;
  const OdString value = withBackslashes(fromUtf8(std::getenv("ACAD")));
  int start = 0;
  const int length = value.getLength();
  for (int n = 0; n <= length; ++n) {
    if (n < length && value.codeUnitAt(n) != OD_T(';')) continue;
    // An empty entry names no folder (it would otherwise send the search to the root folder).
    if (n > start) folders.push_back(value.substring(start, n - start));
    start = n + 1;
  }
  return folders;
}

namespace {

// A relative name without ".." segments: it names nothing outside the folder it is joined to.
bool staysInsideFolder(const OdString& name) {
  if (name.isEmpty() || name.codeUnitAt(0) == OD_T('\\')) return false;
  int start = 0;
  for (int i = 0; i <= name.getLength(); ++i) {
    if (i < name.getLength() && name.codeUnitAt(i) != OD_T('\\')) continue;
    if (i - start == 2 && name.codeUnitAt(start) == OD_T('.') && name.codeUnitAt(start + 1) == OD_T('.')) return false;
    start = i + 1;
  }
  return true;
}

}  // namespace

void ExHostAppServices::setReferenceRoot(const std::string& folder) {
  m_referenceRoot = folder.empty() ? std::string() : realPathOf(folder);
}

bool ExHostAppServices::liesInsideRoot(const OdString& candidate, const OdString& drawingFolder) const {
  const std::string root =
      !m_referenceRoot.empty()
          ? m_referenceRoot
          : realPathOf(drawingFolder.isEmpty() ? std::string(".") : odNativeFilePath(drawingFolder));
  // A whole path is not even looked at unless it names a place inside, as written.
  if (candidate.codeUnitAt(0) == OD_T('\\')) {
    const std::u16string units(candidate.c_str(), static_cast<std::size_t>(candidate.getLength()));
    const std::string written =
        std::filesystem::path(nativePathSeparators(encodeFileName(units))).lexically_normal().string();
    if (!isPathInsideFolder(written, root)) return false;
  }
  // Links resolved: a link beside the drawing that leads elsewhere is not followed.
  return isPathInsideFolder(realPathOf(odNativeFilePath(candidate)), root);
}

OdString ExHostAppServices::locateNearDrawing(const OdString& name, const OdString& bare, const OdString& drawingFolder,
                                              OdInt32 kind) const {
  // A picture's or a text's name leads no further than the drawing's folder; a drawing's or an
  // underlay's no further than the reference root.
  const bool below = kind == 0 || kind == 4;
  const OdString nearName = below && !staysInsideFolder(name) ? OdString() : collapseDots(drawingFolder + name);
  const OdString nearBare = drawingFolder + bare;
  const OdString candidates[] = {nearName, kind == 5 ? nearName + OD_T(".dwg") : OdString(), nearBare,
                                 kind == 5 ? nearBare + OD_T(".dwg") : OdString()};
  for (const OdString& candidate : candidates)
    if (!candidate.isEmpty() && fileExists(candidate) && liesInsideRoot(candidate, drawingFolder)) return candidate;
  return OdString();
}

OdString ExHostAppServices::locateFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint) {
  if (fileName.isEmpty() || fileName.indexOfChar(OdChar(0)) >= 0) return OdString();
  OdInt32 kind = hint;
  // 1, 2: the name with "\" separators, and an extension by kind when it has none.
  OdString name = withBackslashes(fileName);
  const int length = name.getLength();
  if (length < 4 || name.codeUnitAt(length - 4) != OD_T('.')) {
    if (kind == 3)
      name += OD_T(".ttf");
    else if (kind == 2)
      name += OD_T(".shx");
  }
  OdString bare = bareName(name);
  // A drawing named without a folder lies in the current folder, which the user named with it.
  const OdString storedName = database ? withBackslashes(database->storedNameString()) : OdString();
  const bool besideDrawing = !storedName.isEmpty();
  const OdString drawingFolder = folderOf(storedName);

  // 3, 4: as given, then the bare name, both relative to the current folder. The files a drawing
  // names (fonts, patterns, pictures, drawings, underlays, texts) are found beside the drawing or in
  // the searched folders only: the picture must not depend on where the job started, and a name
  // must not lead out of the folders. A whole path counts when it leads inside the drawing's folder.
  // TrueType files (kind 3) are asked for with the whole paths the installed fonts give
  // (trueTypeFontFile), applications and font maps by the host; a kind 0 file without a drawing is
  // the host's.
  const bool fromDrawing = kind != 3 && kind != 7 && kind != 8 && !(kind == 0 && !database);
  if (!fromDrawing) {
    if (fileExists(name)) return name;
    if (bare.isEmpty()) return OdString();
    if (fileExists(bare)) return bare;
  } else {
    if (bare.isEmpty()) return OdString();
    if (besideDrawing && name.codeUnitAt(0) == OD_T('\\') && liesInsideRoot(name, drawingFolder) && fileExists(name))
      return name;
  }

  // 5: drawings and the files drawings refer to, beside the drawing.
  if (kind == 0 || kind == 4 || kind == 5 || (kind >= 9 && kind <= 11)) {
    if (!besideDrawing) return OdString();
    return locateNearDrawing(name, bare, drawingFolder, kind);
  }

  // 6: fonts, shapes, TrueType fonts and hatch patterns.
  if (kind == 1 || kind == 2 || kind == 3 || kind == 6) {
    const OdString extension = upperExtension4(bare);
    if (!isOneOf(extension, {OD_T(".SHX"), OD_T(".PAT")})) {
      if (isOneOf(extension, {OD_T(".TTF"), OD_T(".TTC"), OD_T(".OTF")}))
        kind = 3;
      else
        bare += OD_T(".shx");
    }
    for (const OdString& folder : acadFolders()) {
      const OdString candidate = joined(folder, bare);
      if (fileExists(candidate)) return candidate;
    }
    if (kind != 3 && besideDrawing) {
      const OdString candidate = drawingFolder + bare;
      if (fileExists(candidate) && liesInsideRoot(candidate, drawingFolder)) return candidate;
    }
  }

  // 7: the system's font folders in place of the Windows fonts folder.
  if (kind == 1 || kind == 3) {
    OdString fontName = bare;
    if (!isOneOf(upperExtension4(fontName), {OD_T(".TTF"), OD_T(".TTC"), OD_T(".OTF")})) fontName += OD_T(".ttf");
    for (const OdString& folder : systemFontFolders()) {
      const OdString candidate = joined(folder, fontName);
      if (fileExists(candidate)) return candidate;
    }
  }
  return OdString();
}

OdRxObjectPtr ExHostAppServices::readDrawingFile(const OdString& path, bool convert, bool partial, OdInt32 shareMode,
                                                 const OdString& password) {
  OdSmartPtr<OdStreamBuf> stream =
      currentSystemServices()->createFileStream(path, kOdGenericRead, static_cast<OdUInt32>(shareMode), 3);
  return OdRxObjectPtr(readDrawingStream(stream.get(), convert, partial, password));
}

OdDbDatabasePtr ExHostAppServices::readDrawingStream(OdStreamBuf* stream, bool, bool partial,
                                                     const OdString& password) {
  OdDbDatabasePtr database = newDatabase(false, 0);
  // An error of the reader passes on; the new database goes with the unwinding.
  database->readDrawingStream(stream, partial, nullptr, password);
  return database;
}

OdDbDatabasePtr ExHostAppServices::recoverDrawing(OdStreamBuf* stream, OdDbAuditInfo* auditInfo,
                                                  const OdString& password) {
  OdDbDatabasePtr database = newDatabase(false, 0);
  OdDbAuditInfo plain;
  OdDbAuditInfo* used = auditInfo ? auditInfo : &plain;
  used->assignFixMode(true);
  database->readDrawingStream(stream, false, used, password);
  return database;
}

OdRxObjectPtr ExHostAppServices::knownPasswordCache() {
  m_passwordCacheLock.lock();
  try {
    if (m_passwordCache.isNull()) m_passwordCache = OdRxObjectPtr(OdPwdCache::createObject());
  } catch (...) {
    m_passwordCacheLock.unlock();
    throw;
  }
  OdRxObjectPtr cache = m_passwordCache;
  m_passwordCacheLock.unlock();
  return cache;
}

void ExHostAppServices::sharePasswordCache(ExHostAppServices& other) {
  OdRxObjectPtr cache = other.knownPasswordCache();
  m_passwordCacheLock.lock();
  m_passwordCache = cache;
  m_passwordCacheLock.unlock();
}

void ExHostAppServices::forgetKnownPasswords() {
  m_passwordCacheLock.lock();
  OdRxObjectPtr cache = m_passwordCache;
  m_passwordCache = nullptr;
  m_passwordCacheLock.unlock();
}

OdRxObjectPtr ExHostAppServices::lazyObjectA() {
  const bool fresh = m_patternManager.isNull();
  OdRxObjectPtr made = OdDbHostAppServices::lazyObjectA();
  if (fresh) {
    OdHatchPatternManagerPtr manager = OdHatchPatternManagerPtr(made.get());
    manager->attachServices(this);
  }
  return made;
}

void ExHostAppServices::showMeterLine(const OdString& line, double percent) {
  if (m_meterDisplay) m_meterDisplay(narrowText(line), percent);
}

// A meter line is formatted only for a display, and one that cannot be shown is dropped: the meter
// ends while a failed load is taken apart (out of memory, say), where nothing may throw. The line
// and what the display does with it are the host's: the drawing's memory limit does not count them
// (the window system cannot take a failed allocation), and a drawing fits under a limit with a
// display as without.
void ExHostAppServices::meterBegin(const OdString& text) {
  if (m_meterMuted || !m_meterDisplay) return;
  const UncountedMemory host;
  try {
    OdString line;
    line.printFormatted(OD_T("%ls------- Started %ls"), m_meterPrefix.c_str(), text.c_str());
    showMeterLine(line, -1.0);
  } catch (...) {
  }
}

void ExHostAppServices::meterEnd() {
  if (m_meterMuted || !m_meterDisplay) return;
  const UncountedMemory host;
  try {
    OdString line;
    line.printFormatted(OD_T("%ls------- Stopped"), m_meterPrefix.c_str());
    showMeterLine(line, -1.0);
  } catch (...) {
  }
}

void ExHostAppServices::meterAdvance() {
  ++m_meterCount;
  // Without a limit there is no percentage to show.
  if (m_meterMuted || !m_meterDisplay || m_meterLimit <= 0) return;
  const double percent = 100.0 * m_meterCount / m_meterLimit;
  const double printed = 100.0 * m_meterPrinted / m_meterLimit;
  if (percent - printed <= 0.7) return;
  m_meterPrinted = m_meterCount;
  const UncountedMemory host;
  try {
    OdString line;
    line.printFormatted(OD_T("%lsProgress: %2.2lf%%"), m_meterPrefix.c_str(), percent);
    showMeterLine(line, percent);
  } catch (...) {
  }
}

void ExHostAppServices::meterLimit(int limit) {
  m_meterLimit = limit;
  m_meterCount = 0;
  m_meterPrinted = 0;
  if (m_meterMuted || !m_meterDisplay) return;
  const UncountedMemory host;
  try {
    OdString line;
    line.printFormatted(OD_T("%lsMeter Limit: %d"), m_meterPrefix.c_str(), limit);
    showMeterLine(line, limit > 0 ? 0.0 : -1.0);
  } catch (...) {
  }
}

void printMessageText(const OdString& text) {
  const std::string bytes = narrowText(text);
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

void startEngine(OdRxSystemServices* services) {
  // The converter draws, so its views clip polygons.
  odGpcInstallClipper();
  if (!staticModuleTable()) registerStaticModuleTable(engineStaticModules());
  startObjectRuntime(services);
  const OdString name(OD_T("TD_Db.dll"));
  OdRxDynamicLinker* linker = dynamicLinker();
  OdRxModulePtr module = linker->moduleByName(name);
  if (module.isNull()) {
    linker->registerModule(createEngineModule(name), false);
    module = linker->moduleByName(name);
  }
  keptModule() = module;
  // Drawings name the older surface bodies' class without naming this module: it is there
  // before any drawing loads.
  linker->loadApplication(OdString(OD_T("AutoSurfServices")), true);
}

void stopEngine() {
  keptModule() = nullptr;
  stopObjectRuntime();
}

OdRxSystemServices* currentSystemServices() { return systemServices(); }

OdRxModulePtr engineDatabaseModule() { return keptModule(); }
