// A drawing written as a metafile: the first byte chooses WMF or EMF and DXF or DWG, the rest is the
// file.
#include "fuzz/FuzzConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::string wmf = fuzz::settingsText(5), emf = fuzz::settingsText(6);
  fuzz::convert(data + 1, size - 1, (data[0] & 2) ? "drawing.dwg" : "drawing.dxf", (data[0] & 1) ? emf : wmf);
  return 0;
}
