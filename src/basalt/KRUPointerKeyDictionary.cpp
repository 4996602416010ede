#include "KRUPointerKeyDictionary.h"

#include "Format.h"
#include "Log.h"

TV_DEFINE_CLASS(KRUPointerKeyDictionary, KRUNoCopyDictionary)

namespace {
// Identity and address hash, keys not retained.
constexpr KeyBehaviour pointerKeyCallBacks{false, false, true, true};

QString hexAddress(const void* pointer)
{
    return QString::number(reinterpret_cast<quintptr>(pointer), 16);
}
} // namespace

KRUPointerKeyDictionary::KRUPointerKeyDictionary(KeyBehaviour keys, unsigned capacity)
    : KRUNoCopyDictionary(keys, capacity)
{
}

Ref<KRUPointerKeyDictionary> KRUPointerKeyDictionary::make()
{
    return withCapacity(0);
}

Ref<KRUPointerKeyDictionary> KRUPointerKeyDictionary::withCapacity(unsigned capacity)
{
    return Ref<KRUPointerKeyDictionary>::adopt(new KRUPointerKeyDictionary(pointerKeyCallBacks, capacity));
}

void KRUPointerKeyDictionary::setObject(Ref<Object> value, Ref<Object> key)
{
    KRUNoCopyDictionary::setObject(std::move(value), std::move(key));
}

Ref<Object> KRUPointerKeyDictionary::copy() const
{
    auto result = Ref<KRUPointerKeyDictionary>::adopt(new KRUPointerKeyDictionary(m_table.behaviour()));
    result->m_table.reserve(m_table.size());
    for (const Entry& entry : m_table)
        result->m_table.insert(entry.key, entry.value);
    return result;
}

QString KRUPointerKeyDictionary::debugDescription() const
{
    QString text = formatted("<(%@*) %p>{", className(), static_cast<const void*>(this)) + QLatin1Char('\n');
    for (const Entry& entry : m_table)
        text += formatted("\t%p = %@", static_cast<const void*>(entry.key), entry.value) + QLatin1Char('\n');
    return text + QLatin1Char('}');
}

void KRUPointerKeyDictionary::printPointerMap() const
{
    logString(QStringLiteral("===== map of %1 ======").arg(hexAddress(this)));
    for (const Entry& entry : m_table)
        logString(QStringLiteral("%1 ==> %2").arg(hexAddress(entry.key), hexAddress(entry.value.get())));
}
