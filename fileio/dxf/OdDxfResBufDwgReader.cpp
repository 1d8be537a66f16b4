// Result buffers from DWG filers.
#include "fileio/dxf/OdDxfResBufDwgReader.h"

#include <algorithm>

#include "database/xdata/OdBinaryData.h"
#include "database/color/OdCmColor.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/filers/OdDbDwgFiler.h"
#include "runtime/OdError.h"

// Reads one result-buffer item from a DWG filer: a 16-bit group code, then a value whose form
// follows from the code's value type. The buffer is created from the code first, and the switch
// then reads exactly one value into it. Reading must match what was written byte for byte, as a
// wrong type would shift everything after it. Unknown codes and negative lengths throw.
OdResBufPtr readResBufFromDwgFiler(OdDbDwgFiler* filer) {
  const int code = filer->readInt16();
  const int type = dxfGroupCodeValueType(code);
  // These four codes are accepted even without a value type. They then reach the default branch,
  // where only the colour reads more data; the others carry just their code.
  if (type == OdDxfCode::kUnknown && code != OdResBuf::kRtColor && code != -6 && code != -5 && code != -3)
    throw OdError(eInvalidGroupCode);
  OdResBufPtr rb = OdResBuf::createWithTypeCode(code);
  switch (type) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName: rb->setStringValue(filer->readString()); break;
    case OdDxfCode::kBool: rb->setBoolValue(filer->readBool()); break;
    case OdDxfCode::kInteger8: rb->setInt8Value(filer->readInt8()); break;
    case OdDxfCode::kInteger16: rb->setInt16Value(filer->readInt16()); break;
    case OdDxfCode::kInteger32: rb->setInt32Value(filer->readInt32()); break;
    case OdDxfCode::kInteger64: rb->setInt64Value(filer->readInt64()); break;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: rb->setDoubleValue(filer->readDouble()); break;
    case OdDxfCode::kPoint: rb->setPointValue(filer->readPoint3d()); break;
    case OdDxfCode::kBinaryChunk: {
      const OdInt32 length = filer->readInt32();
      if (length < 0) throw OdError(eInvalidInput);
      // Grown as the bytes arrive, so a false length in a short filer fails before it costs memory.
      OdBinaryData bytes;
      // Counts the bytes already read and is also the offset of the next piece. A length of 150000
      // is read as 65536, 65536 and 18928 bytes; a length of 0 skips the loop and stores an empty
      // chunk.
      OdUInt32 done = 0;
      while (done < static_cast<OdUInt32>(length)) {
        const OdUInt32 n = std::min<OdUInt32>(static_cast<OdUInt32>(length) - done, 1u << 16);
        bytes.resize(done + n);
        filer->readBytes(bytes.asArrayPtr() + done, n);
        done += n;
      }
      rb->setBinaryChunkValue(bytes);
      break;
    }
    case OdDxfCode::kHandle:
    case OdDxfCode::kSoftPointerId: rb->setObjectIdValue(filer->readSoftPointerRef()); break;
    case OdDxfCode::kObjectId: rb->setHandleValue(filer->readHandle()); break;
    case OdDxfCode::kHardPointerId: rb->setObjectIdValue(filer->readHardPointerRef()); break;
    case OdDxfCode::kSoftOwnershipId: rb->setObjectIdValue(filer->readSoftOwnerRef()); break;
    case OdDxfCode::kHardOwnershipId: rb->setObjectIdValue(filer->readHardOwnerRef()); break;
    default:
      if (code == OdResBuf::kRtColor) {
        OdCmColor color;
        color.readDwg(filer);
        rb->setColorValue(color);
      }
      break;
  }
  return rb;
}
