#pragma once
// The R12 reproducer of newer kinds (an ELLIPSE, a HATCH, an MTEXT, an LWPOLYLINE and a LINE in an
// AC1009 file) in its later form, AC1015 with each entity's subclass markers: the control its
// markerless reading is compared with. Empty when the text lacks one of the records.

#include <string>
#include <utility>
#include <vector>

namespace dbtest {

inline std::string r12NewerKindsWithMarkers(std::string text) {
  const std::size_t version = text.find("AC1009");
  if (version == std::string::npos) return std::string();
  text.replace(version, 6, "AC1015");
  for (const auto& [record, markers] : std::vector<std::pair<std::string, std::string>>{
           {"ELLIPSE\n", "100\nAcDbEntity\n  8\n0\n100\nAcDbEllipse\n"},
           {"HATCH\n", "100\nAcDbEntity\n  8\n0\n100\nAcDbHatch\n"},
           {"MTEXT\n", "100\nAcDbEntity\n  8\n0\n100\nAcDbMText\n"},
           {"LWPOLYLINE\n", "100\nAcDbEntity\n  8\n0\n100\nAcDbPolyline\n"},
           {"LINE\n", "100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n"}}) {
    const std::size_t at = text.find("  0\n" + record);
    if (at == std::string::npos) return std::string();
    const std::size_t layer = text.find("  8\n0\n", at);
    if (layer == std::string::npos) return std::string();
    text.replace(layer, 6, markers);
  }
  return text;
}

}  // namespace dbtest
