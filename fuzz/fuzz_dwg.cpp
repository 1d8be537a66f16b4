// A DWG file loaded, drawn and written as a PNG picture.
#include "fuzz/FuzzConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string settings = fuzz::settingsText(3);
  fuzz::convert(data, size, "drawing.dwg", settings);
  return 0;
}
