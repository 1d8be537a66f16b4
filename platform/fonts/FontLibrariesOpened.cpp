// The font libraries opened on first use, for the programs that link shared libraries.
#include "platform/fonts/FontLibraries.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// Resolves every entry point or none: a library missing one is treated as absent.
class Resolver {
 public:
  explicit Resolver(const char* soname) : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
  template <typename Call>
  void operator()(Call& call, const char* name) {
    call = m_handle ? reinterpret_cast<Call>(dlsym(m_handle, name)) : nullptr;
    if (!call) m_complete = false;
  }
  // The library stays loaded for the rest of the process, as a linked one would.
  bool complete() const { return m_handle && m_complete; }

 private:
  void* m_handle;
  bool m_complete = true;
};

// The entry points of one library, resolved by `fill` the first time; each caller's lambda makes
// its own instance and so its own table.
template <typename Calls, typename Fill>
const Calls* openLibrary(const char* soname, Fill fill) {
  static Calls calls;
  static bool available = false;
  static std::once_flag once;
  std::call_once(once, [&] {
    Resolver resolve(soname);
    fill(resolve, calls);
    available = resolve.complete();
  });
  return available ? &calls : nullptr;
}

}  // namespace

const FreeTypeCalls* freeType() {
  return openLibrary<FreeTypeCalls>("libfreetype.so.6", [](Resolver& resolve, FreeTypeCalls& calls) {
    resolve(calls.initFreeType, "FT_Init_FreeType");
    resolve(calls.doneFreeType, "FT_Done_FreeType");
    resolve(calls.newMemoryFace, "FT_New_Memory_Face");
    resolve(calls.doneFace, "FT_Done_Face");
    resolve(calls.selectCharmap, "FT_Select_Charmap");
    resolve(calls.getCharIndex, "FT_Get_Char_Index");
    resolve(calls.getFirstChar, "FT_Get_First_Char");
    resolve(calls.getNextChar, "FT_Get_Next_Char");
    resolve(calls.loadGlyph, "FT_Load_Glyph");
    resolve(calls.getSfntTable, "FT_Get_Sfnt_Table");
    resolve(calls.loadSfntTable, "FT_Load_Sfnt_Table");
    resolve(calls.outlineDecompose, "FT_Outline_Decompose");
    resolve(calls.outlineGetBBox, "FT_Outline_Get_BBox");
  });
}

const FontConfigCalls* fontConfig() {
  return openLibrary<FontConfigCalls>("libfontconfig.so.1", [](Resolver& resolve, FontConfigCalls& calls) {
    resolve(calls.initLoadConfigAndFonts, "FcInitLoadConfigAndFonts");
    resolve(calls.configDestroy, "FcConfigDestroy");
    resolve(calls.configSubstitute, "FcConfigSubstitute");
    resolve(calls.patternCreate, "FcPatternCreate");
    resolve(calls.patternDestroy, "FcPatternDestroy");
    resolve(calls.patternAddString, "FcPatternAddString");
    resolve(calls.patternAddBool, "FcPatternAddBool");
    resolve(calls.patternGetString, "FcPatternGetString");
    resolve(calls.patternGetInteger, "FcPatternGetInteger");
    resolve(calls.patternGetWithBinding, "FcPatternGetWithBinding");
    resolve(calls.objectSetBuild, "FcObjectSetBuild");
    resolve(calls.objectSetDestroy, "FcObjectSetDestroy");
    resolve(calls.fontList, "FcFontList");
    resolve(calls.fontSetDestroy, "FcFontSetDestroy");
    resolve(calls.charSetCreate, "FcCharSetCreate");
    resolve(calls.charSetAddChar, "FcCharSetAddChar");
    resolve(calls.charSetDestroy, "FcCharSetDestroy");
    resolve(calls.patternAddCharSet, "FcPatternAddCharSet");
  });
}
