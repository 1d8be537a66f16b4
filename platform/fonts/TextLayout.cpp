#include "platform/fonts/TextLayout.h"
#include "platform/OpenedLibrary.h"

#include <dlfcn.h>

#include <memory>
#include <atomic>
#include <mutex>
#include <type_traits>

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include <unicode/uvernum.h>

namespace textlayout {

namespace {

// ICU's entry points carry its major version (ubidi_open_72); the names below expand to them.
#define RASTOVA_ICU_TEXT(x) #x
#define RASTOVA_ICU_NAME(x) RASTOVA_ICU_TEXT(x)

struct IcuCalls {
  decltype(&::ubidi_openSized) openSized = nullptr;
  decltype(&::ubidi_setPara) setPara = nullptr;
  decltype(&::ubidi_getVisualMap) getVisualMap = nullptr;
  decltype(&::ubidi_getLevelAt) getLevelAt = nullptr;
  decltype(&::ubidi_close) close = nullptr;
  decltype(&::u_charMirror) charMirror = nullptr;
  decltype(&::u_shapeArabic) shapeArabic = nullptr;
};

// Every entry point or none; the library stays loaded for the rest of the process. One the system
// could not open for want of something it gives back (descriptors, memory) is tried again at the
// next call.
const IcuCalls* icu() {
  static IcuCalls calls;
  static std::atomic<int> state{0};  // 0 to try, 1 available, 2 missing
  const int known = state.load(std::memory_order_acquire);
  if (known != 0) return known == 1 ? &calls : nullptr;
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  if (const int settled = state.load(std::memory_order_relaxed); settled != 0) return settled == 1 ? &calls : nullptr;
  [] {
    void* library = dlopen("libicuuc.so." RASTOVA_ICU_NAME(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      if (!openedLibraryShortage(dlerror())) state.store(2, std::memory_order_release);
      return;
    }
    bool complete = true;
    const auto resolve = [&](auto& call, const char* name) {
      call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
      if (!call) complete = false;
    };
    resolve(calls.openSized, RASTOVA_ICU_NAME(ubidi_openSized));
    resolve(calls.setPara, RASTOVA_ICU_NAME(ubidi_setPara));
    resolve(calls.getVisualMap, RASTOVA_ICU_NAME(ubidi_getVisualMap));
    resolve(calls.getLevelAt, RASTOVA_ICU_NAME(ubidi_getLevelAt));
    resolve(calls.close, RASTOVA_ICU_NAME(ubidi_close));
    resolve(calls.charMirror, RASTOVA_ICU_NAME(u_charMirror));
    resolve(calls.shapeArabic, RASTOVA_ICU_NAME(u_shapeArabic));
    state.store(complete ? 1 : 2, std::memory_order_release);
  }();
  return state.load(std::memory_order_relaxed) == 1 ? &calls : nullptr;
}

bool isHighSurrogateUnit(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogateUnit(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool isLam(char16_t u) { return u == 0x0644; }
// The lam-alef ligatures of the presentation forms, isolated and final.
bool isLamAlef(char16_t u) { return u >= 0xFEF5 && u <= 0xFEFC; }

// Arabic letters in their joined forms, in logical order; a lam-alef pair shrinks to one unit,
// whose source is the lam.
bool shapeArabic(const IcuCalls& calls, const char16_t* text, std::size_t count, std::u16string& shaped,
                 std::vector<std::size_t>& source) {
  shaped.assign(count, u'\0');
  UErrorCode error = U_ZERO_ERROR;
  const int32_t n = calls.shapeArabic(
      reinterpret_cast<const UChar*>(text), int32_t(count), reinterpret_cast<UChar*>(shaped.data()), int32_t(count),
      U_SHAPE_LETTERS_SHAPE | U_SHAPE_LENGTH_GROW_SHRINK | U_SHAPE_TEXT_DIRECTION_LOGICAL, &error);
  if (U_FAILURE(error) || n < 0 || std::size_t(n) > count) return false;
  shaped.resize(std::size_t(n));
  source.clear();
  std::size_t from = 0;
  for (std::size_t i = 0; i < shaped.size(); ++i) {
    source.push_back(from < count ? from : count - 1);
    from += (isLamAlef(shaped[i]) && from + 1 < count && isLam(text[from])) ? 2 : 1;
  }
  return true;
}

}  // namespace

bool needsLayout(char16_t unit) {
  return (unit >= 0x0590 && unit <= 0x08FF) || (unit >= 0xFB1D && unit <= 0xFDFF) || (unit >= 0xFE70 && unit <= 0xFEFF);
}

bool layOutLine(const char16_t* text, std::size_t count, bool shape, std::u16string& visual,
                std::vector<std::size_t>& source) {
  const IcuCalls* calls = icu();
  if (!calls || !text || count == 0 || count > 0x7FFFFFF) return false;
  std::u16string logical;
  std::vector<std::size_t> logicalSource;
  if (!shape || !shapeArabic(*calls, text, count, logical, logicalSource)) {
    logical.assign(text, count);
    logicalSource.resize(count);
    for (std::size_t i = 0; i < count; ++i) logicalSource[i] = i;
  }
  const int32_t n = int32_t(logical.size());
  if (n == 0) return false;
  UErrorCode error = U_ZERO_ERROR;
  UBiDi* bidi = calls->openSized(n, 0, &error);
  if (!bidi || U_FAILURE(error)) return false;
  struct Close {
    const IcuCalls* calls;
    UBiDi* bidi;
    ~Close() { calls->close(bidi); }
  } closing{calls, bidi};
  // A line reads from the left, as GDI lays it out without right-to-left reading order.
  calls->setPara(bidi, reinterpret_cast<const UChar*>(logical.data()), n, UBIDI_LTR, nullptr, &error);
  std::vector<int32_t> map(std::size_t(n), 0);
  if (U_SUCCESS(error)) calls->getVisualMap(bidi, map.data(), &error);
  if (U_FAILURE(error)) return false;
  std::u16string out;
  std::vector<std::size_t> from;
  out.reserve(logical.size());
  from.reserve(logical.size());
  for (int32_t v = 0; v < n; ++v) {
    const int32_t at = map[std::size_t(v)];
    if (at < 0 || at >= n) return false;
    char16_t unit = logical[std::size_t(at)];
    if ((calls->getLevelAt(bidi, at) & 1) && !isHighSurrogateUnit(unit) && !isLowSurrogateUnit(unit))
      unit = static_cast<char16_t>(calls->charMirror(unit));
    out.push_back(unit);
    from.push_back(logicalSource[std::size_t(at)]);
  }
  // A pair reversed with its right-to-left run reads in its own order again.
  for (std::size_t k = 0; k + 1 < out.size(); ++k)
    if (isLowSurrogateUnit(out[k]) && isHighSurrogateUnit(out[k + 1])) {
      std::swap(out[k], out[k + 1]);
      std::swap(from[k], from[k + 1]);
      ++k;
    }
  visual.swap(out);
  source.swap(from);
  return true;
}

}  // namespace textlayout
