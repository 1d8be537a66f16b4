#include "database/object/OdDbIdList.h"

#include "database/object/OdDbIdStub.h"

namespace {
constexpr std::size_t kFirstCapacity = 64;

OdDbDatabase* databaseOfStub(const OdDbObjectId& id) { return id.isNull() ? nullptr : id.stub()->database(); }
}  // namespace

std::size_t OdDbIdCountIndex::slotOf(OdDbIdStub* key) const {
  // Stubs are allocated apart: the low bits say little, the multiply spreads the rest.
  const std::uint64_t bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (m_capacity - 1);
}

std::size_t OdDbIdCountIndex::find(OdDbIdStub* key) const {
  std::size_t s = slotOf(key);
  while (m_slots[s] != freeSlot() && m_slots[s] != key) s = (s + 1) & (m_capacity - 1);
  return s;
}

void OdDbIdCountIndex::grow() {
  const std::size_t oldCapacity = m_capacity;
  std::unique_ptr<OdDbIdStub*[]> old = std::move(m_slots);
  m_capacity = oldCapacity ? oldCapacity * 2 : kFirstCapacity;
  m_slots = std::make_unique<OdDbIdStub*[]>(m_capacity);
  for (std::size_t i = 0; i < m_capacity; ++i) m_slots[i] = freeSlot();
  for (std::size_t i = 0; i < oldCapacity; ++i)
    if (old[i] != freeSlot()) m_slots[find(old[i])] = old[i];
}

void OdDbIdCountIndex::add(const OdDbObjectId& id) {
  if (OdDbDatabase* database = databaseOfStub(id)) {
    if (!m_database) m_database = database;
    if (database != m_database) ++m_foreign;
  }
  if ((m_used + 1) * 4 > m_capacity * 3) grow();
  const std::size_t s = find(id.stub());
  if (m_slots[s] == id.stub()) {
    ++m_repeats[id.stub()];
    return;
  }
  m_slots[s] = id.stub();
  ++m_used;
}

void OdDbIdCountIndex::remove(const OdDbObjectId& id) {
  if (!m_capacity) return;
  std::size_t s = find(id.stub());
  if (m_slots[s] == freeSlot()) return;
  if (OdDbDatabase* database = databaseOfStub(id); database && database != m_database) --m_foreign;
  if (!m_repeats.empty()) {
    const auto repeated = m_repeats.find(id.stub());
    if (repeated != m_repeats.end()) {
      if (--repeated->second == 0) m_repeats.erase(repeated);
      return;
    }
  }
  m_slots[s] = freeSlot();
  --m_used;
  // Linear probing: the entries after the freed slot move back where their probe allows.
  std::size_t hole = s;
  for (std::size_t next = (hole + 1) & (m_capacity - 1); m_slots[next] != freeSlot();
       next = (next + 1) & (m_capacity - 1)) {
    const std::size_t home = slotOf(m_slots[next]);
    // The entry may fill the hole when its home slot does not lie in (hole, next].
    const bool between = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
    if (between) continue;
    m_slots[hole] = m_slots[next];
    m_slots[next] = freeSlot();
    hole = next;
  }
}

int OdDbIdCountIndex::lookup(const OdDbObjectId& id) const {
  // Ids of two databases compare by what they stand for, which the stubs alone do not tell.
  if (m_foreign) return -1;
  if (OdDbDatabase* database = databaseOfStub(id); database && m_database && database != m_database) return -1;
  if (!m_capacity) return 0;
  return m_slots[find(id.stub())] == id.stub() ? 1 : 0;
}
