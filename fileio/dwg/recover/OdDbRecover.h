#pragma once
// What the recovering loaders share: the audit information and the host services through which
// every finding is reported, the count of findings, the table of located objects, seeking to a
// section with a fallback, the check of a section's CRC, and a search of the whole file for bytes.
// A second base of the recovering controllers; it lives as long as the controller.

#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdAuditInfo;
class OdDbDatabase;
class OdDbFilerController;
class OdDbHostAppServices;
class OdRxClass;
class OdStreamWithCrc16;

// One object located in the file.
struct RecoverMapEntry {
  OdDbObjectId id;
  OdUInt64 fileOffset = 0;
  bool loaded = false;  // its record has been read, also when with errors
  bool invalid = false;  // unusable, or read with errors
  OdRxClass* objectClass = nullptr;
};

class OdDbRecover {
 public:
  OdDbRecover() = default;
  virtual ~OdDbRecover() = default;
  OdDbRecover(const OdDbRecover&) = delete;
  OdDbRecover& operator=(const OdDbRecover&) = delete;

  // Takes the database's host services; with audit information, switches fixing on and reports
  // 721 "Recover .dwg file.".
  virtual void startRecover(OdDbDatabase* database);
  // The controller's closing report.
  virtual void reportSummary() = 0;

  // OdError 20 for null; the previous audit information stays then.
  void assignAuditInfo(OdAuditInfo* auditInfo);
  OdAuditInfo* recoverAuditInfo() const { return m_recoverAudit; }
  // Passed to the audit information when there is one.
  void reportError(const OdString& name, const OdString& value, const OdString& validation,
                   const OdString& defaultText);
  void reportInfo(const OdString& text);
  // One finding of the recovery: counted, then reported as ".dwg file", value, validation, default.
  void reportFinding(const OdString& value, const OdString& defaultText, const OdString& validation = OdString());
  // The message of the code formatted with the arguments, through the host services.
  template <class... Args>
  OdString message(OdResult code, const Args&... args) const;

  // Positions the controller's stream at the address; a null or unreachable address is reported
  // as 728 with the section name and gives false, with the stream back where it was (or at 0).
  bool seekToSection(OdDbFilerController* controller, OdUInt64 address, const OdString& sectionName);
  // After a section and its stored CRC were read through the CRC stream from the section's seed:
  // a running CRC other than 0 is reported as 726. Other streams are never reported.
  void checkSectionCrc(OdDbFilerController* controller, const OdString& sectionName);
  // The offset of the first occurrence of the bytes in the whole file; 0 when there is none (so an
  // occurrence at offset 0 reads as none). The file is read once and kept until emptyFileCache.
  OdUInt32 findInFile(OdDbFilerController* controller, const OdUInt8* pattern, OdUInt8 length);
  void emptyFileCache() { m_fileCache.clear(); }
  // The CRC stream the controller reads through (not counted); the CRC checks look at it.
  void useCrcStream(OdStreamWithCrc16* stream) { m_recoverCrc = stream; }

  OdInt32 errorsFound() const { return m_errorsFound; }
  void countError() { ++m_errorsFound; }
  const OdArray<RecoverMapEntry>& locatedObjects() const { return m_located; }

 protected:
  OdArray<OdUInt8> m_fileCache;
  OdArray<RecoverMapEntry> m_located;
  OdAuditInfo* m_recoverAudit = nullptr;  // not owned
  OdInt32 m_errorsFound = 0;
  OdDbHostAppServices* m_host = nullptr;
  OdStreamWithCrc16* m_recoverCrc = nullptr;

 private:
  OdDbHostAppServices& host() const;
};

#include "database/core/OdDbHostAppServices.h"

template <class... Args>
OdString OdDbRecover::message(OdResult code, const Args&... args) const {
  return host().formatCodeMessage(code, args...);
}
