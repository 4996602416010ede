#include "QPMessageEntry.h"

#include "KRULog.h"

#include <vector>

TV_DEFINE_CLASS(QPMessageEntry, Object)

namespace {

// How many `%@` open the text, `%%` pairs skipped; any other directive ends the count.
int qpMessageEntryLeadingObjectCount(const QString& text)
{
    int count = 0;
    qsizetype at = text.indexOf(QLatin1Char('%'));
    while (at >= 0 && at + 1 < text.size()) {
        const QChar next = text.at(at + 1);
        if (next == QLatin1Char('@'))
            ++count;
        else if (next != QLatin1Char('%'))
            break;
        at = text.indexOf(QLatin1Char('%'), at + 2);
    }
    return count;
}

} // namespace

Ref<QPMessageEntry> QPMessageEntry::create(std::int32_t tag, Ref<Object> affectedObject, const QString& text,
                                           std::initializer_list<FormatArgument> arguments)
{
    Ref<QPMessageEntry> entry = Ref<QPMessageEntry>::adopt(new QPMessageEntry);
    entry->m_tag = tag;
    entry->addAffectedObject(std::move(affectedObject));
    entry->m_text = formatArgumentList(text, arguments);
    const int leading = qpMessageEntryLeadingObjectCount(text);
    if (leading > 0) {
        QStringList parameters;
        auto argument = arguments.begin();
        for (int i = 0; i < leading; ++i) {
            if (argument == arguments.end()) {
                parameters.append(QStringLiteral("(null)"));
                continue;
            }
            parameters.append(formatArgumentList(u"%@", {*argument}));
            ++argument;
        }
        entry->m_parameters = parameters;
    }
    return entry;
}

std::int32_t QPMessageEntry::getParameterCount() const noexcept
{
    return m_parameters ? static_cast<std::int32_t>(m_parameters->size()) : 0;
}

QString QPMessageEntry::getParameter(std::uint32_t index) const
{
    if (!m_parameters || index >= static_cast<std::uint32_t>(m_parameters->size()))
        return QString();
    return m_parameters->at(index);
}

void QPMessageEntry::addAffectedObject(Ref<Object> object)
{
    if (!object)
        return;
    if (!m_affectedObjects)
        m_affectedObjects = MutableArray::make();
    m_affectedObjects->addObject(std::move(object));
}

void QPMessageEntry::mergeEntries(const QPMessageEntry& other)
{
    m_count += other.m_count;
    if (!other.m_affectedObjects || other.m_affectedObjects->count() == 0)
        return;
    if (!m_affectedObjects)
        m_affectedObjects = MutableArray::make();
    // Copy first: merging an entry into itself must not walk the array it grows.
    const std::vector<Ref<Object>> objects = other.m_affectedObjects->objects();
    for (const Ref<Object>& object : objects)
        m_affectedObjects->addObject(object);
}

void QPMessageEntry::logWithLevel(int level) const
{
    if (level > 10)
        return;
    KRULog_Fn(level, "QPMessageContext.cpp", "%@", description());
}

bool QPMessageEntry::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || &other->objectClass() != &objectClass())
        return false;
    const auto* entry = static_cast<const QPMessageEntry*>(other);
    return entry->m_tag == m_tag && entry->m_text == m_text && entry->m_parameters == m_parameters;
}

std::size_t QPMessageEntry::hash() const
{
    return qHash(m_text) ^ static_cast<std::size_t>(m_tag);
}

QString QPMessageEntry::description() const
{
    if (m_count == 1)
        return m_text;
    return formatted("%@ (%dx)", m_text, m_count);
}

void addMessageEntry(MutableArray& entries, const Ref<QPMessageEntry>& entry)
{
    for (const Ref<Object>& existing : entries) {
        if (existing->isEqual(entry.get())) {
            static_cast<QPMessageEntry*>(existing.get())->mergeEntries(*entry);
            return;
        }
    }
    entries.addObject(entry);
}
