#pragma once
// The process-wide store of fonts: the three built-in SHX fonts and the cache of the fonts the
// font services made, keyed by what they were made from. It also loads a font file by its path.

#include <map>

#include "runtime/services/OdFont.h"
#include "runtime/services/OdFontDescription.h"
#include "runtime/threads/OdMutex.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdFontTable : public OdRxObject {
 public:
  // Every operation takes the table's lock, which is recursive, so the font services may hold it
  // around several calls.
  void lock() const { m_lock.lock(); }
  void unlock() const { m_lock.unlock(); }

  // The cached font (and its path) of a key, or null with the path untouched.
  OdFontPtr findFont(const OdString& key, OdString& path) const;
  bool isCached(const OdString& key) const;
  // An existing key keeps its entry.
  void addFont(const OdString& key, OdFont* font, const OdString& path);
  OdFontPtr defaultTextFont() const;
  OdFontPtr defaultGdtFont() const;
  OdFontPtr defaultShapeFont() const;
  // The default text font with the character widths of the standard "txt" font, for styles that
  // name it when it is nowhere.
  OdFontPtr defaultTxtFont() const;
  // Whether the font is one of the four above; none is made to tell (a font is one only once made).
  bool isBuiltinFont(const OdFont* font) const;
  // The built-in strokes, keyed by Unicode, of the characters beyond ASCII: in the widths of the
  // "txt" stand-in for that font, else in those of the default text font.
  OdFontPtr extraCharacterFont(const OdFont* forFont) const;
  // ".shx" paths (any case) load an SHX font, any other a TrueType font from the file.
  OdFontPtr loadFontFile(const OdString& path);
  // The SHX or big font of the file; the default text font when it is missing or unreadable.
  OdFontPtr loadShxFile(const OdString& path);
  // Through the "TT_FONT_ENGINE" service; null without it or when nothing matches. Made one at a
  // time, under a lock of their own: the cache's lookups do not wait while a face is read.
  OdFontPtr createTrueTypeFont(const OdFontDescription& description, const OdString& path);

 protected:
  OdFontTable();
  ~OdFontTable() override = default;

 private:
  struct Entry {
    OdString path;
    OdFontPtr font;
  };
  // Made on first use under the lock (most runs never need one), then kept with the table.
  OdFontPtr builtinFont(int which) const;

  mutable OdMutex m_lock;
  OdMutex m_engineLock;
  mutable OdFontPtr m_builtin[6];
  std::map<OdString, Entry> m_cache;
};

using OdFontTablePtr = OdSmartPtr<OdFontTable>;

// The table of the running root module; null outside it.
OdFontTable* fontTable();
// Made when absent, dropped with its cache and built-in fonts.
void createFontTable();
void releaseFontTable();
