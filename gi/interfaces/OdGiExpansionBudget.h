#pragma once
// What one pass over a drawing may expand into while it is drawn or measured. Every nested drawable
// (the contents of block references, each copy of a multi-insert, each item of an array) is a
// drawing; what the budget counts is what nesting multiplies: each entity of the drawing's own
// (one its layout lists) may draw as many drawings through its references as the drawing lists
// entities, and only the drawings beyond those spend a unit of the budget in force. However many
// plain references a drawing holds, none is counted; references nested to an exponential count
// are. Beside it, the drawings made through references, over all the drawing's entities, meet a
// ceiling of their own: N references of a block of N entities cost N * N without nesting. Once the
// budget is spent or the ceiling met the pass stops expanding, so that such a drawing cannot hold
// up a batch; whoever installed the budget reports the cut.

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>

namespace od_gi_expansion_detail {

// The calling thread's item: how deep its drawables nest now, at which depth an item opens, and
// the drawings of the one open.
struct ItemState {
  int depth = 0;
  int itemDepth = 1;
  std::uint64_t drawn = 0;
};

}  // namespace od_gi_expansion_detail

class OdGiExpansionBudget {
  using ItemState = od_gi_expansion_detail::ItemState;

 public:
  // `itemAllowance`: the drawings one entity of the drawing's own may expand into uncounted (the
  // entities the drawing lists). Drawings outside any such entity share one allowance as large.
  // `referenceLimit`: the drawings all the entities of the drawing's own may make through their
  // references together, counted or not.
  explicit OdGiExpansionBudget(std::uint64_t limit, std::uint64_t itemAllowance = 0,
                               std::uint64_t referenceLimit = std::numeric_limits<std::uint64_t>::max())
      : m_limit(limit), m_itemAllowance(itemAllowance), m_referenceLimit(referenceLimit) {}

  // One drawing more; false once the budget is spent or the ceiling met (then always).
  bool spend() {
    ItemState& item = s_item;
    if (item.depth >= item.itemDepth) {
      // Past the entity's own drawing, each is one made through its references.
      if (++item.drawn > 1 && m_referenced.fetch_add(1, std::memory_order_relaxed) >= m_referenceLimit) {
        m_referencesCut.store(true, std::memory_order_relaxed);
        m_cut.store(true, std::memory_order_relaxed);
        return false;
      }
      if (item.drawn <= m_itemAllowance) return true;
    } else if (m_looseDrawn.fetch_add(1, std::memory_order_relaxed) < m_itemAllowance) {
      return true;
    }
    if (m_spent.fetch_add(1, std::memory_order_relaxed) < m_limit) return true;
    m_cut.store(true, std::memory_order_relaxed);
    return false;
  }
  bool cut() const { return m_cut.load(std::memory_order_relaxed); }
  // Whether the cut came from the ceiling on drawings made through references.
  bool referencesCut() const { return m_referencesCut.load(std::memory_order_relaxed); }
  void markCut(bool byReferences = false) {
    if (byReferences) m_referencesCut.store(true, std::memory_order_relaxed);
    m_cut.store(true, std::memory_order_relaxed);
  }
  std::uint64_t limit() const { return m_limit; }
  std::uint64_t itemAllowance() const { return m_itemAllowance; }
  std::uint64_t referenceLimit() const { return m_referenceLimit; }
  // The units spent: the drawings beyond the allowances.
  std::uint64_t spent() const { return m_spent.load(std::memory_order_relaxed); }

  // The budget in force on the calling thread, or null: drawing without one is unbounded. Each
  // thread has its own, so that conversions side by side keep to their own budgets; threads that
  // draw for a conversion put its budget in force.
  static OdGiExpansionBudget* current() { return s_current; }
  // True unless a budget in force is spent.
  static bool spendCurrent() {
    OdGiExpansionBudget* budget = current();
    return !budget || budget->spend();
  }

  // Puts a budget in force for its lifetime.
  class Scope {
   public:
    explicit Scope(OdGiExpansionBudget& budget) : Scope(&budget) {}
    // Null leaves the budget in force as it is.
    explicit Scope(OdGiExpansionBudget* budget) : m_previous(s_current) {
      if (budget) s_current = budget;
    }
    ~Scope() { s_current = m_previous; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    OdGiExpansionBudget* m_previous;
  };

  // A drawable drawn (or shown from the cache) for its lifetime: the outermost on the calling
  // thread is an entity of the drawing's own and counts its nested drawings afresh; those inside
  // it add to its count.
  class Item {
   public:
    Item() {
      if (++s_item.depth == s_item.itemDepth) s_item.drawn = 0;
    }
    ~Item() { --s_item.depth; }
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
  };

  // The drawable about to be drawn holds the drawing's own entities (a space drawn whole): each of
  // them is an item, not the space.
  class ItemsInside {
   public:
    ItemsInside() : m_saved(s_item.itemDepth) {
      if (s_item.depth < s_item.itemDepth) s_item.itemDepth = s_item.depth + 2;
    }
    ~ItemsInside() { s_item.itemDepth = m_saved; }
    ItemsInside(const ItemsInside&) = delete;
    ItemsInside& operator=(const ItemsInside&) = delete;

   private:
    int m_saved;
  };

 private:
  const std::uint64_t m_limit;
  const std::uint64_t m_itemAllowance;
  const std::uint64_t m_referenceLimit;
  std::atomic<std::uint64_t> m_spent{0};
  std::atomic<std::uint64_t> m_looseDrawn{0};
  std::atomic<std::uint64_t> m_referenced{0};
  std::atomic<bool> m_cut{false};
  std::atomic<bool> m_referencesCut{false};
  static inline thread_local OdGiExpansionBudget* s_current = nullptr;
  static inline thread_local ItemState s_item;
};

// A pass of its own (one view of a device drawn): for its lifetime the calling thread spends from a
// fresh budget as large as the one in force, whose cut it marks when it runs out; once that one is
// cut, the passes after it have nothing to spend. Nothing changes while no budget is in force.
class OdGiExpansionPassScope {
 public:
  OdGiExpansionPassScope()
      : m_outer(OdGiExpansionBudget::current()), m_own(freshBudget(m_outer)), m_scope(m_own ? &*m_own : nullptr) {}
  ~OdGiExpansionPassScope() {
    if (m_own && m_own->cut()) m_outer->markCut(m_own->referencesCut());
  }
  OdGiExpansionPassScope(const OdGiExpansionPassScope&) = delete;
  OdGiExpansionPassScope& operator=(const OdGiExpansionPassScope&) = delete;

 private:
  static std::optional<OdGiExpansionBudget> freshBudget(const OdGiExpansionBudget* outer) {
    if (!outer) return std::nullopt;
    if (outer->cut()) return std::optional<OdGiExpansionBudget>(std::in_place, 0);
    return std::optional<OdGiExpansionBudget>(std::in_place, outer->limit(), outer->itemAllowance(),
                                              outer->referenceLimit());
  }

  OdGiExpansionBudget* m_outer;
  std::optional<OdGiExpansionBudget> m_own;
  OdGiExpansionBudget::Scope m_scope;
};
