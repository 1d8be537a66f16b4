/*
 * Counts and reports what a recovery finds wrong, and moves its controllers about a damaged file.
 * Findings pass through reportFinding, which raises the error count and hands the text to the
 * audit information if one is assigned. A failed seek and the first search of the file both put
 * the stream back, so that the caller can go on from where it was.
 */
#include "fileio/dwg/recover/OdDbRecover.h"

#include <utility>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostMessages.h"
#include "database/filers/OdDbFilerController.h"
#include "database/object/OdAuditInfo.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"

OdDbHostAppServices& OdDbRecover::host() const {
  if (m_host) return *m_host;
  // Used before startRecover has run, or when it was given no database.
  return hostServicesFor(nullptr);
}

void OdDbRecover::assignAuditInfo(OdAuditInfo* auditInfo) {
  if (!auditInfo) throw OdError(eNullObjectPointer);
  m_recoverAudit = auditInfo;
}

void OdDbRecover::startRecover(OdDbDatabase* database) {
  m_host = database ? database->appServices() : nullptr;
  // Audit information assigned after this call gets neither fix mode nor the opening message from
  // here.
  if (!m_recoverAudit) return;
  m_recoverAudit->assignFixMode(true);
  reportInfo(message(eMsgRecoverDwgFile));
}

void OdDbRecover::reportError(const OdString& name, const OdString& value, const OdString& validation,
                              const OdString& defaultText) {
  if (m_recoverAudit) m_recoverAudit->reportNamedError(name, value, validation, defaultText);
}

void OdDbRecover::reportInfo(const OdString& text) {
  if (m_recoverAudit) m_recoverAudit->reportInfo(text);
}

void OdDbRecover::reportFinding(const OdString& value, const OdString& defaultText, const OdString& validation) {
  // Counted even without audit information, because OdDwgRecover::runLoad chooses its path by
  // errorsFound().
  countError();
  reportError(message(eMsgDwgFile), value, validation, defaultText);
}

bool OdDbRecover::seekToSection(OdDbFilerController* controller, OdUInt64 address, const OdString& sectionName) {
  OdStreamBuf* stream = controller ? controller->stream() : nullptr;
  if (!stream) return false;
  const OdUInt64 remembered = stream->currentPosition();
  try {
    // Thrown into the handler below, so that a null address, one past the end and a failing seek
    // are reported alike.
    if (address == 0) throw OdError(eOutOfRange);
    // The streams of this system seek past their end without complaint; an address there is damage.
    if (address >= stream->streamLength()) throw OdError(eOutOfRange);
    stream->seekTo(static_cast<OdInt64>(address), OdStreamBuf::kSeekFromStart);
    return true;
  } catch (const OdError&) {
    reportFinding(message(eMsgLsAddress08X, sectionName, static_cast<OdUInt32>(address)), message(eMsgSkip));
    const OdUInt64 length = stream->streamLength();
    // A position at the very end also goes back to 0: with length 100, a remembered 99 is restored
    // but 100 is not.
    stream->seekTo(remembered < length ? static_cast<OdInt64>(remembered) : 0, OdStreamBuf::kSeekFromStart);
    return false;
  }
}

void OdDbRecover::checkSectionCrc(OdDbFilerController* controller, const OdString& sectionName) {
  // Only the CRC stream the controller reads through keeps a running CRC.
  OdStreamWithCrc16* crcStream = m_recoverCrc;
  if (!controller || !crcStream || controller->stream() != crcStream || crcStream->crc() == 0) return;
  reportFinding(message(eMsgCRCDoesNotMatchInLs, sectionName), OdString());
}

OdUInt32 OdDbRecover::findInFile(OdDbFilerController* controller, const OdUInt8* pattern, OdUInt8 length) {
  OdStreamBuf* stream = controller ? controller->stream() : nullptr;
  if (!stream || !pattern || length == 0) return 0;
  if (m_fileCache.isEmpty()) {
    const OdUInt64 remembered = stream->currentPosition();
    const OdUInt64 size = stream->streamLength();
    // Reading the file through the CRC stream changes its running CRC, so the value is kept here
    // and put back after the read.
    const OdUInt16 crc = m_recoverCrc ? m_recoverCrc->crc() : 0;
    stream->seekTo(0, OdStreamBuf::kSeekFromStart);
    if (size == 0) {
      reportFinding(message(eMsgFileTooShort), message(eMsgFailed));
      throw OdError(eRecoveryFailed);
    }
    // Offsets of the file are 32-bit; a larger file is searched in its first 4 GB.
    const OdUInt32 kept = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<OdUInt32>(size);
    // Read aside first: a read that fails leaves no cache of zeros to be searched next time.
    OdArray<OdUInt8> bytes;
    bytes.resize(kept);
    stream->readBytes(bytes.asArrayPtr(), kept);
    m_fileCache = std::move(bytes);
    stream->seekTo(remembered < size ? static_cast<OdInt64>(remembered) : 0, OdStreamBuf::kSeekFromStart);
    // The search is no part of the section being read.
    if (m_recoverCrc) m_recoverCrc->setCrc(crc);
  }
  const OdUInt32 size = m_fileCache.length();
  const OdUInt8* data = m_fileCache.asArrayPtr();
  // The length test comes first because size - length is unsigned and would wrap for a pattern
  // longer than the file. With 10 bytes and a pattern of 4, the last offset tried is 6.
  for (OdUInt32 at = 0; length <= size && at <= size - length; ++at) {
    OdUInt8 matched = 0;
    while (matched < length && data[at + matched] == pattern[matched]) ++matched;
    if (matched == length) return at;
  }
  return 0;
}
