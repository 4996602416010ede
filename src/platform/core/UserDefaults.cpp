#include "UserDefaults.h"

#include "Array.h"
#include "Bundle.h"
#include "Data.h"
#include "Dictionary.h"
#include "Log.h"
#include "MutableDictionary.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "PropertyList.h"
#include "String.h"
#include "StringNumbers.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QStandardPaths>

#include <mutex>

using namespace Qt::StringLiterals;

TV_DEFINE_CLASS(UserDefaults, Object)

const QString UserDefaults::DidChangeNotification = u"NSUserDefaultsDidChangeNotification"_s;
const QString UserDefaults::ArgumentDomain = u"NSArgumentDomain"_s;
const QString UserDefaults::RegistrationDomain = u"NSRegistrationDomain"_s;

namespace {

using Domain = QMap<QString, Ref<Object>>;

Domain entriesOf(const Dictionary& dictionary)
{
    Domain entries;
    for (const auto& [key, value] : dictionary) {
        if (auto* name = objectCast<const String>(key))
            entries.insert(name->string(), value);
    }
    return entries;
}

Ref<Dictionary> dictionaryOf(const Domain& domain)
{
    Ref<MutableDictionary> result = MutableDictionary::make();
    for (auto it = domain.begin(); it != domain.end(); ++it)
        result->setObject(it.value(), it.key());
    return objectCast<Dictionary>(result->copy());
}

/// A command-line value that reads as property-list text is that value; anything else is the
/// string itself.
Ref<Object> argumentValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'(') || trimmed.startsWith(u'{') || trimmed.startsWith(u'<') || trimmed.startsWith(u'"')) {
        if (Ref<Object> value = PropertyList::fromData(text.toUtf8()))
            return value;
    }
    return String::make(text);
}

} // namespace

struct UserDefaults::Private {
    QString identifier;
    QString path;
    mutable std::mutex lock;
    Domain arguments;
    Domain persistent;
    QList<QPair<QString, Domain>> volatiles; // in the order they were set
    Domain registration;
    bool dirty = false;
    /// The file is there, does not read, and could not be moved aside: writing would lose it.
    bool unreadableInPlace = false;

    /// Reads the file into the domain. A file that is there but does not read as a dictionary
    /// is never written over: it is moved aside to a name of its own (so that the user's
    /// settings can still be recovered from it) and the domain keeps what it held, which for a
    /// first read is nothing. Should the move fail, the file stays where it is and nothing is
    /// written until it reads again.
    void readPersistent()
    {
        if (!QFile::exists(path)) {
            persistent.clear();
            unreadableInPlace = false;
            return;
        }
        if (Ref<Dictionary> stored = objectCast<Dictionary>(PropertyList::readFile(path))) {
            persistent = entriesOf(*stored);
            unreadableInPlace = false;
            return;
        }
        const QString aside = setAsidePath();
        if (QFile::rename(path, aside)) {
            logString(u"The settings file \"%1\" could not be read; it was moved to \"%2\""_s.arg(path, aside));
            unreadableInPlace = false;
            // What the domain holds is all that is left in the place of the file.
            dirty = dirty || !persistent.isEmpty();
            return;
        }
        if (!unreadableInPlace)
            logString(u"The settings file \"%1\" could not be read and could not be moved aside; it is left "
                      "unchanged"_s.arg(path));
        unreadableInPlace = true;
    }

    /// The first of "<file>.unreadable", "<file>.unreadable-2", … that does not exist yet.
    QString setAsidePath() const
    {
        const QString base = path + u".unreadable"_s;
        QString candidate = base;
        for (int number = 2; QFileInfo::exists(candidate); ++number)
            candidate = base + u'-' + QString::number(number);
        return candidate;
    }

    Ref<Object> lookUp(const QString& key) const
    {
        std::lock_guard guard(lock);
        if (auto it = arguments.find(key); it != arguments.end())
            return it.value();
        if (auto it = persistent.find(key); it != persistent.end())
            return it.value();
        for (const auto& [name, domain] : volatiles) {
            if (auto it = domain.find(key); it != domain.end())
                return it.value();
        }
        if (auto it = registration.find(key); it != registration.end())
            return it.value();
        return nullptr;
    }
};

UserDefaults::UserDefaults(const QString& applicationIdentifier, const QString& configFolder,
                           const QStringList& arguments)
    : d(std::make_unique<Private>())
{
    d->identifier = applicationIdentifier;
    d->path = QDir(configFolder).filePath(applicationIdentifier + u".plist"_s);
    // "-Key value" pairs; the program name comes first and a key without a value is dropped.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.size() < 2 || !argument.startsWith(u'-'))
            continue;
        d->arguments.insert(argument.mid(1), argumentValue(arguments.at(i + 1)));
        ++i;
    }
    d->readPersistent();
}

UserDefaults::~UserDefaults() = default;

Ref<UserDefaults> UserDefaults::make(const QString& applicationIdentifier, const QString& configFolder,
                                     const QStringList& arguments)
{
    return Ref<UserDefaults>::adopt(new UserDefaults(applicationIdentifier, configFolder, arguments));
}

UserDefaults& UserDefaults::standard()
{
    // Made on first use and kept for the life of the process, so that late readers (destructors
    // of other process-wide objects) still find it.
    static UserDefaults* instance = [] {
        QString identifier;
        if (Ref<Bundle> main = Bundle::main())
            identifier = main->identifier();
        if (identifier.isEmpty()) {
            const QString domain = QCoreApplication::organizationDomain();
            identifier = QCoreApplication::applicationName();
            if (!domain.isEmpty()) {
                QStringList parts = domain.split(u'.');
                std::reverse(parts.begin(), parts.end());
                identifier = parts.join(u'.') + u'.' + identifier;
            }
        }
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        return make(identifier, folder, QCoreApplication::arguments()).leak();
    }();
    return *instance;
}

QString UserDefaults::applicationIdentifier() const { return d->identifier; }
QString UserDefaults::persistentDomainPath() const { return d->path; }

Ref<Object> UserDefaults::objectForKey(const QString& key) const { return d->lookUp(key); }

QString UserDefaults::stringForKey(const QString& key) const
{
    Ref<Object> value = objectForKey(key);
    if (auto* s = objectCast<String>(value.get()))
        return s->string();
    if (auto* n = objectCast<Number>(value.get()))
        return n->stringValue();
    return {};
}

Ref<Array> UserDefaults::arrayForKey(const QString& key) const { return objectCast<Array>(objectForKey(key)); }

Ref<Dictionary> UserDefaults::dictionaryForKey(const QString& key) const
{
    return objectCast<Dictionary>(objectForKey(key));
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    if (Ref<Data> data = objectCast<Data>(objectForKey(key)))
        return data->bytes();
    return {};
}

long long UserDefaults::integerForKey(const QString& key) const
{
    Ref<Object> value = objectForKey(key);
    if (auto* n = objectCast<Number>(value.get()))
        return n->longLongValue();
    if (auto* s = objectCast<String>(value.get()))
        return StringNumbers::integerValue(s->string());
    return 0;
}

bool UserDefaults::boolForKey(const QString& key) const
{
    return StringNumbers::boolValueOfObject(objectForKey(key).get());
}

double UserDefaults::doubleForKey(const QString& key) const
{
    Ref<Object> value = objectForKey(key);
    if (auto* n = objectCast<Number>(value.get()))
        return n->doubleValue();
    if (auto* s = objectCast<String>(value.get()))
        return StringNumbers::doubleValue(s->string());
    return 0;
}

void UserDefaults::setObject(Ref<Object> value, const QString& key)
{
    if (!value) {
        removeObjectForKey(key);
        return;
    }
    {
        std::lock_guard guard(d->lock);
        // Keep a copy, so that later changes to a mutable value do not reach the domain unseen.
        Ref<Object> stored = value->copy();
        d->persistent.insert(key, stored ? stored : value);
        d->dirty = true;
    }
    changed();
}

void UserDefaults::setString(const QString& value, const QString& key)
{
    setObject(value.isNull() ? nullptr : Ref<Object>(String::make(value)), key);
}
void UserDefaults::setInteger(long long value, const QString& key) { setObject(Number::fromLongLong(value), key); }
void UserDefaults::setBool(bool value, const QString& key) { setObject(Number::fromBool(value), key); }
void UserDefaults::setFloat(float value, const QString& key) { setObject(Number::fromFloat(value), key); }
void UserDefaults::setDouble(double value, const QString& key) { setObject(Number::fromDouble(value), key); }

void UserDefaults::removeObjectForKey(const QString& key)
{
    {
        std::lock_guard guard(d->lock);
        if (!d->persistent.remove(key))
            return;
        d->dirty = true;
    }
    changed();
}

void UserDefaults::registerDefaults(const Dictionary& defaults)
{
    const Domain entries = entriesOf(defaults);
    std::lock_guard guard(d->lock);
    for (auto it = entries.begin(); it != entries.end(); ++it)
        d->registration.insert(it.key(), it.value());
}

Ref<Dictionary> UserDefaults::persistentDomain() const
{
    std::lock_guard guard(d->lock);
    return dictionaryOf(d->persistent);
}

Ref<Dictionary> UserDefaults::domain(const QString& name) const
{
    std::lock_guard guard(d->lock);
    if (name == ArgumentDomain)
        return dictionaryOf(d->arguments);
    if (name == RegistrationDomain)
        return dictionaryOf(d->registration);
    if (name == d->identifier)
        return dictionaryOf(d->persistent);
    for (const auto& [volatileName, entries] : d->volatiles) {
        if (volatileName == name)
            return dictionaryOf(entries);
    }
    return nullptr;
}

void UserDefaults::setVolatileDomain(const Dictionary& domain, const QString& name)
{
    Domain entries = entriesOf(domain);
    {
        std::lock_guard guard(d->lock);
        auto it = std::find_if(d->volatiles.begin(), d->volatiles.end(), [&](const auto& v) { return v.first == name; });
        if (it != d->volatiles.end())
            it->second = std::move(entries);
        else
            d->volatiles.append({name, std::move(entries)});
    }
    changed();
}

void UserDefaults::removeVolatileDomain(const QString& name)
{
    {
        std::lock_guard guard(d->lock);
        if (!d->volatiles.removeIf([&](const auto& v) { return v.first == name; }))
            return;
    }
    changed();
}

Ref<Dictionary> UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard guard(d->lock);
    // Lowest priority first, so that each insert lets the higher domain win.
    Domain merged = d->registration;
    for (auto v = d->volatiles.rbegin(); v != d->volatiles.rend(); ++v) {
        for (auto it = v->second.begin(); it != v->second.end(); ++it)
            merged.insert(it.key(), it.value());
    }
    for (const Domain* domain : {&d->persistent, &d->arguments}) {
        for (auto it = domain->begin(); it != domain->end(); ++it)
            merged.insert(it.key(), it.value());
    }
    return dictionaryOf(merged);
}

bool UserDefaults::synchronize()
{
    std::lock_guard guard(d->lock);
    if (!d->dirty) {
        d->readPersistent();
        return !d->unreadableInPlace;
    }
    if (d->unreadableInPlace) {
        // The file may have been mended or moved since; until then it is not written over.
        d->readPersistent();
        if (d->unreadableInPlace)
            return false;
    }
    QDir().mkpath(QFileInfo(d->path).absolutePath());
    if (!PropertyList::writeFile(dictionaryOf(d->persistent).get(), d->path))
        return false;
    d->dirty = false;
    return true;
}

void UserDefaults::changed()
{
    NotificationCenter::defaultCenter().postNotificationName(DidChangeNotification, this);
}
