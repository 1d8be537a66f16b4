// The memory copy filers: the common forms compiled once.
#include "database/filers/OdDbDwgCopyFiler.h"

#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

OdString odReadMemoryImageChars(OdDbDwgFiler& filer, OdUInt32 count, OdUInt64 remaining) {
  if (count == 0) return OdString();
  // A count beyond the data cannot be met; refuse it before allocating.
  if (OdUInt64(count) * sizeof(OdChar) > remaining) throw OdError(eUnexpectedEndOfFile);
  if (count > 0x3FFFFFFFu) throw OdError(eInvalidInput);
  OdString text;
  OdChar* chars = text.openBuffer(static_cast<int>(count));
  try {
    filer.readBytes(chars, count * static_cast<OdUInt32>(sizeof(OdChar)));
  } catch (...) {
    text.closeBuffer(0);
    throw;
  }
  text.closeBuffer(static_cast<int>(count));
  return text;
}

template class OdDbDwgCopyFiler<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>;
template class OdDbDwgCopyFiler<
    OdCopyFilerImpl<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>>;
template class OdDbDwgCopyFiler<OdDbDwgFilerWithStreamBuf>;
