#pragma once
// The guard against blocks measured or exploded inside themselves: a block record is marked busy
// while its entities are walked (state bit 0x40 of its implementation), and nesting deeper than a
// fixed bound is refused, so that neither a block that references itself nor a very deep chain of
// blocks from a damaged file can run the stack out.

#include "runtime/errors/OdResult.h"

class OdDbBlockTableRecord;
class OdGeExtents3d;

constexpr int kMaxBlockNesting = 64;

// False when the record is busy already or the bound is reached; then nothing is marked.
bool blockNestingEnter(const OdDbBlockTableRecord* record);
void blockNestingLeave(const OdDbBlockTableRecord* record);
int& blockNestingDepth();

class BlockNestingGuard {
 public:
  explicit BlockNestingGuard(const OdDbBlockTableRecord* record)
      : m_record(record), m_entered(record && blockNestingEnter(record)) {}
  ~BlockNestingGuard() {
    if (m_entered) blockNestingLeave(m_record);
  }
  BlockNestingGuard(const BlockNestingGuard&) = delete;
  BlockNestingGuard& operator=(const BlockNestingGuard&) = delete;
  bool entered() const { return m_entered; }

 private:
  const OdDbBlockTableRecord* m_record;
  bool m_entered;
};

// The box around the drawable extents of the block's entities, in block coordinates; 35 when no
// entity gives one or the block is busy.
OdResult blockEntitiesExtents(const OdDbBlockTableRecord* record, OdGeExtents3d& extents);
