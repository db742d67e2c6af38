/*
 * Encrypts and decrypts whole strings with DES-CBC through OpenSSL's EVP interface. Both public
 * functions go through one routine that checks the sizes, takes the shared cipher and runs init,
 * update and final in that order. The cipher is fetched once, on first use, and kept until the
 * process exits.
 */
#include "engine/crypto/des_cbc.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <mutex>

namespace engine::crypto {

namespace {

// DES lives in OpenSSL 3's legacy provider. It is loaded into a private library context so the rest of
// the process keeps the default algorithm set.
struct DesCipher {
  OSSL_LIB_CTX* ctx = nullptr;
  OSSL_PROVIDER* legacy = nullptr;
  OSSL_PROVIDER* base = nullptr;
  EVP_CIPHER* cipher = nullptr;
  DesCipher() {
    ctx = OSSL_LIB_CTX_new();
    if (!ctx) return;
    legacy = OSSL_PROVIDER_load(ctx, "legacy");
    // Loading a provider explicitly turns off OpenSSL's automatic fallback to the default one in
    // this context, so it is loaded by name as well.
    base = OSSL_PROVIDER_load(ctx, "default");
    if (legacy && base) cipher = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
  }
  // Providers hold their context: they are unloaded first, or the two keep each other alive.
  ~DesCipher() {
    // The fetched cipher comes from the legacy provider, so it is released before that provider.
    // The two free calls accept null, which covers a constructor that stopped early.
    EVP_CIPHER_free(cipher);
    if (legacy) OSSL_PROVIDER_unload(legacy);
    if (base) OSSL_PROVIDER_unload(base);
    OSSL_LIB_CTX_free(ctx);
  }
};

// The static is built once, even with several threads calling. If loading failed, the null cipher
// stays and later calls return nothing too.
const EVP_CIPHER* Cipher() {
  static DesCipher des;
  return des.cipher;
}

std::optional<std::string> Run(std::string_view in, std::string_view key, std::string_view iv, bool encrypt) {
  if (key.size() != 8 || iv.size() != 8) return std::nullopt;
  const EVP_CIPHER* cipher = Cipher();
  if (!cipher) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> c(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!c) return std::nullopt;
  auto* k = reinterpret_cast<const unsigned char*>(key.data());
  auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex2(c.get(), cipher, k, v, encrypt ? 1 : 0, nullptr) != 1) return std::nullopt;
  // Padding adds 1 to 8 bytes, so 16 spare bytes are enough: 5 bytes encrypt to 8, and 16 encrypt
  // to 24.
  std::string out(in.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(c.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1)
    return std::nullopt;
  // Final writes the last block after the n1 bytes already there. When decrypting, this is where
  // bad padding is detected.
  if (EVP_CipherFinal_ex(c.get(), o + n1, &n2) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

}  // namespace

std::optional<std::string> DesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
  return Run(plain, key, iv, true);
}

std::optional<std::string> DesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
  // Padded output is at least one block long, so empty or partial-block input cannot be valid.
  if (cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
  return Run(cipher, key, iv, false);
}

}  // namespace engine::crypto
