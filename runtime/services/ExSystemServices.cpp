#include "runtime/services/ExSystemServices.h"

#include <string>

#include "platform/CodePageConv.h"
#include "platform/PosixFile.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFileBuf.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/strings/OdString.h"

ExSystemServices::ExSystemServices() : m_codePage(codePageIdOfAnsiPage(processAnsiCodePage())) {}

ExSystemServices::~ExSystemServices() = default;

int ExSystemServices::codePageIdOfAnsiPage(int windowsCodePage) {
  switch (windowsCodePage) {
    case 874: return 37;
    case 932: return 38;
    case 936: return 39;
    case 949: return 40;
    case 950: return 41;
    case 1200: return 43;
    case 1250: return 28;
    case 1251: return 29;
    case 1252: return 30;
    case 1253: return 32;
    case 1254: return 33;
    case 1255: return 34;
    case 1256: return 35;
    case 1257: return 36;
    default: return 0;
  }
}

OdSmartPtr<OdStreamBuf> ExSystemServices::createFileStream(const OdString& fileName, OdUInt32 accessMode,
                                                           OdUInt32 shareMode, OdUInt32 creationDisposition) {
  if (fileName.isEmpty() || fileName.c_str()[0] == 0) throw OdError(eNoFilename);
  const OdInt32 share = static_cast<OdInt32>(shareMode);
  const OdInt32 creation = static_cast<OdInt32>(creationDisposition);
  // Opening failures are raised by the streams themselves.
  if (accessMode & kOdGenericWrite) {
    OdSmartPtr<OdWrFileBuf> stream = OdWrFileBuf::createObject();
    stream->open(fileName, share, accessMode, creation);
    return stream;
  }
  OdSmartPtr<OdRdFileBuf> stream = OdRdFileBuf::createObject();
  stream->open(fileName, share, accessMode, creation);
  return stream;
}

bool ExSystemServices::isFileAccessible(const OdString& fileName, OdUInt32 accessMode) {
  if (fileName.isEmpty()) return false;
  const std::string path = odNativeFilePath(fileName);
  FileStatus status;
  if (!queryFileStatus(path, status) || status.isDirectory) return false;
  // The file streams read regular files only, so a search never stops at a FIFO or a device.
  if (!(accessMode & kOdGenericWrite) && !status.isRegularFile) return false;
  return isPathAccessible(path, (accessMode & kOdGenericRead) != 0, (accessMode & kOdGenericWrite) != 0);
}

OdInt64 ExSystemServices::fileCreationTime(const OdString& fileName) {
  FileStatus status;
  if (fileName.isEmpty() || !queryFileStatus(odNativeFilePath(fileName), status)) return -1;
  return status.creationTime;
}

OdInt64 ExSystemServices::fileModificationTime(const OdString& fileName) {
  FileStatus status;
  if (fileName.isEmpty() || !queryFileStatus(odNativeFilePath(fileName), status)) return -1;
  return status.modificationTime;
}

OdInt64 ExSystemServices::sizeOfFile(const OdString& fileName) {
  FileStatus status;
  // A directory search finds files only.
  if (fileName.isEmpty() || !queryFileStatus(odNativeFilePath(fileName), status) || status.isDirectory) {
    return -1;
  }
  return status.size;
}

OdString ExSystemServices::formatErrorMessage(OdResult code, va_list* args) { return formatResultMessage(code, args); }

int ExSystemServices::platformCodePage() { return m_codePage; }

OdResult ExSystemServices::fixedValueA() { return eNotImplementedYet; }

OdResult ExSystemServices::fixedValueB() { return eNotImplementedYet; }
