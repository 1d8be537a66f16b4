// A settings file read and used for a small drawing: any output format, size and option it names.
#include "fuzz/FuzzConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string drawing = fuzz::smallDrawing();
  const std::string settings(reinterpret_cast<const char*>(data), size);
  fuzz::convert(reinterpret_cast<const std::uint8_t*>(drawing.data()), drawing.size(), "drawing.dxf", settings);
  return 0;
}
