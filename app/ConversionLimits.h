#pragma once
// The bounds of one conversion, so that a valid but enormous drawing fails or is cut with a message
// and the batch goes on: the nested drawables a drawing may expand into (block contents,
// multi-insert copies, array items, counted by OdGiExpansionBudget), all it may draw through its
// references, and the memory of its work.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/UncountedMemory.h"
#include "platform/WorkMemory.h"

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

// The memory limit of one drawing's work while it lives (platform/WorkMemory.h): with MemoryLimitMB
// above 0, what the engine allocates for the drawing may come to that many megabytes, whatever the
// process holds besides and whatever the batch converted before or converts beside it; 0 is half of
// the machine's memory for what the process holds resident while the drawings in flight allocate,
// and below 0 nothing. The picture the
// settings ask for, what the host shows meanwhile and what the program keeps for good (libraries,
// modules, fonts) are not counted. An address-space limit the process was given holds as it is.
class DrawingMemoryLimit {
 public:
  explicit DrawingMemoryLimit(int megabytes);
  ~DrawingMemoryLimit();
  DrawingMemoryLimit(const DrawingMemoryLimit&) = delete;
  DrawingMemoryLimit& operator=(const DrawingMemoryLimit&) = delete;

 private:
  std::optional<MemoryAccount> m_account;
  std::optional<CountedMemory> m_counted;
  const void* m_outer;
};

// While it lives, nothing this thread allocates counts against the drawing's limit: the picture the
// settings ask for and its encoding.
class MemoryLimitLifted : public UncountedMemory {};

// The memory of one picture's drawing (the layout or the page drawn) under the drawing's limit: a
// block the drawing's work was refused before it (while it loaded, or in a picture that did not
// fail for it) fails the picture at once (OdError eOutOfMemory); one refused while it draws is
// lostHere, and the picture is not written. After it the limit holds for the next picture as for
// the first.
class PictureMemory {
 public:
  PictureMemory();
  ~PictureMemory();
  PictureMemory(const PictureMemory&) = delete;
  PictureMemory& operator=(const PictureMemory&) = delete;
  bool lostHere() const noexcept;

 private:
  std::uint64_t m_before = 0;
};

// Below this many megabytes most drawings' work does not fit (a drawing file of 1 MB takes about
// 6 MB); the settings file warns of a MemoryLimitMB under it.
constexpr int kLeastMemoryLimitMB = 8;

// The failure text of a drawing that expanded past its budget by more than the limit.
std::string expansionCutText(std::uint64_t limit);
// The same for a drawing that made more drawings through its references than ReferenceLimit.
std::string referenceCutText(std::uint64_t limit);

// "the address-space limit of N MB that the process was given", or empty without one.
std::string givenAddressLimitText();

// The failure text of a drawing that needed more memory than it may use, for the drawing this thread
// converts (or converted last): the limit MemoryLimitMB sets (megabytes, 0: half of the machine's
// memory), named so that the user can raise it, or, where the system had no more to give, the
// address-space limit the process was given when it has one.
std::string outOfMemoryText(int megabytes);
// The same, where the limit in force was the address-space limit the process was given (bytes; 0
// when MemoryLimitMB's was).
std::string outOfMemoryText(int megabytes, std::uint64_t givenLimit);
