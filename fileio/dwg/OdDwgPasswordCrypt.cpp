// Buffers enciphered in place under keys that PBKDF2-HMAC-SHA256 derives from the password, through
// nettle. The interface gives no nonce, so a buffer is enciphered as one block: a three-round
// Feistel over its first 16 bytes and the rest (HMAC-SHA256, AES-256-CTR keyed by the first part,
// HMAC-SHA256), so that no two buffers share a key stream. Drawings of the earlier provider, plain
// AES-256-CTR restarted for every buffer, still open.
#include "fileio/dwg/OdDwgPasswordCrypt.h"

#include <nettle/aes.h>
#include <nettle/ctr.h>
#include <nettle/hmac.h>
#include <nettle/pbkdf2.h>

#include <cstring>
#include <string>

#include "platform/Utf8.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

constexpr OdUInt32 kProviderId = 0x52415354;  // "TSAR"
const OdChar kProviderName[] = u"Rastova AES-256 wide-block PBKDF2-SHA256";
const OdChar kCtrProviderName[] = u"Rastova AES-256-CTR PBKDF2-SHA256";
constexpr OdUInt32 kAlgorithmId = 0x6610;
constexpr OdUInt32 kKeyLength = 256;
constexpr unsigned kIterations = 20000;

class PasswordCrypt : public OdCrypt {
 public:
  static OdRxObjectPtr construct() { return OdRxObjectImpl<PasswordCrypt, OdRxObject>::createObject(); }

  bool beginSession(const OdSecurityParams& params) override {
    m_keyed = false;
    if (params.keyLength != kKeyLength) return false;
    if (params.providerName.compareWith(OdString(kProviderName)) == 0)
      m_wide = true;
    else if (params.providerName.compareWith(OdString(kCtrProviderName)) == 0)
      m_wide = false;
    else
      return false;
    // The password as UTF-8 bytes.
    std::string password =
        utf8Of(std::u16string_view(params.password.c_str(), std::size_t(params.password.getLength())));
    // The salt names the provider, so that a key serves it alone.
    const char ctrSalt[] = "Rastova drawing security";
    const char wideSalt[] = "Rastova drawing security, wide-block";
    const char* salt = m_wide ? wideSalt : ctrSalt;
    const std::size_t saltLength = m_wide ? sizeof(wideSalt) - 1 : sizeof(ctrSalt) - 1;
    OdUInt8 key[AES256_KEY_SIZE + kMacKeySize];
    const std::size_t keyLength = m_wide ? sizeof(key) : AES256_KEY_SIZE;
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()), kIterations, saltLength,
                       reinterpret_cast<const uint8_t*>(salt), keyLength, key);
    aes256_set_encrypt_key(&m_aes, key);
    if (m_wide) std::memcpy(m_macKey, key + AES256_KEY_SIZE, kMacKeySize);
    std::memset(key, 0, sizeof(key));
    std::fill(password.begin(), password.end(), '\0');
    m_keyed = true;
    return true;
  }
  bool encipherInPlace(OdUInt8* buffer, OdUInt32 size) override { return apply(buffer, size, true); }
  bool decipherInPlace(OdUInt8* buffer, OdUInt32 size) override { return apply(buffer, size, false); }

  ~PasswordCrypt() override { std::memset(m_macKey, 0, sizeof(m_macKey)); }

 private:
  static constexpr std::size_t kMacKeySize = 32;

  bool apply(OdUInt8* buffer, OdUInt32 size, bool encipher) {
    if (!m_keyed || (!buffer && size)) return false;
    if (!m_wide || size < AES_BLOCK_SIZE) {
      // Too short to split (and the earlier provider): the counter starts at zero.
      OdUInt8 counter[AES_BLOCK_SIZE] = {};
      stream(counter, buffer, size);
      return true;
    }
    OdUInt8* head = buffer;
    OdUInt8* rest = buffer + AES_BLOCK_SIZE;
    const OdUInt32 restSize = size - AES_BLOCK_SIZE;
    mixHead(encipher ? 1 : 2, head, rest, restSize);
    OdUInt8 counter[AES_BLOCK_SIZE];
    std::memcpy(counter, head, AES_BLOCK_SIZE);
    stream(counter, rest, restSize);
    mixHead(encipher ? 2 : 1, head, rest, restSize);
    return true;
  }
  // The head takes the keyed hash of the round number and the rest.
  void mixHead(OdUInt8 round, OdUInt8* head, const OdUInt8* rest, OdUInt32 restSize) const {
    hmac_sha256_ctx mac;
    hmac_sha256_set_key(&mac, kMacKeySize, m_macKey);
    hmac_sha256_update(&mac, 1, &round);
    hmac_sha256_update(&mac, restSize, rest);
    OdUInt8 digest[SHA256_DIGEST_SIZE];
    hmac_sha256_digest(&mac, sizeof(digest), digest);
    for (std::size_t i = 0; i < AES_BLOCK_SIZE; ++i) head[i] ^= digest[i];
    std::memset(&mac, 0, sizeof(mac));
  }
  void stream(OdUInt8* counter, OdUInt8* bytes, OdUInt32 size) const {
    ctr_crypt(&m_aes, reinterpret_cast<nettle_cipher_func*>(aes256_encrypt), AES_BLOCK_SIZE, counter, size, bytes,
              bytes);
  }

  aes256_ctx m_aes{};
  OdUInt8 m_macKey[kMacKeySize] = {};
  bool m_keyed = false;
  bool m_wide = true;
};

}  // namespace

bool odDwgInstallPasswordCrypt() {
  OdRxClass* cls = OdCrypt::desc();
  if (!cls) return false;
  cls->setConstructorFunction(&PasswordCrypt::construct);
  return true;
}

void odDwgRemovePasswordCrypt() {
  if (OdRxClass* cls = OdCrypt::desc()) cls->setConstructorFunction(nullptr);
}

void odDwgPasswordCryptParams(OdSecurityParams& params) {
  params.providerId = kProviderId;
  params.providerName = OdString(kProviderName);
  params.algorithmId = kAlgorithmId;
  params.keyLength = kKeyLength;
}
