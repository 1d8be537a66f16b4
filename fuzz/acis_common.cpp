#include "fuzz/acis_common.h"

#include <string>
#include <vector>

#include "acis/file/ABException.h"
#include "acis/file/File.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"

namespace fuzz {

namespace {

bool readInto(ACIS::File& model, std::string& bytes) {
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  return model.readModel(stream.get(), nullptr, true);
}

std::string writeOut(ACIS::File& model, int32_t word) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  if (!model.writeModel(stream.get(), word, true)) return std::string();
  std::string bytes(static_cast<size_t>(stream->streamLength()), '\0');
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  if (!bytes.empty()) stream->readBytes(&bytes[0], static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

void walk(ACIS::File& model) {
  // The walks go round: each ends where it began, at the latest after one step per record.
  const size_t steps = model.records().size() + 1;
  OdIBrBrep* bodyCursor = nullptr;
  OdIBrBrep* firstBody = model.nextBody(nullptr, bodyCursor);
  for (size_t i = 0; firstBody && i < steps && model.nextBody(nullptr, bodyCursor) != firstBody; ++i) {
  }
  OdIBrFace* faceCursor = nullptr;
  OdIBrFace* first = model.nextFace(nullptr, faceCursor);
  for (size_t i = 0; first && i < steps && model.nextFace(first, faceCursor) != first; ++i) {
  }
  (void)model.modelKind();
  for (int32_t i = 0; i < static_cast<int32_t>(model.faceList().size()); ++i) (void)model.faceClosureKind(i);
}

}  // namespace

void exerciseModelBytes(const std::uint8_t* data, std::size_t size, bool binary) {
  std::string bytes = binary ? std::string("ACIS BinaryFile") : std::string();
  bytes.append(reinterpret_cast<const char*>(data), size);
  try {
    ACIS::File model;
    if (!readInto(model, bytes)) return;
    walk(model);
    std::vector<ACIS::File*> parts;
    std::vector<OdGeCurve3d*> curves;
    std::vector<OdGePoint3d> points;
    model.explode(parts, curves, points);
    for (ACIS::File* p : parts) delete p;
    for (OdGeCurve3d* c : curves) delete c;
    model.setColorAll(0xC2FF8000u, 3, false, 3);
    std::string text = writeOut(model, 0x1000000 | 700);
    (void)writeOut(model, 0x2000000 | 21800);
    ACIS::File again;
    if (!text.empty()) readInto(again, text);
  } catch (const OdError&) {
    // Allocation failures and the like reach the caller by design.
  } catch (const ACIS::ABException&) {
    // Edits of a model whose links do not hold refuse it this way; the modeler turns it into a result code.
  }
}

}  // namespace fuzz
