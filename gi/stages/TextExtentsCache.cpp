// The text extents cache: a default map used while only one thread runs, a map per counted
// worker thread, a shared map for counted threads without one, and a pool of spare maps that
// stopped threads leave for those that start later.

#include "gi/stages/TextExtentsCache.h"
#include "platform/ProgramMemory.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ThreadId.h"
#include "runtime/threads/ThreadsCounter.h"

namespace {

constexpr OdUInt32 kPrime = 1000003;

int compareStrings(const OdString& a, const OdString& b) {
  const int la = a.getLength(), lb = b.getLength();
  const OdChar* pa = a.c_str();
  const OdChar* pb = b.c_str();
  for (int i = 0; i < la && i < lb; ++i)
    if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
  return la == lb ? 0 : (la < lb ? -1 : 1);
}

struct KeyHash {
  std::size_t operator()(const TextExtentsKey& k) const { return k.hash; }
};
struct KeyEqual {
  bool operator()(const TextExtentsKey& a, const TextExtentsKey& b) const { return a.compare(b) == 0; }
};

// One bounded map with its recency list, most recently used first.
class TextExtentsLru {
 public:
  explicit TextExtentsLru(OdUInt32 limit) : m_limit(limit) { m_map.max_load_factor(4.0f); }

  bool lookup(const TextExtentsKey& key, TextExtents& extents) {
    auto found = m_map.find(key);
    if (found == m_map.end()) return false;
    m_recency.splice(m_recency.begin(), m_recency, found->second);
    extents = found->second->second;
    return true;
  }
  bool contains(const TextExtentsKey& key) const { return m_map.count(key) != 0; }
  void store(const TextExtentsKey& key, const TextExtents& extents) {
    auto found = m_map.find(key);
    if (found != m_map.end()) {
      found->second->second = extents;
      m_recency.splice(m_recency.begin(), m_recency, found->second);
      return;
    }
    m_recency.emplace_front(key, extents);
    m_map.emplace(key, m_recency.begin());
    while (m_recency.size() > m_limit) {
      m_map.erase(m_recency.back().first);
      m_recency.pop_back();
    }
  }
  OdUInt32 size() const { return static_cast<OdUInt32>(m_recency.size()); }

 private:
  using Entry = std::pair<TextExtentsKey, TextExtents>;
  std::list<Entry> m_recency;
  std::unordered_map<TextExtentsKey, std::list<Entry>::iterator, KeyHash, KeyEqual> m_map;
  OdUInt32 m_limit;
};

constexpr OdUInt32 kDefaultLimit = 2000;
constexpr OdUInt32 kSharedLimit = 1000;

struct TextExtentsCache {
  // Kept in order of thread id. Owned maps; the default map is a member and never deleted here.
  std::vector<std::pair<std::uint32_t, TextExtentsLru*>> threads;
  std::vector<TextExtentsLru*> spares;
  std::recursive_mutex tableLock;
  TextExtentsLru defaultCache{kDefaultLimit};
  TextExtentsLru sharedCache{kSharedLimit};
  std::mutex sharedLock;
  // The default map is shared as the other shared structures of the run time are: always under its
  // lock, so that threads that use the engine side by side without being counted (a caller's own
  // threads) never meet in it.
  std::mutex defaultLock;

  ~TextExtentsCache() {
    for (auto& entry : threads) release(entry.second);
    for (TextExtentsLru* spare : spares) release(spare);
  }
  void release(TextExtentsLru* cache) {
    if (cache != &defaultCache) delete cache;
  }
  TextExtentsLru* ownCache(std::uint32_t id) {
    auto it = std::lower_bound(threads.begin(), threads.end(), id,
                               [](const auto& entry, std::uint32_t value) { return entry.first < value; });
    return it != threads.end() && it->first == id ? it->second : nullptr;
  }
};

std::unique_ptr<TextExtentsCache>& cacheSlot() {
  static std::unique_ptr<TextExtentsCache> slot;
  return slot;
}

TextExtentsCache& cache() {
  std::unique_ptr<TextExtentsCache>& slot = cacheSlot();
  if (!slot) slot = std::make_unique<TextExtentsCache>();
  return *slot;
}

// Runs the call on the calling thread's map, with the lock that map needs.
template <class Call>
auto withThreadMap(Call call) {
  TextExtentsCache& c = cache();
  if (runningThreadsCounter().count() < 2) {
    std::lock_guard<std::mutex> guard(c.defaultLock);
    return call(c.defaultCache, false);
  }
  TextExtentsLru* own = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(c.tableLock);
    own = c.ownCache(platformCurrentThreadId());
  }
  if (own) return call(*own, false);
  std::lock_guard<std::mutex> guard(c.sharedLock);
  return call(c.sharedCache, true);
}

}  // namespace

OdUInt32 hashTextPrefix(const OdChar* text, OdUInt32 length) {
  if (!text) length = 0;
  OdUInt32 h = 0;
  for (OdUInt32 i = 0; i < length && i < 8; ++i) h = OdUInt32(text[i]) ^ (h * kPrime);
  return length ^ h;
}

void TextExtentsKey::computeHash() {
  OdUInt32 w[10];
  std::memcpy(w, style, sizeof w);
  OdUInt32 s = ((w[0] * kPrime) ^ w[1]) * kPrime;
  for (int i = 2; i < 9; ++i) s = (s ^ w[i]) * kPrime;
  auto h = [](const OdString& t) { return hashTextPrefix(t.c_str(), static_cast<OdUInt32>(t.getLength())); };
  hash = w[9] ^ h(strings[1]) ^ h(text) ^ h(strings[0]) ^ s ^ value ^ 0x28u;
}

int TextExtentsKey::compare(const TextExtentsKey& other) const {
  if (hash != other.hash) return hash < other.hash ? -1 : 1;
  if (value != other.value) return value < other.value ? -1 : 1;
  if (int c = compareStrings(text, other.text)) return c;
  for (int i = 0; i < 4; ++i)
    if (int c = compareStrings(strings[i], other.strings[i])) return c;
  const int c = std::memcmp(style, other.style, sizeof style);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool textExtentsLookup(const TextExtentsKey& key, TextExtents& extents) {
  return withThreadMap([&](TextExtentsLru& map, bool) { return map.lookup(key, extents); });
}

void textExtentsStore(const TextExtentsKey& key, const TextExtents& extents) {
  // The cache serves every drawing after the one that measured the text: it keeps strings of its own,
  // not the blocks the drawing's work made.
  const ProgramMemory program;
  TextExtentsKey own = key;
  own.text = OdString(key.text.c_str(), key.text.getLength());
  for (OdString& string : own.strings) string = OdString(string.c_str(), string.getLength());
  withThreadMap([&](TextExtentsLru& map, bool shared) {
    // Another thread may have stored the key into the shared map meanwhile.
    if (shared && map.contains(own)) return;
    map.store(own, extents);
  });
}

OdUInt32 textExtentsEntryCount() {
  return withThreadMap([](TextExtentsLru& map, bool) { return map.size(); });
}

void textExtentsThreadsStarted(OdUInt32 count, const std::uint32_t* threadIds) {
  if (!threadIds) return;
  TextExtentsCache& c = cache();
  std::lock_guard<std::recursive_mutex> guard(c.tableLock);
  // The first worker adopts the default map.
  if (c.threads.empty() && c.spares.empty()) c.spares.push_back(&c.defaultCache);
  for (OdUInt32 i = 0; i < count; ++i) {
    const std::uint32_t id = threadIds[i];
    if (c.ownCache(id)) continue;
    TextExtentsLru* map = nullptr;
    if (!c.spares.empty()) {
      map = c.spares.back();
      c.spares.pop_back();
    } else {
      map = new TextExtentsLru(kDefaultLimit);
    }
    auto at = std::lower_bound(c.threads.begin(), c.threads.end(), id,
                               [](const auto& entry, std::uint32_t value) { return entry.first < value; });
    c.threads.insert(at, {id, map});
  }
}

void textExtentsThreadsStopped(OdUInt32 count, const std::uint32_t* threadIds) {
  if (!threadIds) return;
  TextExtentsCache& c = cache();
  std::lock_guard<std::recursive_mutex> guard(c.tableLock);
  for (OdUInt32 i = 0; i < count; ++i) {
    auto it = std::find_if(c.threads.begin(), c.threads.end(),
                           [&](const auto& entry) { return entry.first == threadIds[i]; });
    if (it == c.threads.end()) continue;
    c.spares.push_back(it->second);
    c.threads.erase(it);
  }
}

void textExtentsCacheCreate() { cache(); }

void textExtentsCacheDestroy() { cacheSlot().reset(); }
