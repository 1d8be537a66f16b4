/*
 * Keeps one table of fonts for the process: it makes the built-in fonts on first need, remembers
 * others under a caller's key, and loads SHX or TrueType files by path. fontTable answers null
 * until createFontTable has run and again after releaseFontTable. Loading a file does not fill the
 * cache; the caller stores the result with addFont. The cache and the built-in fonts share one
 * lock, while TrueType fonts are made under another.
 */
#include "text/services/OdFontTable.h"
#include "platform/ProgramMemory.h"

#include <mutex>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"
#include "text/services/OdBuiltinFonts.h"
#include "text/ttf/OdTrueTypeFont.h"

namespace {

OdFontTablePtr g_fontTable;

// Four characters are needed before the tail can be taken. Only the copy is upper-cased, so
// "plan.Shx" matches and the path stays as given.
bool hasShxExtension(const OdString& path) {
  const int n = path.getLength();
  if (n < 4) return false;
  OdString tail(path.c_str() + n - 4);
  tail.toUpperInPlace();
  return tail.compareWith(OD_T(".SHX")) == 0;
}

}  // namespace

OdFontTable* fontTable() { return g_fontTable.get(); }

void createFontTable() {
  if (g_fontTable.isNull()) g_fontTable = OdRxObjectImpl<OdFontTable>::createObject();
}

void releaseFontTable() { g_fontTable = nullptr; }

OdFontTable::OdFontTable() = default;

// The index picks both the slot and the kind, so the order of kKinds must agree with the numbers
// the callers pass: 0 to 3 for the defaults, 4 and 5 for the extra characters. The lock stays held
// while a font is made, so two threads asking at once get the same one.
OdFontPtr OdFontTable::builtinFont(int which) const {
  static constexpr OdBuiltinFont kKinds[] = {OdBuiltinFont::kText, OdBuiltinFont::kGdt,       OdBuiltinFont::kShape,
                                             OdBuiltinFont::kTxt,  OdBuiltinFont::kTextExtra, OdBuiltinFont::kTxtExtra};
  std::lock_guard<OdMutex> guard(m_lock);
  OdFontPtr& font = m_builtin[which];
  if (font.isNull()) {
    // Fonts serve every drawing after the one that first needed them: no drawing's memory.
    const ProgramMemory program;
    font = OdFontPtr(makeBuiltinFont(kKinds[which]));
  }
  return font;
}

OdFontPtr OdFontTable::findFont(const OdString& key, OdString& path) const {
  std::lock_guard<OdMutex> guard(m_lock);
  auto it = m_cache.find(key);
  if (it == m_cache.end()) return OdFontPtr();
  path = it->second.path;
  return it->second.font;
}

bool OdFontTable::isCached(const OdString& key) const {
  std::lock_guard<OdMutex> guard(m_lock);
  return m_cache.count(key) != 0;
}

void OdFontTable::addFont(const OdString& key, OdFont* font, const OdString& path) {
  std::lock_guard<OdMutex> guard(m_lock);
  m_cache.try_emplace(key, Entry{path, OdFontPtr(font)});
}

OdFontPtr OdFontTable::defaultTextFont() const { return builtinFont(0); }

OdFontPtr OdFontTable::defaultGdtFont() const { return builtinFont(1); }

OdFontPtr OdFontTable::defaultShapeFont() const { return builtinFont(2); }

OdFontPtr OdFontTable::defaultTxtFont() const { return builtinFont(3); }

bool OdFontTable::isBuiltinFont(const OdFont* font) const {
  // A slot not yet filled is null too, so a null font would otherwise match it.
  if (!font) return false;
  std::lock_guard<OdMutex> guard(m_lock);
  for (int which = 0; which < 4; ++which)
    if (font == m_builtin[which].get()) return true;
  return false;
}

OdFontPtr OdFontTable::extraCharacterFont(const OdFont* forFont) const {
  const bool txt = forFont && forFont == m_builtin[3].get();
  return builtinFont(txt ? 5 : 4);
}

OdFontPtr OdFontTable::loadFontFile(const OdString& path) {
  if (hasShxExtension(path)) return loadShxFile(path);
  // The description is empty, so the font's opening has to learn the family from the file.
  return createTrueTypeFont(OdFontDescription(), path);
}

// Without the table's lock: a file is read into a font of its own, and drawings converted side by
// side read theirs at once.
OdFontPtr OdFontTable::loadShxFile(const OdString& path) {
  const ProgramMemory program;
  OdFontPtr font;
  try {
    OdRxSystemServices* services = systemServices();
    if (services && services->isFileAccessible(path, kOdGenericRead)) {
      OdStreamBufPtr stream = services->createFileStream(path, kOdGenericRead, 0x40, 3);
      // A bad file fails on its own: the default text font draws in its place.
      if (!stream.isNull()) {
        OdFontPtr made = loadShxFontFromStream(stream.get());
        if (!made.isNull()) font = made;
      }
    }
  } catch (const OdError&) {
    font = OdFontPtr();
  }
  // Missing services, an inaccessible file, a null stream and a caught error all arrive here with
  // a null font.
  return font.isNull() ? defaultTextFont() : font;
}

OdFontPtr OdFontTable::createTrueTypeFont(const OdFontDescription& description, const OdString& path) {
  const ProgramMemory program;
  std::lock_guard<OdMutex> guard(m_engineLock);
  const OdFontDescription copy = description;
  OdRxObjectPtr service = systemRegistry()->itemByKey(OdString(OD_T("TT_FONT_ENGINE")));
  if (service.isNull()) return OdFontPtr();
  OdSmartPtr<OdTrueTypeEngineWin> engine = OdSmartPtr<OdTrueTypeEngineWin>::cast(service);
  // A missing service gives a null font above, but a service of another class is an error.
  if (engine.isNull()) throw OdError_NotThatKindOfClass(service->classDescriptor(), OdTrueTypeEngine::desc());
  return engine->createFont(path, copy);
}
