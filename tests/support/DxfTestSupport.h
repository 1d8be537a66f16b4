#pragma once
// DXF filer tests: a controller that only holds a stream, a database and a file version, and small
// DXF files written out as text (group code and value pairs, one line each).

#include <initializer_list>
#include <string>
#include <utility>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbAsciiDxfFilerImpl.h"
#include "database/filers/OdDbBinaryDxfFilerImpl.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace dxftest {

inline std::string items(std::initializer_list<std::pair<int, const char*>> list) {
  std::string out;
  for (const auto& [code, value] : list) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

class StreamController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
  void setDatabase(OdDbDatabase* db) { m_database = db; }
};

// A filer of type F over the bytes (kept by the caller) or over a fresh memory stream.
template <typename F>
struct Harness {
  OdSmartPtr<StreamController> controller = OdRxObjectImpl<StreamController>::createObject();
  OdSmartPtr<F> filer = F::createObject();

  explicit Harness(int version = OdDb::kDwgVersionR2000, OdDbDatabase* db = nullptr) {
    controller->setFileVersion(static_cast<OdDb::DwgVersion>(version), 0);
    controller->setDatabase(db);
    filer->attachController(controller.get());
  }
  void readFrom(std::string& bytes) {
    controller->attachStream(OdFlatMemStream::createOver(bytes.data(), bytes.size()).get());
    filer->attachController(controller.get());
  }
  void writeToMemory() { controller->attachStream(OdMemoryStream::createWithPageSize(4096).get()); }
  // Everything written so far.
  std::string written() {
    OdStreamBuf* s = controller->stream();
    const OdUInt64 at = s->currentPosition();
    std::string out(static_cast<std::size_t>(s->streamLength()), '\0');
    s->rewind();
    if (!out.empty()) s->readBytes(&out[0], static_cast<OdUInt32>(out.size()));
    s->seekTo(static_cast<OdInt64>(at), 0);
    return out;
  }
};

using Ascii = Harness<OdDbAsciiDxfFilerImpl>;
using Binary = Harness<OdDbBinaryDxfFilerImpl>;

}  // namespace dxftest
