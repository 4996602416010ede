#include "Error.h"

#include "Dictionary.h"
#include "Format.h"

#include <QHash>

namespace ErrorDomain {
const QString Toolkit = QStringLiteral("NSCocoaErrorDomain");
const QString POSIX = QStringLiteral("NSPOSIXErrorDomain");
const QString OSStatus = QStringLiteral("NSOSStatusErrorDomain");
const QString URL = QStringLiteral("NSURLErrorDomain");
} // namespace ErrorDomain

namespace ErrorKey {
const QString LocalizedDescription = QStringLiteral("NSLocalizedDescription");
const QString LocalizedFailureReason = QStringLiteral("NSLocalizedFailureReason");
const QString LocalizedRecoverySuggestion = QStringLiteral("NSLocalizedRecoverySuggestion");
const QString Underlying = QStringLiteral("NSUnderlyingError");
const QString FilePath = QStringLiteral("NSFilePath");
const QString FailingURL = QStringLiteral("NSErrorFailingURLKey");
} // namespace ErrorKey

TV_DEFINE_CLASS(Error, Object)

Error::Error(QString domain, int code, Ref<Dictionary> userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(std::move(userInfo))
{
}

Ref<Error> Error::create(const QString& domain, int code, Ref<Dictionary> userInfo)
{
    // A mutable dictionary handed in must not change the error afterwards.
    if (userInfo)
        userInfo = objectCast<Dictionary>(userInfo->copy());
    return Ref<Error>::adopt(new Error(domain, code, std::move(userInfo)));
}

Ref<Dictionary> Error::userInfo() const
{
    return m_userInfo ? m_userInfo : Dictionary::make();
}

QString Error::userText(const QString& key) const
{
    return m_userInfo ? m_userInfo->stringForKey(key) : QString();
}

QString Error::localizedDescription() const
{
    const QString text = userText(ErrorKey::LocalizedDescription);
    if (!text.isNull())
        return text;
    return formatted("Operation could not be completed. (%@ error %d.)", m_domain, m_code);
}

QString Error::localizedFailureReason() const
{
    return userText(ErrorKey::LocalizedFailureReason);
}

QString Error::localizedRecoverySuggestion() const
{
    return userText(ErrorKey::LocalizedRecoverySuggestion);
}

Ref<Error> Error::underlyingError() const
{
    return m_userInfo ? m_userInfo->objectForKeyAs<Error>(ErrorKey::Underlying) : nullptr;
}

bool Error::isEqual(const Object* other) const
{
    const auto* error = objectCast<const Error>(other);
    if (!error)
        return false;
    if (error == this)
        return true;
    const bool noInfo = !m_userInfo || m_userInfo->isEmpty();
    const bool otherNoInfo = !error->m_userInfo || error->m_userInfo->isEmpty();
    return m_code == error->m_code && m_domain == error->m_domain
        && (noInfo ? otherNoInfo : !otherNoInfo && m_userInfo->isEqual(error->m_userInfo.get()));
}

std::size_t Error::hash() const
{
    return qHash(m_domain) ^ std::size_t(m_code);
}

QString Error::description() const
{
    QString text = formatted("Error Domain=%@ Code=%d \"%@\"", m_domain, m_code, localizedDescription());
    if (m_userInfo && !m_userInfo->isEmpty())
        text += formatted(" UserInfo=%@", m_userInfo);
    return text;
}

Ref<Object> Error::copy() const
{
    return Ref<Object>::retain(const_cast<Error*>(this));
}
