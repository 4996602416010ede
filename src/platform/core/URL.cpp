#include "URL.h"

#include <QHashFunctions>

TV_DEFINE_CLASS(URL, Object)

Ref<URL> URL::make(const QUrl& url)
{
    return Ref<URL>::adopt(new URL(url));
}

bool URL::isEqual(const Object* other) const
{
    const auto* url = objectCast<const URL>(other);
    return url && url->m_url == m_url;
}

std::size_t URL::hash() const
{
    return qHash(m_url);
}

QString URL::description() const
{
    return m_url.toString(QUrl::FullyEncoded);
}
