#include "KRUStringCryptoUtilsAdditions.h"

#include "KRUCryptoUtils.h"

QString sha256HexHashString(const QString& string)
{
    return QString::fromLatin1(KRUCryptoUtils::sha256HashFromString(string).toHex());
}
