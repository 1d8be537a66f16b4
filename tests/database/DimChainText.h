#pragma once
// Result-buffer chains of dimension data as text, for comparing whole chains in one expectation:
// "code:value" items separated by blanks; integers and reals by value, chunks by size, references
// as "ref", texts as they are.

#include <string>

#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/strings/OdAnsiString.h"

namespace dimtest {

inline std::string describeChain(const OdResBuf* first) {
  std::string out;
  OdResBufPtr item(const_cast<OdResBuf*>(first));
  for (int n = 0; !item.isNull() && n < 100; ++n, item = item->next()) {
    if (!out.empty()) out += ' ';
    out += std::to_string(item->typeCode()) + ":";
    switch (item->typeCode()) {
      case 70:
      case 1070: out += std::to_string(item->int16Value()); break;
      case 40:
      case 1040: out += std::to_string(item->doubleValue()); break;
      case 1004: out += std::to_string(item->binaryChunkValue().size()) + " bytes"; break;
      case 340:
      case 1005: out += "ref"; break;
      default: out += OdAnsiString(item->stringValue()).c_str(); break;
    }
  }
  return out;
}

}  // namespace dimtest
