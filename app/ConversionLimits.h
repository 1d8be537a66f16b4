#pragma once
// The bounds of one conversion, so that a valid but enormous drawing fails or is cut with a message
// and the batch goes on: the nested drawables a drawing may expand into (block contents,
// multi-insert copies, array items, counted by OdGiExpansionBudget) and the memory of the process.

#include <cstdint>
#include <string>

class OdDbDatabase;

// About ten seconds of drawing on a current machine.
constexpr int kDefaultExpansionLimit = 2000000;

// The entities the drawing lists, in all its blocks (spaces included).
std::uint64_t listedEntityCount(OdDbDatabase* database);
// The budget of one pass over a drawing (the zoom's measuring, the drawing of one view): one
// drawing of each listed entity and the limit on top, for what block fan-out and arrays multiply.
std::uint64_t passExpansionBudget(int limit, std::uint64_t listedEntities);

// The process may map at most this many megabytes (0: half of the machine's memory) for the
// conversions that follow; an allocation past it fails that drawing. Nothing is limited in the
// sanitizer builds, whose shadow memory is far larger than what they use.
void applyMemoryLimit(int megabytes);

// The failure text of a drawing that expanded past its budget by more than the limit.
std::string expansionCutText(std::uint64_t limit);

// The failure text of a drawing that needed more memory than it may use: the limit MemoryLimitMB
// sets (megabytes, 0: half of the machine's memory), named so that the user can raise it.
std::string outOfMemoryText(int megabytes);
