#include "KeyedUnarchiver.h"

#include "Array.h"
#include "Data.h"
#include "Date.h"
#include "Dictionary.h"
#include "Exception.h"
#include "KeyedArchiver.h"
#include "KeyedCoding.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "Number.h"
#include "PropertyList.h"
#include "String.h"

#include <QHash>

#include <mutex>
#include <vector>

namespace {

std::mutex& factoriesMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, KeyedUnarchiver::Factory>& factories()
{
    static QHash<QString, KeyedUnarchiver::Factory> table;
    return table;
}

[[noreturn]] void damaged(const QString& reason)
{
    raiseException(ExceptionName::InconsistentArchive, reason);
}

enum class Progress : unsigned char { NotRead, Reading, Read };

} // namespace

TV_DEFINE_CLASS(KeyedUnarchiver, Object)

struct KeyedUnarchiver::Private {
    Ref<Array> objects;
    std::vector<Ref<Object>> decoded;
    std::vector<Progress> progress;
    QSet<QString> allowed;
    const Dictionary* current = nullptr;
    int depth = 0;
};

KeyedUnarchiver::KeyedUnarchiver()
    : d(std::make_unique<Private>())
{
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

void KeyedUnarchiver::registerClass(const QString& className, Factory factory)
{
    std::lock_guard lock(factoriesMutex());
    if (!factories().contains(className))
        factories().insert(className, std::move(factory));
}

Ref<Object> KeyedUnarchiver::unarchiveObjectWithData(const QByteArray& data, const QSet<QString>& allowedClasses)
{
    QString message;
    const Ref<Dictionary> plist = objectCast<Dictionary>(PropertyList::fromData(data, PropertyList::Mutability::Immutable, nullptr, &message));
    if (!plist)
        damaged(QStringLiteral("the data is no keyed archive"));
    const Ref<Array> objects = plist->objectForKeyAs<Array>(QStringLiteral("$objects"));
    const Ref<Dictionary> top = plist->objectForKeyAs<Dictionary>(QStringLiteral("$top"));
    if (!objects || !top || !top->containsKey(QStringLiteral("root")))
        damaged(QStringLiteral("the archive has no objects or no root"));

    const Ref<KeyedUnarchiver> unarchiver = Ref<KeyedUnarchiver>::adopt(new KeyedUnarchiver);
    unarchiver->d->objects = objects;
    unarchiver->d->decoded.resize(objects->count());
    unarchiver->d->progress.resize(objects->count(), Progress::NotRead);
    unarchiver->d->allowed = allowedClasses;
    return unarchiver->objectForReference(top->objectForKey(QStringLiteral("root")).get());
}

namespace {

std::int64_t uidOfReference(const Object* reference)
{
    const auto* dictionary = dynamic_cast<const Dictionary*>(reference);
    const Ref<Number> uid = dictionary && dictionary->count() == 1
        ? dictionary->objectForKeyAs<Number>(QStringLiteral("CF$UID"))
        : nullptr;
    if (!uid || !uid->isInteger())
        damaged(QStringLiteral("a reference is no object reference"));
    return uid->longLongValue();
}

} // namespace

Ref<Object> KeyedUnarchiver::objectForReference(const Object* reference)
{
    return objectForUID(uidOfReference(reference));
}

Ref<Object> KeyedUnarchiver::objectForUID(std::int64_t uid)
{
    if (uid == 0)
        return nullptr;
    if (uid < 0 || std::uint64_t(uid) >= d->objects->count())
        damaged(QStringLiteral("a reference points outside the archive"));
    const auto index = std::size_t(uid);
    if (d->progress[index] != Progress::NotRead)
        return d->decoded[index]; // a back reference answers the object being read
    if (d->depth >= KeyedArchiver::MaximumNesting)
        damaged(QStringLiteral("the archive is nested too deeply"));

    const Ref<Object>& entry = d->objects->objectAtIndex(index);
    if (dynamic_cast<const String*>(entry.get()) || dynamic_cast<const Number*>(entry.get())
        || dynamic_cast<const Data*>(entry.get()) || dynamic_cast<const Date*>(entry.get())) {
        d->decoded[index] = entry;
        d->progress[index] = Progress::Read;
        return entry;
    }
    const auto* values = dynamic_cast<const Dictionary*>(entry.get());
    const Ref<String> className = values ? values->objectForKeyAs<String>(QStringLiteral("$class")) : nullptr;
    if (!className)
        damaged(QStringLiteral("an object of the archive names no class"));

    struct Nesting {
        int& depth;
        explicit Nesting(int& value) : depth(++value) {}
        ~Nesting() { --depth; }
    } nesting(d->depth);
    d->progress[index] = Progress::Reading;

    const QString name = className->string();
    const bool isArray = name == QLatin1String("NSArray") || name == QLatin1String("NSMutableArray");
    const bool isSet = name == QLatin1String("NSSet") || name == QLatin1String("NSMutableSet");
    const bool isDictionary = name == QLatin1String("NSDictionary") || name == QLatin1String("NSMutableDictionary");
    if (isArray || isSet || isDictionary) {
        const Ref<Array> members = values->objectForKeyAs<Array>(QStringLiteral("NS.objects"));
        const Ref<Array> keys = isDictionary ? values->objectForKeyAs<Array>(QStringLiteral("NS.keys")) : nullptr;
        if (!members || (isDictionary && (!keys || keys->count() != members->count())))
            damaged(QStringLiteral("a collection of the archive is damaged"));
        // A collection may not hold itself or a collection that holds it: the reference counts
        // of such a ring would never reach zero.
        const auto member = [this](const Ref<Object>& reference) {
            const std::int64_t uid = uidOfReference(reference.get());
            if (uid > 0 && std::uint64_t(uid) < d->progress.size() && d->progress[std::size_t(uid)] == Progress::Reading
                && !dynamic_cast<const KeyedCoding*>(d->decoded[std::size_t(uid)].get()))
                damaged(QStringLiteral("a collection of the archive holds itself"));
            Ref<Object> object = objectForUID(uid);
            if (!object)
                damaged(QStringLiteral("a collection of the archive holds nil"));
            return object;
        };
        Ref<Object> result;
        if (isArray) {
            const Ref<MutableArray> array = MutableArray::make();
            d->decoded[index] = array;
            for (const Ref<Object>& reference : *members)
                array->addObject(member(reference));
            result = array;
        } else if (isSet) {
            const Ref<MutableSet> set = MutableSet::make();
            d->decoded[index] = set;
            for (const Ref<Object>& reference : *members)
                set->addObject(member(reference));
            result = set;
        } else {
            const Ref<MutableDictionary> dictionary = MutableDictionary::make();
            d->decoded[index] = dictionary;
            for (std::size_t i = 0; i < members->count(); ++i) {
                const Ref<Object> key = member(keys->objectAtIndex(i));
                dictionary->setObject(member(members->objectAtIndex(i)), key);
            }
            result = dictionary;
        }
        d->progress[index] = Progress::Read;
        return result;
    }

    if (!d->allowed.contains(name))
        raiseException(ExceptionName::InvalidUnarchiveOperation,
                       QStringLiteral("the class %1 is not allowed here").arg(name));
    Factory factory;
    {
        std::lock_guard lock(factoriesMutex());
        factory = factories().value(name);
    }
    Ref<Object> object = factory ? factory() : nullptr;
    auto* coding = dynamic_cast<KeyedCoding*>(object.get());
    if (!coding)
        raiseException(ExceptionName::InvalidUnarchiveOperation,
                       QStringLiteral("the class %1 cannot be read from a keyed archive").arg(name));
    d->decoded[index] = object;
    const Dictionary* const outer = std::exchange(d->current, values);
    try {
        coding->initWithKeyedUnarchiver(*this);
    } catch (...) {
        d->current = outer;
        throw;
    }
    d->current = outer;
    d->progress[index] = Progress::Read;
    return object;
}

bool KeyedUnarchiver::containsValueForKey(const QString& key) const
{
    return d->current && d->current->containsKey(key);
}

Ref<Object> KeyedUnarchiver::decodeObjectForKey(const QString& key)
{
    if (!d->current || key.startsWith(QLatin1Char('$')))
        return nullptr;
    const Ref<Object> reference = d->current->objectForKey(key);
    if (!reference)
        return nullptr;
    const Dictionary* const values = d->current;
    Ref<Object> object = objectForReference(reference.get());
    d->current = values;
    return object;
}

bool KeyedUnarchiver::decodeBoolForKey(const QString& key)
{
    const Ref<Number> number = decodeObjectOfClassForKey<Number>(key);
    return number && number->boolValue();
}

std::int64_t KeyedUnarchiver::decodeInt64ForKey(const QString& key)
{
    const Ref<Number> number = decodeObjectOfClassForKey<Number>(key);
    return number ? std::int64_t(number->longLongValue()) : 0;
}

double KeyedUnarchiver::decodeDoubleForKey(const QString& key)
{
    const Ref<Number> number = decodeObjectOfClassForKey<Number>(key);
    return number ? number->doubleValue() : 0.0;
}

QString KeyedUnarchiver::decodeStringForKey(const QString& key)
{
    const Ref<String> string = decodeObjectOfClassForKey<String>(key);
    return string ? string->string() : QString();
}
