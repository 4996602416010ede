#include "Locale.h"

#include "NotificationCenter.h"

#include <QHash>
#include <QLocale>

#include <mutex>

TV_DEFINE_CLASS(Locale, Object)

const QString Locale::CurrentLocaleDidChangeNotification = QStringLiteral("kCFLocaleCurrentLocaleDidChangeNotification");

namespace {

std::mutex& currentMutex()
{
    static std::mutex mutex;
    return mutex;
}

Ref<Locale>& currentSlot()
{
    static Ref<Locale> slot;
    return slot;
}

Ref<Locale> environmentLocale()
{
    QString name = QLocale::system().name();
    if (name.isEmpty() || name == QLatin1String("C"))
        name = QStringLiteral("en_US_POSIX");
    return Locale::make(name);
}

} // namespace

Ref<Locale> Locale::make(const QString& identifier)
{
    return Ref<Locale>::adopt(new Locale(identifier));
}

Ref<Locale> Locale::current()
{
    std::lock_guard lock(currentMutex());
    Ref<Locale>& slot = currentSlot();
    if (!slot)
        slot = environmentLocale();
    return slot;
}

void Locale::setCurrent(Ref<Locale> locale)
{
    {
        std::lock_guard lock(currentMutex());
        currentSlot() = locale ? std::move(locale) : environmentLocale();
    }
    NotificationCenter::defaultCenter().postNotificationName(CurrentLocaleDidChangeNotification, nullptr);
}

bool Locale::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* locale = dynamic_cast<const Locale*>(other);
    return locale && locale->m_identifier == m_identifier;
}

std::size_t Locale::hash() const
{
    return qHash(m_identifier);
}
