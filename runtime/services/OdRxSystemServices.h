#pragma once
// What the host gives the engine: files, message texts, the code page, module loading.

#include <cstdarg>

#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/streams/OdStreamBuf.h"

class OdString;
class OdRxModule;

class OdRxSystemServices : public OdRxObject {
 public:
  // Virtual operations in their fixed order.
  // Opens a file as a stream; access is kOdGenericRead / kOdGenericWrite, the creation disposition
  // 1..5 as PosixFile numbers them.
  virtual OdSmartPtr<OdStreamBuf> createFileStream(const OdString& fileName, OdUInt32 accessMode, OdUInt32 shareMode,
                                                   OdUInt32 creationDisposition) = 0;
  // True for an existing file (not a folder) with the access; 0 tests existence only.
  virtual bool isFileAccessible(const OdString& fileName, OdUInt32 accessMode) = 0;
  // Seconds since 1970; -1 when the file cannot be queried.
  virtual OdInt64 fileCreationTime(const OdString& fileName) = 0;
  virtual OdInt64 fileModificationTime(const OdString& fileName) = 0;
  // -1 when no file is found.
  virtual OdInt64 sizeOfFile(const OdString& fileName) = 0;
  // The message of a code; with an argument list the message is the format over it. The list is
  // not consumed. A va_list received as a parameter has decayed: va_copy it into a local first.
  virtual OdString formatErrorMessage(OdResult code, va_list* args) = 0;
  // Gathers its arguments into a list for formatErrorMessage. The arguments are trusted: texts
  // for "%ls" must be const OdChar*.
  virtual OdString formatErrorMessageVarargs(OdResult code, ...);
  // Code page id of the system.
  virtual int platformCodePage() = 0;
  // A new GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
  virtual OdString newGuidText();
  // Looks the name up in the static module table; none gives null when silent, else
  // OdError_FileNotFound with the name.
  virtual OdRxModule* loadModuleFile(const OdString& moduleName, bool silent);
  virtual void disposeModule(OdRxModule* module);
  // Strips leading and trailing spaces and appends ".tx".
  virtual OdString moduleFileNameFor(const OdString& applicationName);
  // Does nothing.
  virtual void showText(const OdString& prefix, const OdString& text);
  // showText with no prefix.
  virtual void showTextPlain(const OdString& text);
  virtual OdResult fixedValueA() = 0;
  virtual OdResult fixedValueB() = 0;
};

using OdRxSystemServicesPtr = OdSmartPtr<OdRxSystemServices>;

// The message of a code straight from the result-message table: codes outside 0..837 (compared
// unsigned) give "Unknown message (code: %d)"; a non-null list formats the table text over it.
// Never fails. Used by hosts and wherever no system services are running.
OdString formatResultMessage(OdResult code, va_list* args);
