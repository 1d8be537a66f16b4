#pragma once
// What one pass over a drawing may expand into while it is drawn or measured: every nested
// drawable (the contents of block references, each copy of a multi-insert, each item of an array)
// spends one unit of the budget in force. Once it is spent the pass stops expanding, so that a
// valid but enormous drawing cannot hold up a batch; whoever installed the budget reports the cut.

#include <atomic>
#include <cstdint>
#include <optional>

class OdGiExpansionBudget {
 public:
  explicit OdGiExpansionBudget(std::uint64_t limit) : m_limit(limit) {}

  // One unit more; false once the budget is spent (then always).
  bool spend() {
    if (m_spent.fetch_add(1, std::memory_order_relaxed) < m_limit) return true;
    m_cut.store(true, std::memory_order_relaxed);
    return false;
  }
  bool cut() const { return m_cut.load(std::memory_order_relaxed); }
  void markCut() { m_cut.store(true, std::memory_order_relaxed); }
  std::uint64_t limit() const { return m_limit; }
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

 private:
  const std::uint64_t m_limit;
  std::atomic<std::uint64_t> m_spent{0};
  std::atomic<bool> m_cut{false};
  static inline thread_local OdGiExpansionBudget* s_current = nullptr;
};

// A pass of its own (one view of a device drawn): for its lifetime the calling thread spends from a
// fresh budget as large as the one in force, whose cut it marks when it runs out; once that one is
// cut, the passes after it have nothing to spend. Nothing changes while no budget is in force.
class OdGiExpansionPassScope {
 public:
  OdGiExpansionPassScope()
      : m_outer(OdGiExpansionBudget::current()), m_own(freshBudget(m_outer)), m_scope(m_own ? &*m_own : nullptr) {}
  ~OdGiExpansionPassScope() {
    if (m_own && m_own->cut()) m_outer->markCut();
  }
  OdGiExpansionPassScope(const OdGiExpansionPassScope&) = delete;
  OdGiExpansionPassScope& operator=(const OdGiExpansionPassScope&) = delete;

 private:
  static std::optional<OdGiExpansionBudget> freshBudget(const OdGiExpansionBudget* outer) {
    if (!outer) return std::nullopt;
    return std::optional<OdGiExpansionBudget>(std::in_place, outer->cut() ? 0 : outer->limit());
  }

  OdGiExpansionBudget* m_outer;
  std::optional<OdGiExpansionBudget> m_own;
  OdGiExpansionBudget::Scope m_scope;
};
