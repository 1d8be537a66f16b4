// The loader factory of this library: the controller for a drawing stream is chosen by the stream's
// first bytes.
#include "fileio/dwg/OdDbLoadDispatch.h"

#include "database/filers/OdDbDwgVersion.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "fileio/dwg/OdDwgR18FileLoader.h"
#include "fileio/dwg/OdDwgR21FileLoader.h"
#include "fileio/dwg/OdDwgR24FileLoader.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dwg/r12/OdDwgR12FileLoader.h"
#include "fileio/dwg/recover/OdDwgRecover.h"
#include "fileio/dxf/OdDbDxfLoader.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"

#include <cctype>

OdDbFilerControllerPtr newDwgFileLoader() { return OdDwgFileLoader::createObject(); }

OdDbFilerControllerPtr createFilerControllerForStream(OdStreamBuf* stream, bool recover) {
  if (!stream) throw OdError(eInvalidInput);
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  OdUInt8 head[24] = {};
  const OdUInt64 length = stream->streamLength();
  const OdUInt32 count = length < sizeof(head) ? static_cast<OdUInt32>(length) : static_cast<OdUInt32>(sizeof(head));
  if (count) stream->readBytes(head, count);
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);

  OdDbFilerControllerPtr controller;
  if (count >= 6 && head[0] == 'A' && head[1] == 'C') {
    char text[7] = {};
    for (int i = 0; i < 6; ++i) text[i] = static_cast<char>(head[i]);
    OdInt32 version = dwgVersionFromName(text);
    if (version == OdDb::kDwgVersionUnknown) {
      // The oldest version text has five characters.
      text[5] = 0;
      if (dwgVersionFromName(text) <= OdDb::kDwgVersionR12) version = dwgVersionFromName(text);
    }
    if (version == OdDb::kDwgVersionUnknown) throw OdError(eInvalidFileVersion);
    if (version <= OdDb::kDwgVersionR12) {
      controller = recover ? newDwgR12Recover() : newDwgR12Loader();
    } else if (version >= OdDb::kDwgVersionAC1010 && version <= OdDb::kDwgVersionR2000) {
      controller = recover ? newDwgRecover() : newDwgFileLoader();
    } else if (version == OdDb::kDwgVersionR2004 || version == OdDb::kDwgVersionR2010 ||
               version == OdDb::kDwgVersionR2013) {
      controller = version == OdDb::kDwgVersionR2004 ? newDwgR18FileLoader() : newDwgR24FileLoader();
    } else if (version == OdDb::kDwgVersionAC701a || version == OdDb::kDwgVersionR2007) {
      controller = newDwgR21FileLoader();
    } else {
      throw OdError(eInvalidFileVersion);
    }
    controller->setFileVersion(static_cast<OdDb::DwgVersion>(version), 0);
  }
  // Anything else is DXF: binary when it starts with the binary sentinel, ASCII otherwise.
  if (controller.isNull()) controller = newDxfLoaderForStream(stream);
  controller->attachStream(stream);
  return controller;
}

namespace {

class FileLoaderFactory : public OdDbLoaderFactory {
 public:
  OdDbFilerControllerPtr controllerForStream(OdStreamBuf* stream, bool recover) override {
    return createFilerControllerForStream(stream, recover);
  }
};

}  // namespace

OdDbLoaderFactory& fileLoaderFactory() {
  static FileLoaderFactory factory;
  return factory;
}
