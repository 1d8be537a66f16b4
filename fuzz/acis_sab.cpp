// A solid model as SAB binary: the bytes follow the binary file mark, then the model goes the way
// of the text harness.
#include "fuzz/acis_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::exerciseModelBytes(data, size, true);
  return 0;
}
