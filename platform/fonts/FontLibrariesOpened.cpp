// The font libraries opened on first use, for the programs that link shared libraries.
#include "platform/fonts/FontLibraries.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// Whether the loader's answer says the system lacked something for a while (as
// openedLibraryShortage of platform/OpenedLibrary.h, which this library below the platform does
// not reach).
bool loaderShortage(const char* loaderError) {
  if (!loaderError) return false;
  for (const int error : {EMFILE, ENFILE, ENOMEM, EAGAIN})
    if (std::strstr(loaderError, std::strerror(error))) return true;
  return std::strstr(loaderError, "failed to map segment") != nullptr;
}

// Resolves every entry point or none: a library missing one is treated as absent.
class Resolver {
 public:
  explicit Resolver(const char* soname) : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!m_handle) m_shortage = loaderShortage(dlerror());
  }
  template <typename Call>
  void operator()(Call& call, const char* name) {
    call = m_handle ? reinterpret_cast<Call>(dlsym(m_handle, name)) : nullptr;
    if (!call) m_complete = false;
  }
  // The library stays loaded for the rest of the process, as a linked one would.
  bool complete() const { return m_handle && m_complete; }
  // Whether the system lacked something to open it (descriptors, memory): worth a try again.
  bool shortage() const { return m_shortage; }

 private:
  void* m_handle;
  bool m_complete = true;
  bool m_shortage = false;
};

// The entry points of one library, resolved by `fill` the first time; each caller's lambda makes
// its own instance and so its own table. A library the system could not open for want of
// something it gives back is tried again at the next call, not taken as missing for good: the
// drawings after the one that met the shortage draw their texts with it.
template <typename Calls, typename Fill>
const Calls* openLibrary(const char* soname, Fill fill) {
  static Calls calls;
  static std::atomic<int> state{0};  // 0 to try, 1 available, 2 missing
  const int known = state.load(std::memory_order_acquire);
  if (known != 0) return known == 1 ? &calls : nullptr;
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  if (const int settled = state.load(std::memory_order_relaxed); settled != 0) return settled == 1 ? &calls : nullptr;
  Resolver resolve(soname);
  fill(resolve, calls);
  if (resolve.complete()) {
    state.store(1, std::memory_order_release);
    return &calls;
  }
  if (!resolve.shortage()) state.store(2, std::memory_order_release);
  return nullptr;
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
