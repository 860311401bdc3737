// NSData(AES256) over OpenSSL's EVP cipher interface.
#include "foundation/ns_data_aes256.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>

namespace foundation {

using platform::Bytes;

namespace {

std::mutex& sharedVectorMutex() {
    static std::mutex mu;
    return mu;
}
std::optional<Bytes>& sharedVector() {
    static std::optional<Bytes> iv;
    return iv;
}

}  // namespace

std::optional<Bytes> NSDataAES256::cryptDataWithOperation(const Bytes& data, int operation,
                                                          const std::string& key,
                                                          const std::optional<Bytes>& initializationVector) {
    if (operation != kEncrypt && operation != kDecrypt) return std::nullopt;
    if (data.size() > static_cast<size_t>(INT_MAX) - 16) return std::nullopt;
    unsigned char keyBytes[32] = {};
    for (size_t i = 0; i < key.size() && i < sizeof keyBytes; ++i)
        keyBytes[i] = static_cast<unsigned char>(key[i]);
    unsigned char iv[16] = {};
    if (initializationVector)
        for (size_t i = 0; i < initializationVector->size() && i < sizeof iv; ++i)
            iv[i] = (*initializationVector)[i];

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, keyBytes, iv,
                                  operation == kEncrypt ? 1 : 0) != 1)
        return std::nullopt;
    Bytes out(data.size() + 16);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, data.data(), static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

std::optional<Bytes> NSDataAES256::AES256EncryptDataWithKey(const Bytes& data, const std::string& key,
                                                            const std::optional<Bytes>& iv) {
    return cryptDataWithOperation(data, kEncrypt, key, iv);
}
std::optional<Bytes> NSDataAES256::AES256DecryptDataWithKey(const Bytes& data, const std::string& key,
                                                            const std::optional<Bytes>& iv) {
    return cryptDataWithOperation(data, kDecrypt, key, iv);
}
std::optional<Bytes> NSDataAES256::AES256EncryptDataWithKey(const Bytes& data, const std::string& key) {
    return cryptDataWithOperation(data, kEncrypt, key, std::nullopt);
}
std::optional<Bytes> NSDataAES256::AES256DecryptDataWithKey(const Bytes& data, const std::string& key) {
    return cryptDataWithOperation(data, kDecrypt, key, std::nullopt);
}

Bytes NSDataAES256::generateInitializationVector() {
    Bytes iv(16);
    // RAND_bytes only fails when the system's entropy source is unusable; an all-zero vector is then the
    // documented default rather than predictable "random" bytes.
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) std::fill(iv.begin(), iv.end(), 0);
    return iv;
}

void NSDataAES256::setShareInitializationVector(std::optional<Bytes> iv) {
    std::lock_guard<std::mutex> lock(sharedVectorMutex());
    sharedVector() = std::move(iv);
}

std::optional<Bytes> NSDataAES256::shareInitializationVector() {
    std::lock_guard<std::mutex> lock(sharedVectorMutex());
    return sharedVector();
}

}  // namespace foundation
