#include "KRUStringFileEntry.h"

TV_DEFINE_CLASS(KRUStringFileEntry, Object)

Ref<KRUStringFileEntry> KRUStringFileEntry::entryWithKey(const QString& key, const QString& value, const QString& comment)
{
    Ref<KRUStringFileEntry> entry = Ref<KRUStringFileEntry>::adopt(new KRUStringFileEntry);
    entry->m_key = key;
    entry->m_value = value;
    entry->m_comment = comment;
    return entry;
}

int KRUStringFileEntry::compare(const Object* other) const
{
    const auto* entry = objectCast<const KRUStringFileEntry>(other);
    const QString otherKey = entry && !entry->m_key.isNull() ? entry->m_key : QString();
    const int result = QString::compare(m_key, otherKey, Qt::CaseInsensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

namespace {
QString quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}
} // namespace

QString KRUStringFileEntry::description() const
{
    QString text;
    if (!m_comment.isNull())
        text += QStringLiteral("/* ") + m_comment + QStringLiteral(" */\n");
    return text + quoted(m_key) + QStringLiteral(" = ") + quoted(m_value) + QStringLiteral(";\n\n");
}
