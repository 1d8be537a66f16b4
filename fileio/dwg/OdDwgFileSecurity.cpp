// Password-protected drawings: the security record and the password search.
#include "fileio/dwg/OdDwgFileSecurity.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "database/core/OdDbHostAppServices.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/OdDwgPasswordCrypt.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdPwdCache.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdStreamBuf.h"

namespace {

std::atomic<int> g_wrongPasswordDelay{2000};

// A name or the test data longer than this is no security record.
constexpr OdUInt32 kMaxRecordPart = 0x10000;

// The first 16 bytes of the test data once deciphered.
constexpr OdUInt8 kVerificationBlock[16] = {'R', 'a', 's', 't', 'o', 'v', 'a', ' ',
                                            'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};

// Message 448 with the provider's name.
class CryptErrorContext : public OdErrorContext {
 public:
  explicit CryptErrorContext(const OdString& provider) : m_provider(provider) {}
  OdString errorText() const override {
    OdString text = OdError(eTheCryptographyServiceProviderLsUsedToProtectThi).fullDescription();
    const int at = text.indexOfText(OD_T("%ls"));
    if (at >= 0) {
      OdString filled = text.leading(at);
      filled += m_provider;
      filled += text.substringFrom(at + 3);
      return filled;
    }
    return text;
  }
  OdResult resultCode() const override { return eTheCryptographyServiceProviderLsUsedToProtectThi; }

 private:
  OdString m_provider;
};

// The failure of a crypt object that cannot use the provider a drawing names.
class CryptError : public OdError {
 public:
  explicit CryptError(const OdString& provider)
      : OdError(OdErrorContextPtr(OdRxObjectImpl<CryptErrorContext>::createObject(provider))) {}
};

// A length in the security record that the record cannot hold.
class RecordErrorContext : public OdErrorContext {
 public:
  RecordErrorContext(const char* what, OdUInt64 length, OdUInt64 left) : m_what(what), m_length(length), m_left(left) {}
  OdString errorText() const override {
    std::string text = "The security record of the drawing is damaged: ";
    text += m_what;
    text += " claims " + std::to_string(m_length) + " bytes where " + std::to_string(m_left) + " are left";
    return OdString(text.c_str());
  }
  OdResult resultCode() const override { return eUnexpectedEndOfFile; }

 private:
  const char* m_what;
  OdUInt64 m_length;
  OdUInt64 m_left;
};

OdUInt32 readWord(OdStreamBuf* stream) { return dwgbytes::readU32(stream); }

// The byte length of a part of the record, refused when the record cannot hold it (texts are
// UTF-16: the trailing ones must have an even length; the provider name drops an odd last byte, as
// records of earlier writers may have it).
OdUInt32 readPartLength(OdStreamBuf* stream, const char* what, bool even) {
  if (dwgbytes::bytesLeft(stream) < 4)
    throw OdError(
        OdErrorContextPtr(OdRxObjectImpl<RecordErrorContext>::createObject(what, 4, dwgbytes::bytesLeft(stream))));
  const OdUInt32 length = readWord(stream);
  const OdUInt64 left = dwgbytes::bytesLeft(stream);
  if (length > kMaxRecordPart || length > left || (even && length % 2 != 0))
    throw OdError(OdErrorContextPtr(OdRxObjectImpl<RecordErrorContext>::createObject(what, length, left)));
  return length;
}

// A UTF-16 text of the record: its byte length, then its units; it ends at its first zero unit.
OdString readRecordText(OdStreamBuf* stream, const char* what, bool even) {
  const OdUInt32 bytes = readPartLength(stream, what, even);
  std::vector<OdUInt8> data(bytes);
  if (bytes) stream->readBytes(data.data(), bytes);
  OdUInt32 units = 0;
  while (units < bytes / 2 && dwgbytes::getU16(data.data() + 2 * units) != 0) ++units;
  return dwgbytes::utf16Text(data.data(), bytes / 2, units);
}

void appendRecordText(std::vector<OdUInt8>& out, const OdString& text) {
  dwgbytes::appendU32(out, OdUInt32(text.getLength() + 1) * 2);
  for (int i = 0; i < text.getLength(); ++i) dwgbytes::appendU16(out, OdUInt16(text.c_str()[i]));
  dwgbytes::appendU16(out, 0);
}

}  // namespace

void OdDwgFileSecurity::setWrongPasswordDelay(int milliseconds) { g_wrongPasswordDelay = milliseconds; }

OdCryptPtr OdDwgFileSecurity::obtainCryptObject() const {
  OdRxClass* cls = OdCrypt::desc();
  if (!cls || !cls->constructorFunction()) throw OdError(eHostAppCannotDecryptData);
  OdRxObjectPtr made = cls->createInstance();
  if (made.isNull()) throw OdError(eDwgFileIsEncrypted);
  OdCrypt* crypt = dynamic_cast<OdCrypt*>(made.get());
  if (!crypt) throw OdError(eNotThatKindOfClass);
  return OdCryptPtr(crypt);
}

bool OdDwgFileSecurity::tryPassword(const OdString& password) {
  if (m_crypt.isNull()) return false;
  OdSecurityParams params = m_params;
  params.password = password;
  if (!m_crypt->beginSession(params)) throw CryptError(m_params.providerName);
  if (m_testData.size() < sizeof(kVerificationBlock)) return false;
  std::vector<OdUInt8> copy = m_testData;
  if (!m_crypt->decipherInPlace(copy.data(), OdUInt32(copy.size()))) throw OdError(eHostAppCannotDecryptData);
  if (std::memcmp(copy.data(), kVerificationBlock, sizeof(kVerificationBlock)) != 0) return false;
  m_params.password = password;
  return true;
}

void OdDwgFileSecurity::readSecurityRecord(OdStreamBuf* stream, OdDbHostAppServices* host, const OdString& drawingName,
                                           const OdString& givenPassword) {
  if (!stream) throw OdError(eInvalidInput);
  for (int i = 0; i < 3; ++i) readWord(stream);
  OdSecurityParams params;
  params.flags = m_params.flags;
  params.providerId = readWord(stream);
  params.providerName = readRecordText(stream, "the provider name", false);
  params.algorithmId = readWord(stream);
  params.keyLength = readWord(stream);
  const OdUInt32 testBytes = readPartLength(stream, "the test data", false);
  m_testData.assign(testBytes, 0);
  if (testBytes) stream->readBytes(m_testData.data(), testBytes);
  // Records that carry the trailing texts hold all five after the test data; zero bytes there are
  // padding, no texts.
  if (const OdUInt64 tail = dwgbytes::bytesLeft(stream)) {
    constexpr OdUInt64 kMaxTail = OdSecurityParams::kTrailingTexts * (4 + OdUInt64(kMaxRecordPart));
    if (tail > kMaxTail)
      throw OdError(
          OdErrorContextPtr(OdRxObjectImpl<RecordErrorContext>::createObject("the trailing texts", tail, kMaxTail)));
    std::vector<OdUInt8> rest(static_cast<std::size_t>(tail));
    stream->readBytes(rest.data(), OdUInt32(tail));
    bool padding = true;
    for (const OdUInt8 b : rest) padding = padding && b == 0;
    if (!padding) {
      OdFlatMemStreamPtr texts = OdFlatMemStream::createOver(rest.data(), rest.size());
      for (OdString& text : params.trailing) text = readRecordText(texts.get(), "a trailing text", true);
    }
  }
  m_params = params;

  m_crypt = obtainCryptObject();
  if (!givenPassword.isEmpty()) {
    if (tryPassword(givenPassword)) return;
    m_crypt = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(g_wrongPasswordDelay.load()));
    throw OdError(eThePasswordIsIncorrect);
  }
  OdPwdCache* cache = nullptr;
  OdRxObjectPtr cacheObject = host ? host->knownPasswordCache() : OdRxObjectPtr();
  cache = dynamic_cast<OdPwdCache*>(cacheObject.get());
  if (cache) {
    for (OdPwdIteratorPtr it = cache->newIterator(); !it.isNull() && !it->done(); it->next()) {
      OdString password;
      it->get(password);
      if (tryPassword(password)) return;
    }
  }
  // The host asks until it has no more answers; a loop of wrong answers ends with the host.
  while (host) {
    OdString password;
    if (!host->askPassword(drawingName, false, password)) break;
    if (tryPassword(password)) {
      if (cache) cache->add(password);
      return;
    }
  }
  m_crypt = nullptr;
  throw OdError(eDwgFileIsEncrypted);
}

void OdDwgFileSecurity::setSecurityFlags(OdUInt32 flags) { m_params.flags = flags; }

void OdDwgFileSecurity::beginWriting(const OdString& password, const OdSecurityParams* kept) {
  m_crypt = obtainCryptObject();
  m_params = OdSecurityParams();
  m_params.flags = kept && kept->flags ? kept->flags : 1;
  if (kept)
    for (int i = 0; i < OdSecurityParams::kTrailingTexts; ++i) m_params.trailing[i] = kept->trailing[i];
  m_params.password = password;
  odDwgPasswordCryptParams(m_params);
  if (!m_crypt->beginSession(m_params)) throw CryptError(m_params.providerName);
  m_testData.assign(kVerificationBlock, kVerificationBlock + sizeof(kVerificationBlock));
  m_testData.resize(32, 0);
  if (!m_crypt->encipherInPlace(m_testData.data(), OdUInt32(m_testData.size())))
    throw OdError(eHostAppCannotDecryptData);
}

std::vector<OdUInt8> OdDwgFileSecurity::securityRecord() const {
  std::vector<OdUInt8> out;
  dwgbytes::appendU32(out, 12);
  dwgbytes::appendU32(out, 0);
  dwgbytes::appendU32(out, 0xABCDABCDu);
  dwgbytes::appendU32(out, m_params.providerId);
  appendRecordText(out, m_params.providerName);
  dwgbytes::appendU32(out, m_params.algorithmId);
  dwgbytes::appendU32(out, m_params.keyLength);
  dwgbytes::appendU32(out, OdUInt32(m_testData.size()));
  out.insert(out.end(), m_testData.begin(), m_testData.end());
  // The trailing texts only when there are any: the record stays as short as before otherwise.
  bool anyText = false;
  for (const OdString& text : m_params.trailing) anyText = anyText || !text.isEmpty();
  if (anyText)
    for (const OdString& text : m_params.trailing) appendRecordText(out, text);
  return out;
}

bool OdDwgFileSecurity::decryptBuffer(OdUInt8* buffer, OdUInt32 size) {
  if (m_crypt.isNull()) return false;
  if (!m_crypt->decipherInPlace(buffer, size)) throw OdError(eHostAppCannotDecryptData);
  return true;
}

bool OdDwgFileSecurity::encryptBuffer(OdUInt8* buffer, OdUInt32 size) {
  if (m_crypt.isNull()) return false;
  if (!m_crypt->encipherInPlace(buffer, size)) throw OdError(eHostAppCannotDecryptData);
  return true;
}
