#include "KRUCryptoKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

TV_DEFINE_CLASS(KRUCryptoKey, Object)

Ref<KRUCryptoKey> KRUCryptoKey::createAes128KeyFromPassphrase(const void* passphrase, std::uint32_t length,
                                                              std::uint32_t iterationCount)
{
    if (iterationCount == 0 || iterationCount > std::uint32_t(INT32_MAX) || length > std::uint32_t(INT32_MAX))
        return nullptr;
    static const char empty = 0;
    Ref<KRUCryptoKey> key = Ref<KRUCryptoKey>::adopt(new KRUCryptoKey(iterationCount));
    if (!PKCS5_PBKDF2_HMAC(passphrase ? static_cast<const char*>(passphrase) : &empty, int(length),
                           reinterpret_cast<const unsigned char*>(KRUCryptoKeySalt), int(KRUCryptoKeySaltLength),
                           int(iterationCount), EVP_sha1(), KeyLength, key->mKey))
        return nullptr;
    return key;
}

KRUCryptoKey::~KRUCryptoKey()
{
    OPENSSL_cleanse(mKey, sizeof mKey);
}
