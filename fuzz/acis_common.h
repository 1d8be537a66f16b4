#pragma once
// What the solid-model harnesses do with one input.

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Reads the bytes as a model (binary: with the binary file mark put before them) and, when that
// succeeds, walks, numbers, explodes, recolours and writes it, then reads the written text back.
void exerciseModelBytes(const std::uint8_t* data, std::size_t size, bool binary);

}  // namespace fuzz
