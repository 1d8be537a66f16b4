#include "app/MyServices.h"

#include "platform/Registry.h"
#include "platform/UncountedMemory.h"

#include <algorithm>
#include <mutex>

#include "app/AppText.h"
#include "app/InputChecks.h"
#include "app/OdPwdCacheImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFileBuf.h"
#include "database/core/OdDbDatabase.h"

using namespace hostpath;

MyServices::MyServices() = default;

MyServices::~MyServices() = default;

// The current profile's key of the CAD registry, then its support path: every folder of the list,
// the last one too. A step that finds nothing ends the lookup with no folder.
std::vector<OdString> MyServices::profileSupportFolders() const {
  constexpr std::size_t kVersionRoom = 31;
  constexpr std::size_t kTextRoom = 1023;
  std::string key = "SOFTWARE\\Autodesk\\AutoCAD";
  std::string value;
  for (int level = 0; level < 2; ++level) {
    if (!readRegistryText(RegistryHive::kCurrentUser, key, "CurVer", value, kVersionRoom)) return {};
    key += "\\" + value;
  }
  key += "\\Profiles";
  if (!readRegistryText(RegistryHive::kCurrentUser, key, std::string(), value, kTextRoom)) return {};
  key += "\\" + value + "\\General";
  if (!readRegistryText(RegistryHive::kCurrentUser, key, "ACAD", value, kTextRoom)) return {};
  std::vector<OdString> folders;
  for (std::size_t start = 0;;) {
    const std::size_t end = value.find(';', start);
    folders.push_back(wideText(value.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return folders;
}

OdString MyServices::systemShxFontFolder() const {
  const std::string program = programFolder();
  if (program.empty()) return OdString();
  return withBackslashes(wideText(program + "shxfont"));
}

namespace {

// ",name," as the missing-font list holds it, so that one name is never found inside another.
std::string missingEntry(const OdString& bare) { return ',' + narrowText(bare) + ','; }

}  // namespace

void MyServices::CappedTexts::add(const std::string& text) {
  // A hostile drawing's distinct texts are told apart this far; past it each counts.
  constexpr std::size_t kMaxSeen = 1u << 16;
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end()) return;
  if (m_texts.size() < kMaxWarnings) {
    m_texts.push_back(text);
    return;
  }
  if (m_moreSeen.size() < kMaxSeen && !m_moreSeen.insert(std::hash<std::string>()(text)).second) return;
  ++m_more;
}

void MyServices::CappedTexts::clear() {
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_texts.clear();
  m_more = 0;
  m_moreSeen.clear();
}

void MyServices::CappedTexts::swap(CappedTexts& other) {
  const std::scoped_lock lock(m_mutex, other.m_mutex);
  m_texts.swap(other.m_texts);
  std::swap(m_more, other.m_more);
  m_moreSeen.swap(other.m_moreSeen);
}

void MyServices::setWarningsAside(SetAsideWarnings& into) {
  m_warnings.swap(into.warnings);
  into.report.clear();
  repairReport().swap(into.report);
  // The records of the referenced drawings are still named with theirs.
  repairReport().setDrawing(into.report.drawing());
}

void MyServices::restoreWarnings(SetAsideWarnings& from) {
  m_warnings.swap(from.warnings);
  repairReport().swap(from.report);
}

void MyServices::warnWithCode(const OdString& prefix, OdResult code) {
  ExHostAppServices::warnWithCode(prefix, code);
  // A warning whose words say all of it comes with no code of its own.
  m_warnings.add(code == eOk ? narrowText(prefix) : narrowText(prefix) + ": " + narrowText(errorText(code)));
}

void MyServices::noteUndrawnFile(const OdString& fileName, OdInt32 hint, const OdString& reason) {
  const char* kind = hint == 4 ? "image " : hint == 5 ? "referenced drawing " : hint == 9 ? "underlay " : "file ";
  std::string entry = kind + narrowText(fileName);
  if (!reason.isEmpty()) entry += " (" + narrowText(reason) + ")";
  m_undrawnReferences.add(entry);
}

void MyServices::noteUnreadFile(const OdString& fileName, OdInt32 hint, const OdString& foundPath,
                                const OdError& error) {
  const std::string path = odNativeFilePath(foundPath);
  std::string reason = notADrawingFileProblem(path);
  if (reason.empty()) reason = narrowText(error.fullDescription()) + newerFormatNote(path);
  noteUndrawnFile(fileName, hint, wideText(reason));
}

namespace {

// The kind of a referenced file by its search hint, as its note names it; null for the files that
// are no reference (fonts, patterns).
const char* referenceKind(OdInt32 hint) {
  return hint == 4 ? "image " : hint == 5 ? "referenced drawing " : hint == 9 ? "underlay " : nullptr;
}

}  // namespace

void MyServices::noteReferenceDrawn(const OdString& fileName, OdInt32 hint) {
  const char* kind = referenceKind(hint);
  if (!kind || (hint != 4 && hint != 9)) return;
  // As its note begins.
  std::string drawn = kind + narrowText(fileName);
  const std::lock_guard<std::mutex> lock(m_drawnLock);
  // A hostile drawing's names are kept this far: the notes are capped below it.
  if (m_drawnReferences.size() >= 4 * kMaxWarnings) return;
  m_drawnReferences.insert(std::move(drawn));
}

std::vector<std::string> MyServices::shownOf(const std::vector<std::string>& noted) const {
  if (!m_referencesByLayout) return noted;
  std::vector<std::string> shown;
  const std::lock_guard<std::mutex> lock(m_drawnLock);
  for (const std::string& text : noted) {
    const bool drawnKind = text.rfind("image ", 0) == 0 || text.rfind("underlay ", 0) == 0;
    // A note of one found but not drawn says why after the name.
    bool drawn = !drawnKind || m_drawnReferences.count(text) != 0;
    for (std::size_t at = text.find(" ("); !drawn && at != std::string::npos; at = text.find(" (", at + 1))
      drawn = m_drawnReferences.count(text.substr(0, at)) != 0;
    if (drawn) shown.push_back(text);
  }
  return shown;
}

void MyServices::noteMissingReference(const char* kind, const OdString& fileName) {
  m_missingReferences.add(kind + narrowText(fileName));
}

void MyServices::noteUnsearchedFile(const OdString& fileName, OdInt32 hint) {
  // A blank name names nothing to look for.
  bool blank = true;
  for (int i = 0; i < fileName.getLength() && blank; ++i) blank = fileName.codeUnitAt(i) == OD_T(' ');
  if (const char* kind = referenceKind(hint); kind && !blank) noteMissingReference(kind, fileName);
}

OdString MyServices::locateSupportFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint) {
  if (hint < 1 || hint > 3 || fileName.isEmpty()) return searchSupportFile(fileName, database, hint);
  std::u16string key(1, static_cast<char16_t>(hint));
  if (database) {
    const OdString drawing = database->storedNameString();
    key.append(drawing.c_str(), static_cast<std::size_t>(drawing.getLength()));
  }
  key.push_back(u'\0');
  key.append(fileName.c_str(), static_cast<std::size_t>(fileName.getLength()));
  {
    const std::lock_guard<std::mutex> lock(m_fontSearchesLock);
    if (const auto it = m_fontSearches.find(key); it != m_fontSearches.end())
      return OdString(it->second.data(), static_cast<int>(it->second.size()));
  }
  const OdString found = searchSupportFile(fileName, database, hint);
  const std::lock_guard<std::mutex> lock(m_fontSearchesLock);
  m_fontSearches.emplace(std::move(key), std::u16string(found.c_str(), static_cast<std::size_t>(found.getLength())));
  return found;
}

OdString MyServices::searchSupportFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint) {
  OdString found = ExHostAppServices::locateFile(fileName, database, hint);
  if (!found.isEmpty()) return found;
  // The files a drawing refers to (pictures, other drawings, underlays): the log names each one
  // not found, since the drawing draws only a frame or a name in their place.
  const char* kind = referenceKind(hint);
  if (kind && !fileName.isEmpty()) {
    noteMissingReference(kind, fileName);
    return found;
  }
  if (hint != 1 && hint != 2 && hint != 3 && hint != 6 && hint != 8) return found;
  if (fileName.isEmpty() || fileName.indexOfChar(OdChar(0)) >= 0) return OdString();

  const OdString given = withBackslashes(fileName);
  const OdString extension = upperExtension4(given);
  bool shx = extension.compareWith(OD_T(".SHX")) == 0;
  // Only the bare name is looked for in the folders: a name from a drawing with folder parts (a
  // "..", or a path of its own) never leads the search outside them.
  OdString name = bareName(given);
  if (name.isEmpty() || name.compareWith(OD_T("..")) == 0) return OdString();
  // A shape file or big font named without an extension ("chineset") is an SHX file, named as one
  // when it is missing; other kinds without one may be a TrueType typeface.
  if (!shx && extension.compareWith(OD_T(".PAT")) != 0 && extension.compareWith(OD_T(".TTF")) != 0 &&
      extension.compareWith(OD_T(".TTC")) != 0) {
    shx = hint == 2 && name.indexOfChar(OdChar('.')) < 0;
    name += OD_T(".shx");
  }

  // A font this drawing already lacks is not looked for again: texts ask for their style's fonts
  // each time they are drawn.
  if (shx && ("," + m_missingFonts).find(missingEntry(name)) != std::string::npos) return OdString();

  auto inFolder = [&name](OdString folder) {
    folder = withBackslashes(folder);
    folder.stripTrailingSpaces();
    if (folder.isEmpty()) return OdString();
    if (folder.codeUnitAt(folder.getLength() - 1) != OD_T('\\')) folder += OD_T('\\');
    return folder + name;
  };
  OdString lastTried;
  for (const OdString& folder : m_shxFontFolders) {
    const OdString candidate = inFolder(folder);
    if (candidate.isEmpty()) continue;
    lastTried = candidate;
    if (fileExists(candidate)) return candidate;
  }
  if (extension.compareWith(OD_T(".TTF")) == 0 && !lastTried.isEmpty()) {
    const OdString collection = lastTried.leading(lastTried.getLength() - 4) + OD_T(".TTC");
    if (fileExists(collection)) return collection;
  }
  for (const OdString& folder : profileSupportFolders()) {
    const OdString candidate = inFolder(folder);
    if (!candidate.isEmpty() && fileExists(candidate)) return candidate;
  }
  const OdString shxFolder = systemShxFontFolder();
  if (!shxFolder.isEmpty()) {
    const OdString candidate = inFolder(shxFolder);
    if (fileExists(candidate)) return candidate;
  }
  if (shx) {
    // Each font once in a drawing's line, however many of its styles name it.
    const std::string entry = missingEntry(name);
    if (("," + m_missingFonts).find(entry) == std::string::npos) m_missingFonts += entry.substr(1);
  }
  return OdString();
}

namespace {

struct InstalledPrompt {
  std::mutex lock;
  MyServices::PasswordPrompt prompt;
  std::thread::id thread;
};

InstalledPrompt& installedPrompt() {
  static InstalledPrompt installed;
  return installed;
}

}  // namespace

void MyServices::setPasswordPrompt(PasswordPrompt prompt) {
  InstalledPrompt& installed = installedPrompt();
  const std::lock_guard<std::mutex> guard(installed.lock);
  installed.prompt = std::move(prompt);
  installed.thread = std::this_thread::get_id();
}

bool MyServices::askDrawingPassword(const OdString& drawingName, bool, OdString& password) {
  PasswordPrompt prompt;
  {
    InstalledPrompt& installed = installedPrompt();
    const std::lock_guard<std::mutex> guard(installed.lock);
    if (installed.prompt && installed.thread != std::this_thread::get_id()) throw PromptOnOtherThread();
    prompt = installed.prompt;
  }
  if (!prompt) {
    m_passwordNotAsked = true;
    return false;
  }
  const bool wrongBefore = !m_lastAskedDrawing.isEmpty() && m_lastAskedDrawing.compareWith(drawingName) == 0;
  m_lastAskedDrawing = drawingName;
  OdString typed;
  PromptAnswer answer;
  {
    // The dialog is the host's (its module, the window system): no drawing's memory.
    const UncountedMemory host;
    answer = prompt(drawingName, wrongBefore, typed);
  }
  if (answer != PromptAnswer::kGiven) {
    m_passwordNotAsked = answer == PromptAnswer::kCannotAsk;
    m_cancelledAfterWrong = answer == PromptAnswer::kCancelled && wrongBefore;
    wipeSecretText(typed);
    return false;
  }
  password = typed;
  wipeSecretText(typed);
  return true;
}

void MyServices::startDrawingPasswords() {
  m_lastAskedDrawing = OdString();
  m_passwordNotAsked = false;
  m_cancelledAfterWrong = false;
}

void MyServices::forgetPasswords() {
  forgetKnownPasswords();
  startDrawingPasswords();
}
