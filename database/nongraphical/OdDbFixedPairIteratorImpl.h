#pragma once
// The walk of a table whose two fixed records come before its items (the block table's two spaces,
// the linetype table's ByBlock and ByLayer): first, second, then the items.

#include "database/tables/OdDbSymbolTableIteratorImpl.h"

class OdDbFixedPairIteratorImpl : public OdDbSymbolTableIteratorImpl {
 public:
  enum State : OdInt32 { kAtFirst = 0, kAtSecond = 1, kInItems = 2, kBeforeFirst = 3 };

  void restart(bool atBeginning, bool skipErased) override;
  // Before the first fixed record counts as done in either direction: there is no current record there.
  bool isDone() const override;
  OdDbObjectId currentId() const override;
  void advance(bool forward, bool skipErased) override;

  State state() const noexcept { return m_state; }

 protected:
  virtual OdDbObjectId firstFixedId() const = 0;
  virtual OdDbObjectId secondFixedId() const = 0;

  State m_state = kAtFirst;
};
