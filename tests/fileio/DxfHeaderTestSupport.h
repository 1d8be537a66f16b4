#pragma once
// DXF items written as ASCII or binary DXF and read back through the matching filer, for the tests
// of the HEADER section reader.

#include <string>
#include <utility>
#include <vector>

#include "runtime/errors/OdError.h"
#include "tests/support/DxfTestSupport.h"

namespace dxhtest {

using Item = std::pair<int, std::string>;
using Items = std::vector<Item>;

enum class Encoding { kAscii, kBinary };
inline const char* nameOf(Encoding e) { return e == Encoding::kAscii ? "ascii" : "binary"; }
inline const Encoding kEncodings[] = {Encoding::kAscii, Encoding::kBinary};

inline std::string asciiText(const Items& items) {
  std::string text;
  for (const Item& item : items) {
    text += std::to_string(item.first);
    text += '\n';
    text += item.second;
    text += '\n';
  }
  return text;
}

// A filer of the encoding over the items, working for the database at the file version.
class HeaderFiler {
 public:
  HeaderFiler(Encoding encoding, const Items& items, OdDbDatabase* db, int version)
      : m_encoding(encoding), m_ascii(version, db), m_binary(version, db) {
    m_bytes = asciiText(items);
    if (encoding == Encoding::kBinary) {
      // The same items in binary form: each ASCII item copied by its value type (a point's groups
      // as one item) up to the end of the text.
      dxftest::Ascii source(version, db);
      std::string text = m_bytes;
      source.readFrom(text);
      m_binary.writeToMemory();
      try {
        for (std::size_t i = 0; i < items.size(); ++i) m_binary.filer->copyItemFrom(source.filer.get());
      } catch (const OdError& error) {
        if (error.code() != eUnexpectedEndOfFile) throw;
      }
      m_bytes = m_binary.written();
      // The writer writes 16-bit codes for the versions after R12, as such files have them.
      m_binary.filer->setCodeWidth(version > OdDb::kDwgVersionAC1011 ? 2 : 1);
      m_binary.readFrom(m_bytes);
    } else {
      m_ascii.readFrom(m_bytes);
    }
  }

  OdDbCommonDxfFilerImpl* filer() const {
    return m_encoding == Encoding::kAscii ? static_cast<OdDbCommonDxfFilerImpl*>(m_ascii.filer.get())
                                          : static_cast<OdDbCommonDxfFilerImpl*>(m_binary.filer.get());
  }
  dxftest::StreamController* controller() const {
    return m_encoding == Encoding::kAscii ? m_ascii.controller.get() : m_binary.controller.get();
  }

 private:
  Encoding m_encoding;
  std::string m_bytes;
  dxftest::Ascii m_ascii;
  dxftest::Binary m_binary;
};

}  // namespace dxhtest
