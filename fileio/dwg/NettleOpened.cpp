// nettle opened when a password-protected drawing is first read, in place of linking it: most jobs
// read none, and loading it (and resolving its symbols) costs every process at its start. Each
// function that the password code calls is defined here and forwards to the library; without the
// library nothing is enciphered or deciphered (the output keys and buffers stay zero, and a protected
// drawing then fails its password check). A program that exports its symbols must not export these
// (the library's own calls to its functions would reach them): app/CMakeLists.txt keeps them out.

#include <nettle/aes.h>
#include <nettle/ctr.h>
#include <nettle/hmac.h>
#include <nettle/pbkdf2.h>

#include <cstring>

#include "platform/OpenedLibrary.h"

namespace {

const OpenedLibrary& library() {
  static const OpenedLibrary opened{"libnettle.so.8"};
  return opened;
}

// Without the library nothing is computed: what the call would have written is left zero.
void clearOutput(void* out, size_t size) {
  if (out && size) std::memset(out, 0, size);
}

}  // namespace

// nettle's names are macros for the library's own ("nettle_ctr_crypt"): the text is taken after
// expansion.
#define RASTOVA_NETTLE_TEXT(name) RASTOVA_NETTLE_TEXT_OF(name)
#define RASTOVA_NETTLE_TEXT_OF(name) #name

// V(name, parameters, arguments, what to clear without the library, its size).
// clang-format off
#define RASTOVA_NETTLE_FUNCTIONS(V) \
  V(pbkdf2_hmac_sha256, (size_t key_length, const uint8_t* key, unsigned iterations, size_t salt_length, const uint8_t* salt, size_t length, uint8_t* dst), (key_length, key, iterations, salt_length, salt, length, dst), dst, length) \
  V(aes256_set_encrypt_key, (struct aes256_ctx* ctx, const uint8_t* key), (ctx, key), ctx, sizeof(*ctx)) \
  V(aes256_encrypt, (const struct aes256_ctx* ctx, size_t length, uint8_t* dst, const uint8_t* src), (ctx, length, dst, src), dst, length) \
  V(ctr_crypt, (const void* ctx, nettle_cipher_func* f, size_t block_size, uint8_t* ctr, size_t length, uint8_t* dst, const uint8_t* src), (ctx, f, block_size, ctr, length, dst, src), dst, length) \
  V(hmac_sha256_set_key, (struct hmac_sha256_ctx* ctx, size_t key_length, const uint8_t* key), (ctx, key_length, key), ctx, sizeof(*ctx)) \
  V(hmac_sha256_update, (struct hmac_sha256_ctx* ctx, size_t length, const uint8_t* data), (ctx, length, data), nullptr, 0) \
  V(hmac_sha256_digest, (struct hmac_sha256_ctx* ctx, size_t length, uint8_t* digest), (ctx, length, digest), digest, length)
// clang-format on

// clang-format off
#define RASTOVA_FORWARD_VOID(name, parameters, arguments, cleared, size)                    \
  extern "C" void name parameters {                                                         \
    static std::atomic<void(*) parameters> resolved{nullptr};                               \
    const auto forward = openedFunction(library(), resolved, RASTOVA_NETTLE_TEXT(name));    \
    if (forward) {                                                                          \
      forward arguments;                                                                    \
    } else {                                                                                \
      clearOutput((cleared), (size));                                                       \
    }                                                                                       \
  }
// clang-format on

RASTOVA_NETTLE_FUNCTIONS(RASTOVA_FORWARD_VOID)
