// AES-256-CTR under a PBKDF2-HMAC-SHA256 key, through nettle.
#include "fileio/dwg/OdDwgPasswordCrypt.h"

#include <nettle/aes.h>
#include <nettle/ctr.h>
#include <nettle/pbkdf2.h>

#include <cstring>
#include <string>

#include "runtime/rx/OdRxObjectImpl.h"

namespace {

constexpr OdUInt32 kProviderId = 0x52415354;  // "TSAR"
const OdChar kProviderName[] = u"Rastova AES-256-CTR PBKDF2-SHA256";
constexpr OdUInt32 kAlgorithmId = 0x6610;
constexpr OdUInt32 kKeyLength = 256;
constexpr unsigned kIterations = 20000;

class PasswordCrypt : public OdCrypt {
 public:
  static OdRxObjectPtr construct() { return OdRxObjectImpl<PasswordCrypt, OdRxObject>::createObject(); }

  bool beginSession(const OdSecurityParams& params) override {
    m_keyed = false;
    if (params.providerName.compareWith(OdString(kProviderName)) != 0 || params.keyLength != kKeyLength) return false;
    // The password as UTF-8 bytes; the salt names the provider, so that a key serves it alone.
    std::string password;
    const OdChar* p = params.password.c_str();
    for (int i = 0; i < params.password.getLength(); ++i) {
      char32_t c = p[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < params.password.getLength() && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
        ++i;
      }
      if (c < 0x80) {
        password += char(c);
      } else if (c < 0x800) {
        password += char(0xC0 | (c >> 6));
        password += char(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        password += char(0xE0 | (c >> 12));
        password += char(0x80 | ((c >> 6) & 0x3F));
        password += char(0x80 | (c & 0x3F));
      } else {
        password += char(0xF0 | (c >> 18));
        password += char(0x80 | ((c >> 12) & 0x3F));
        password += char(0x80 | ((c >> 6) & 0x3F));
        password += char(0x80 | (c & 0x3F));
      }
    }
    const char salt[] = "Rastova drawing security";
    OdUInt8 key[AES256_KEY_SIZE];
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()), kIterations,
                       sizeof(salt) - 1, reinterpret_cast<const uint8_t*>(salt), sizeof(key), key);
    aes256_set_encrypt_key(&m_aes, key);
    std::memset(key, 0, sizeof(key));
    std::fill(password.begin(), password.end(), '\0');
    m_keyed = true;
    return true;
  }
  bool encipherInPlace(OdUInt8* buffer, OdUInt32 size) override { return apply(buffer, size); }
  bool decipherInPlace(OdUInt8* buffer, OdUInt32 size) override { return apply(buffer, size); }

 private:
  bool apply(OdUInt8* buffer, OdUInt32 size) {
    if (!m_keyed || (!buffer && size)) return false;
    // The interface gives no nonce: every buffer starts the counter again.
    OdUInt8 counter[AES_BLOCK_SIZE] = {};
    ctr_crypt(&m_aes, reinterpret_cast<nettle_cipher_func*>(aes256_encrypt), AES_BLOCK_SIZE, counter, size, buffer,
              buffer);
    return true;
  }

  aes256_ctx m_aes{};
  bool m_keyed = false;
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
