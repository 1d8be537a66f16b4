#pragma once
// The bounds of one conversion, so that a valid but enormous drawing fails or is cut with a message
// and the batch goes on: the nested drawables a drawing may expand into (block contents,
// multi-insert copies, array items, counted by OdGiExpansionBudget) and the memory of the process.

#include <cstdint>
#include <string>

// About ten seconds of drawing on a current machine.
constexpr int kDefaultExpansionLimit = 2000000;

// The process may map at most this many megabytes (0: half of the machine's memory) for the
// conversions that follow; an allocation past it fails that drawing. Nothing is limited in the
// sanitizer builds, whose shadow memory is far larger than what they use.
void applyMemoryLimit(int megabytes);

// The failure text of a drawing that expanded into more than its budget.
std::string expansionCutText(std::uint64_t limit);

// The failure text of a drawing that needed more memory than it may use: the limit MemoryLimitMB
// sets (megabytes, 0: half of the machine's memory), named so that the user can raise it.
std::string outOfMemoryText(int megabytes);
