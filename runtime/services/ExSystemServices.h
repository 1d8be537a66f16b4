#pragma once
// The converter's system services: files on the local file system, messages from the result
// table, the system code page.

#include "runtime/services/OdRxSystemServices.h"

class ExSystemServices : public OdRxSystemServices {
 public:
  // Takes the engine's code page id of the system's ANSI code page.
  ExSystemServices();
  ~ExSystemServices() override;

  // An empty path raises OdError 51; write access makes an OdWrFileBuf, otherwise an OdRdFileBuf.
  OdSmartPtr<OdStreamBuf> createFileStream(const OdString& fileName, OdUInt32 accessMode, OdUInt32 shareMode,
                                           OdUInt32 creationDisposition) override;
  bool isFileAccessible(const OdString& fileName, OdUInt32 accessMode) override;
  OdInt64 fileCreationTime(const OdString& fileName) override;
  OdInt64 fileModificationTime(const OdString& fileName) override;
  OdInt64 sizeOfFile(const OdString& fileName) override;
  OdString formatErrorMessage(OdResult code, va_list* args) override;
  int platformCodePage() override;
  // No module queries here.
  OdResult fixedValueA() override;
  OdResult fixedValueB() override;

  // Engine code page id of a Windows ANSI code page number; 0 for pages without one.
  static int codePageIdOfAnsiPage(int windowsCodePage);

 private:
  int m_codePage;
};
