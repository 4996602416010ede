#include "KeyedArchiver.h"

#include "Array.h"
#include "Data.h"
#include "Date.h"
#include "Dictionary.h"
#include "Exception.h"
#include "KeyedCoding.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "PropertyList.h"
#include "Set.h"
#include "String.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace {

Ref<Dictionary> reference(std::int64_t uid)
{
    return Dictionary::make({{"CF$UID", Number::fromLongLong(uid)}});
}

} // namespace

TV_DEFINE_CLASS(KeyedArchiver, Object)

struct KeyedArchiver::Private {
    Ref<MutableArray> objects = MutableArray::make({String::make(QStringLiteral("$null"))});
    std::unordered_map<const Object*, std::int64_t> uids;
    // Keeps every coded object alive, so that no address in `uids` is reused by a later one.
    std::vector<Ref<Object>> kept;
    MutableDictionary* current = nullptr;
    int depth = 0;
};

KeyedArchiver::KeyedArchiver()
    : d(std::make_unique<Private>())
{
}

KeyedArchiver::~KeyedArchiver() = default;

QByteArray KeyedArchiver::archivedDataWithRootObject(const Object* root)
{
    const Ref<KeyedArchiver> archiver = Ref<KeyedArchiver>::adopt(new KeyedArchiver);
    const std::int64_t rootUID = archiver->uidForObject(root);
    const Ref<Dictionary> plist = Dictionary::make({
        {"$archiver", String::make(QStringLiteral("KeyedArchiver"))},
        {"$version", Number::fromInt(100000)},
        {"$top", Dictionary::make({{"root", reference(rootUID)}})},
        {"$objects", archiver->d->objects},
    });
    QString message;
    const QByteArray bytes = PropertyList::toXmlData(plist.get(), &message);
    if (bytes.isEmpty())
        raiseException(ExceptionName::InvalidArchiveOperation, message);
    return bytes;
}

std::int64_t KeyedArchiver::uidForObject(const Object* object)
{
    if (!object)
        return 0;
    if (const auto found = d->uids.find(object); found != d->uids.end())
        return found->second;
    if (d->depth >= MaximumNesting)
        raiseException(ExceptionName::InvalidArchiveOperation, QStringLiteral("the graph is nested too deeply"));

    const auto uid = std::int64_t(d->objects->count());
    d->uids.emplace(object, uid);
    d->kept.push_back(Ref<Object>::retain(const_cast<Object*>(object)));
    d->objects->addObject(Null::ref());
    ++d->depth;

    Ref<Object> entry;
    if (dynamic_cast<const String*>(object) || dynamic_cast<const Number*>(object)
        || dynamic_cast<const Data*>(object) || dynamic_cast<const Date*>(object)) {
        entry = object->copy();
    } else if (const auto* array = dynamic_cast<const Array*>(object)) {
        const Ref<MutableArray> members = MutableArray::make();
        for (const Ref<Object>& member : *array)
            members->addObject(reference(uidForObject(member.get())));
        entry = Dictionary::make({{"$class", String::make(QStringLiteral("NSArray"))}, {"NS.objects", members}});
    } else if (const auto* set = dynamic_cast<const Set*>(object)) {
        const Ref<MutableArray> members = MutableArray::make();
        for (Object* member : *set)
            members->addObject(reference(uidForObject(member)));
        entry = Dictionary::make({{"$class", String::make(QStringLiteral("NSSet"))}, {"NS.objects", members}});
    } else if (const auto* dictionary = dynamic_cast<const Dictionary*>(object)) {
        const Ref<MutableArray> keys = MutableArray::make();
        const Ref<MutableArray> values = MutableArray::make();
        const Ref<Array> allKeys = dictionary->allKeys();
        for (const Ref<Object>& key : *allKeys) {
            keys->addObject(reference(uidForObject(key.get())));
            values->addObject(reference(uidForObject(dictionary->objectForKey(key.get()).get())));
        }
        entry = Dictionary::make({{"$class", String::make(QStringLiteral("NSDictionary"))},
                                  {"NS.keys", keys},
                                  {"NS.objects", values}});
    } else if (const auto* coding = dynamic_cast<const KeyedCoding*>(object)) {
        const Ref<MutableDictionary> values = MutableDictionary::make({{"$class", String::make(object->className())}});
        MutableDictionary* const outer = std::exchange(d->current, values.get());
        try {
            coding->encodeWithKeyedArchiver(*this);
        } catch (...) {
            d->current = outer;
            throw;
        }
        d->current = outer;
        entry = values;
    } else {
        raiseException(ExceptionName::InvalidArchiveOperation,
                       QStringLiteral("%1 cannot be written to a keyed archive").arg(object->className()));
    }
    --d->depth;
    d->objects->replaceObjectAtIndex(std::size_t(uid), entry);
    return uid;
}

void KeyedArchiver::encodeObject(const Object* object, const QString& key)
{
    if (!d->current)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("no object is being encoded"));
    MutableDictionary* const target = d->current;
    const std::int64_t uid = uidForObject(object);
    target->setObject(reference(uid), key);
}

void KeyedArchiver::encodeBool(bool value, const QString& key)
{
    const Ref<Number> number = Number::fromBool(value);
    encodeObject(number.get(), key);
}

void KeyedArchiver::encodeInt64(std::int64_t value, const QString& key)
{
    const Ref<Number> number = Number::fromLongLong(value);
    encodeObject(number.get(), key);
}

void KeyedArchiver::encodeDouble(double value, const QString& key)
{
    const Ref<Number> number = Number::fromDouble(value);
    encodeObject(number.get(), key);
}

void KeyedArchiver::encodeString(const QString& value, const QString& key)
{
    if (value.isNull()) {
        encodeObject(nullptr, key);
        return;
    }
    const Ref<String> string = String::make(value);
    encodeObject(string.get(), key);
}
