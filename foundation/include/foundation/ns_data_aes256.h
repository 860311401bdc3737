// NSData(AES256): AES-256-CBC with PKCS#7 padding. The key is the key text's UTF-8 bytes, cut or zero-padded
// to 32 bytes; the initialisation vector the first 16 bytes of the given vector, zero-padded (16 zero bytes
// when none is given). A process-wide shared vector is kept for callers that agree on one.
#pragma once

#include <optional>
#include <string>

#include "platform/value.h"

namespace foundation {

struct NSDataAES256 {
    enum Operation { kEncrypt = 0, kDecrypt = 1 };

    // The output bytes, or nothing when the cipher fails (a wrong key or vector usually shows as bad padding
    // on decryption) or the operation is neither encrypt nor decrypt.
    static std::optional<platform::Bytes> cryptDataWithOperation(
        const platform::Bytes& data, int operation, const std::string& key,
        const std::optional<platform::Bytes>& initializationVector);

    static std::optional<platform::Bytes> AES256EncryptDataWithKey(const platform::Bytes& data,
                                                                   const std::string& key,
                                                                   const std::optional<platform::Bytes>& iv);
    static std::optional<platform::Bytes> AES256DecryptDataWithKey(const platform::Bytes& data,
                                                                   const std::string& key,
                                                                   const std::optional<platform::Bytes>& iv);
    static std::optional<platform::Bytes> AES256EncryptDataWithKey(const platform::Bytes& data,
                                                                   const std::string& key);
    static std::optional<platform::Bytes> AES256DecryptDataWithKey(const platform::Bytes& data,
                                                                   const std::string& key);

    // 16 bytes from the system's secure random source.
    static platform::Bytes generateInitializationVector();
    static void setShareInitializationVector(std::optional<platform::Bytes> iv);
    static std::optional<platform::Bytes> shareInitializationVector();
};

}  // namespace foundation
