/*
 * Converts between UTF-16 and numbered code pages through iconv. A public call first resolves the
 * symbolic numbers 0 to 3, then takes this thread's cached descriptor for the page and direction,
 * and converts into a growing string before anything reaches the caller's buffer. Encoding
 * replaces what the page cannot hold, while decoding fails on the first bad byte. The process code
 * pages are the state shared between threads.
 */
#include "platform/CodePageConv.h"

#include <iconv.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <map>
#include <string>

namespace {

std::atomic<int> g_ansiCodePage{1252};
std::atomic<int> g_oemCodePage{437};

// The byte order is named because plain "UTF-16" lets iconv write or expect a byte order mark.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

struct CodePageName {
  int codePage;
  const char* name;
};

constexpr CodePageName kNames[] = {
    {437, "CP437"},
    {850, "CP850"},
    {852, "CP852"},
    {855, "CP855"},
    {857, "CP857"},
    {860, "CP860"},
    {861, "CP861"},
    {863, "CP863"},
    {864, "CP864"},
    {865, "CP865"},
    {866, "CP866"},
    {869, "CP869"},
    {874, "CP874"},
    {932, "CP932"},
    {936, "CP936"},
    {949, "CP949"},
    {950, "CP950"},
    {1250, "CP1250"},
    {1251, "CP1251"},
    {1252, "CP1252"},
    {1253, "CP1253"},
    {1254, "CP1254"},
    {1255, "CP1255"},
    {1256, "CP1256"},
    {1257, "CP1257"},
    {1258, "CP1258"},
    {1361, "JOHAB"},
    {10000, "MACINTOSH"},
    {20127, "ANSI_X3.4-1968"},
    {20936, "GB2312"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},
};

// Runs on each call, so a changed process code page takes effect at the next conversion.
// Descriptors are cached under the resolved number and stay correct after such a change.
int resolve(int codePage) {
  switch (codePage) {
    case 0:
    case 3: return g_ansiCodePage.load(std::memory_order_relaxed);
    case 1: return g_oemCodePage.load(std::memory_order_relaxed);
    case 2: return 10000;
    default: return codePage;
  }
}

const char* nameOf(int resolved) {
  for (const CodePageName& n : kNames)
    if (n.codePage == resolved) return n.name;
  return nullptr;
}

// iconv descriptors carry conversion state, so each thread keeps its own, opened on first use.
class DescriptorCache {
 public:
  ~DescriptorCache() {
    for (auto& [key, cd] : map_)
      if (cd != invalid()) iconv_close(cd);
  }
  // toWide: code page -> UTF-16; else UTF-16 -> code page. Returns invalid() when unavailable.
  iconv_t get(int resolved, bool toWide) {
    // One key for page and direction: 1252 gives 2504 for encoding and 2505 for decoding.
    const long key = static_cast<long>(resolved) * 2 + (toWide ? 1 : 0);
    auto it = map_.find(key);
    if (it != map_.end()) return it->second;
    iconv_t cd = invalid();
    if (const char* name = nameOf(resolved)) cd = toWide ? iconv_open(kUtf16, name) : iconv_open(name, kUtf16);
    // A failed open is cached too, so an unavailable page is not tried again on this thread.
    map_.emplace(key, cd);
    return cd;
  }
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

 private:
  std::map<long, iconv_t> map_;
};

iconv_t descriptor(int resolved, bool toWide) {
  thread_local DescriptorCache cache;
  iconv_t cd = cache.get(resolved, toWide);
  // An earlier conversion may have stopped on an error halfway through a character or shift
  // sequence; the reset keeps that from leaking into this one.
  if (cd != DescriptorCache::invalid()) iconv(cd, nullptr, nullptr, nullptr, nullptr);  // initial state
  return cd;
}

bool isSurrogateHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isSurrogateLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Converts the units into out (growing); false when the code page is unknown.
bool encode(int resolved, const char16_t* units, int count, std::string& out, bool& usedDefault) {
  iconv_t cd = descriptor(resolved, false);
  if (cd == DescriptorCache::invalid()) return false;
  char* in = const_cast<char*>(reinterpret_cast<const char*>(units));
  size_t inLeft = static_cast<size_t>(count) * sizeof(char16_t);
  char chunk[256];
  for (;;) {
    char* o = chunk;
    size_t oLeft = sizeof chunk;
    // iconv advances in and lowers inLeft, so each pass resumes where the last one stopped. With
    // 300 ASCII units the first pass fills the 256-byte chunk and ends with E2BIG, and the second
    // writes the other 44. With no input left, the call flushes instead.
    const size_t r = inLeft ? iconv(cd, &in, &inLeft, &o, &oLeft) : iconv(cd, nullptr, nullptr, &o, &oLeft);
    // Saved at once, because the append below may allocate and change errno.
    const int err = errno;
    out.append(chunk, static_cast<size_t>(o - chunk));
    if (r != static_cast<size_t>(-1)) {
      if (inLeft == 0) {
        // Flush any pending state once, then stop.
        o = chunk;
        oLeft = sizeof chunk;
        iconv(cd, nullptr, nullptr, &o, &oLeft);
        out.append(chunk, static_cast<size_t>(o - chunk));
        return true;
      }
      continue;
    }
    if (err == E2BIG) continue;
    // EILSEQ (no mapping) or EINVAL (a high surrogate at the end): the default character.
    const char16_t* at = reinterpret_cast<const char16_t*>(in);
    size_t skip = 1;
    // An unmappable surrogate pair is one character and yields one "?", so D83D DE00 is skipped as
    // a whole. A lone surrogate is skipped as a single unit.
    if (inLeft >= 4 && isSurrogateHigh(at[0]) && isSurrogateLow(at[1])) skip = 2;
    if (inLeft < skip * sizeof(char16_t)) skip = 1;
    if (inLeft < sizeof(char16_t)) return true;  // cannot happen for whole units
    in += skip * sizeof(char16_t);
    inLeft -= skip * sizeof(char16_t);
    out.push_back('?');
    usedDefault = true;
  }
}

// Converts the bytes into out (growing); false when the code page is unknown or the bytes are invalid.
bool decode(int resolved, const char* bytes, int count, std::u16string& out) {
  iconv_t cd = descriptor(resolved, true);
  if (cd == DescriptorCache::invalid()) return false;
  char* in = const_cast<char*>(bytes);
  size_t inLeft = static_cast<size_t>(count);
  char16_t chunk[128];
  bool flushed = false;
  for (;;) {
    char* o = reinterpret_cast<char*>(chunk);
    size_t oLeft = sizeof chunk;
    const size_t r = inLeft ? iconv(cd, &in, &inLeft, &o, &oLeft) : iconv(cd, nullptr, nullptr, &o, &oLeft);
    const int err = errno;
    // The difference is taken in char16_t units, not bytes; one pass gives at most 128 units.
    out.append(chunk, static_cast<size_t>(reinterpret_cast<char16_t*>(o) - chunk));
    if (r != static_cast<size_t>(-1)) {
      if (inLeft == 0) {
        // The first arrival here means the input is used up, and one more pass lets iconv flush
        // what it holds back. The second arrival ends the conversion.
        if (flushed) return true;
        flushed = true;
      }
      continue;
    }
    if (err == E2BIG) continue;
    // Invalid bytes, or a character cut off at the end of the input, fail the whole conversion; no
    // replacement is written.
    return false;
  }
}

}  // namespace

int processAnsiCodePage() { return g_ansiCodePage.load(std::memory_order_relaxed); }
int processOemCodePage() { return g_oemCodePage.load(std::memory_order_relaxed); }
void setProcessAnsiCodePage(int codePage) { g_ansiCodePage.store(codePage, std::memory_order_relaxed); }
void setProcessOemCodePage(int codePage) { g_oemCodePage.store(codePage, std::memory_order_relaxed); }

const char* iconvNameOfCodePage(int codePage) { return nameOf(resolve(codePage)); }

bool isValidCodePage(int codePage) {
  if (codePage >= 0 && codePage <= 3) return false;  // the symbolic numbers are not code pages
  // Both directions must open. The descriptors stay in this thread's cache for later conversions.
  return descriptor(codePage, true) != DescriptorCache::invalid() &&
         descriptor(codePage, false) != DescriptorCache::invalid();
}

// The answer depends on the page as well as the byte: 0x81 is a lead byte in 932 but not in 1252.
// Pages not listed count as single-byte.
bool isDbcsLeadByte(int codePage, unsigned char byte) {
  // The lead-byte ranges of the double-byte pages as the platform reports them.
  switch (resolve(codePage)) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    case 1361:
      return (byte >= 0x84 && byte <= 0xD3) || (byte >= 0xD8 && byte <= 0xDE) || (byte >= 0xE0 && byte <= 0xF9);
    case 20936: return byte >= 0xA1 && byte <= 0xFE;
    default: return false;
  }
}

int wideToMultiByte(int codePage, const char16_t* units, int count, char* out, int outSize, bool* usedDefault) {
  // Cleared before the arguments are checked, so the flag is defined on the failing returns as
  // well.
  if (usedDefault) *usedDefault = false;
  if (!units || count <= 0 || outSize < 0 || (outSize > 0 && !out)) return 0;
  std::string bytes;
  bool defaulted = false;
  if (!encode(resolve(codePage), units, count, bytes, defaulted)) return 0;
  if (usedDefault) *usedDefault = defaulted;
  if (outSize == 0) return static_cast<int>(bytes.size());
  // Output that does not fit leaves the buffer untouched; there is no partial result. No
  // terminating zero is added or counted, so the caller has to append its own.
  if (bytes.size() > static_cast<size_t>(outSize)) return 0;
  bytes.copy(out, bytes.size());
  return static_cast<int>(bytes.size());
}

int multiByteToWide(int codePage, const char* bytes, int count, char16_t* out, int outSize) {
  if (!bytes || count <= 0 || outSize < 0 || (outSize > 0 && !out)) return 0;
  std::u16string units;
  // The input is converted in full even when just the size is asked for, so a size query followed
  // by the real call does the work twice.
  if (!decode(resolve(codePage), bytes, count, units)) return 0;
  if (outSize == 0) return static_cast<int>(units.size());
  if (units.size() > static_cast<size_t>(outSize)) return 0;
  units.copy(out, units.size());
  return static_cast<int>(units.size());
}
