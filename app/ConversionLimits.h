#pragma once
// The bounds of one conversion, so that a valid but enormous drawing fails or is cut with a message
// and the batch goes on: the nested drawables a drawing may expand into (block contents,
// multi-insert copies, array items, counted by OdGiExpansionBudget), all it may draw through its
// references, and the memory of the process.

#include <cstdint>
#include <string>

class OdDbDatabase;

// About ten seconds of drawing on a current machine.
constexpr int kDefaultExpansionLimit = 2000000;

// The drawings one pass over a drawing may make through references, over all its entities: N
// references of a block of N entities draw N * N, none of them nested past what the expansion
// limit counts. A thousand times what the largest real drawing we hold draws so, and about ten
// seconds of drawing.
constexpr int kDefaultReferenceLimit = 50000000;

// The entities the drawing lists, in all its blocks (spaces included): what one entity of the
// drawing may expand into before its nested drawings count against the limit.
std::uint64_t listedEntityCount(OdDbDatabase* database);

// The process may map at most this many megabytes (0: half of the machine's memory) for the
// conversions that follow; an allocation past it fails that drawing. Nothing is limited in the
// sanitizer builds, whose shadow memory is far larger than what they use.
void applyMemoryLimit(int megabytes);

// The memory limit of one drawing's work while it lives: with MemoryLimitMB above 0, what the
// process holds when the drawing starts (the program, its libraries and threads) and that many
// megabytes on top, the memory earlier drawings freed taken out of use meanwhile (FreeHeapTaken),
// so that the megabytes are the drawing's own whatever the batch converted before it; 0 is half of
// the machine's memory for the whole process, and below 0 nothing. The limit the process had comes
// back at its end.
class DrawingMemoryLimit {
 public:
  explicit DrawingMemoryLimit(int megabytes);
  ~DrawingMemoryLimit();
  DrawingMemoryLimit(const DrawingMemoryLimit&) = delete;
  DrawingMemoryLimit& operator=(const DrawingMemoryLimit&) = delete;
};

// While it lives, the drawing's limit is lifted for what it does not count: the picture the
// settings ask for and its encoding. What stays taken afterwards (the picture) is added to it.
class MemoryLimitLifted {
 public:
  MemoryLimitLifted();
  ~MemoryLimitLifted();
  MemoryLimitLifted(const MemoryLimitLifted&) = delete;
  MemoryLimitLifted& operator=(const MemoryLimitLifted&) = delete;

 private:
  bool m_lifted = false;
  std::uint64_t m_limit = 0;
  std::uint64_t m_held = 0;
};

// The address space the process holds now, in bytes (0 when it cannot be read).
std::uint64_t addressSpaceInUse();

// Below this many megabytes most drawings' work does not fit (a drawing file of 1 MB takes about
// 6 MB); the settings file warns of a MemoryLimitMB under it.
constexpr int kLeastMemoryLimitMB = 8;

// The failure text of a drawing that expanded past its budget by more than the limit.
std::string expansionCutText(std::uint64_t limit);
// The same for a drawing that made more drawings through its references than ReferenceLimit.
std::string referenceCutText(std::uint64_t limit);

// The failure text of a drawing that needed more memory than it may use: the limit MemoryLimitMB
// sets (megabytes, 0: half of the machine's memory), named so that the user can raise it.
std::string outOfMemoryText(int megabytes);
// The same, where the limit in force was the address-space limit the process was given (bytes; 0
// when MemoryLimitMB's was).
std::string outOfMemoryText(int megabytes, std::uint64_t givenLimit);
