// A solid model as SAT text: read, walked, exploded, recoloured and written back as text and binary.
#include "fuzz/acis_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::exerciseModelBytes(data, size, false);
  return 0;
}
