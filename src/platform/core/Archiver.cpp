#include "Archiver.h"

#include "ArchiveFormat.h"
#include "Coding.h"
#include "CountedSet.h"
#include "Date.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableData.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "MutableString.h"
#include "Null.h"
#include "Number.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <vector>

TV_DEFINE_CLASS(Archiver, Coder)

using namespace detail::archive;

namespace {

/// How a value of the platform codes its contents, and the class name it is recorded under.
struct ValueCoding {
    const Class* cls = nullptr;
    std::function<void(Coder&)> write;
};

void writeMembers(Coder& coder, const std::vector<Ref<Object>>& members)
{
    coder.encodeInt(std::int32_t(members.size()));
    for (const Ref<Object>& member : members)
        coder.encodeObject(member.get());
}

ValueCoding valueCoding(const Object& object)
{
    // Mutable kinds first: they derive from the immutable ones.
    if (const auto* string = objectCast<const MutableString>(&object))
        return {&MutableString::staticClass(), [string](Coder& c) { c.encodeBytes(string->string().toUtf8()); }};
    if (const auto* string = objectCast<const String>(&object))
        return {&String::staticClass(), [string](Coder& c) { c.encodeBytes(string->string().toUtf8()); }};
    if (const auto* number = objectCast<const Number>(&object)) {
        return {&Number::staticClass(), [number](Coder& c) {
                    c.encodeChar(std::int8_t(number->type()));
                    switch (number->type()) {
                    case Number::Type::Float: c.encodeFloat(number->floatValue()); break;
                    case Number::Type::Double: c.encodeDouble(number->doubleValue()); break;
                    case Number::Type::Decimal: c.encodeBytes(number->stringValue().toUtf8()); break;
                    case Number::Type::UnsignedLongLong:
                        c.encodeLongLong(std::int64_t(number->unsignedLongLongValue()));
                        break;
                    default: c.encodeLongLong(number->longLongValue()); break;
                    }
                }};
    }
    if (const auto* data = objectCast<const MutableData>(&object))
        return {&MutableData::staticClass(), [data](Coder& c) { c.encodeBytes(data->bytes()); }};
    if (const auto* data = objectCast<const Data>(&object))
        return {&Data::staticClass(), [data](Coder& c) { c.encodeBytes(data->bytes()); }};
    if (const auto* date = objectCast<const Date>(&object))
        return {&Date::staticClass(), [date](Coder& c) { c.encodeDouble(date->timeIntervalSinceReferenceDate()); }};
    if (objectCast<const Null>(&object))
        return {&Null::staticClass(), [](Coder&) {}};
    if (const auto* array = objectCast<const MutableArray>(&object))
        return {&MutableArray::staticClass(), [array](Coder& c) { writeMembers(c, array->objects()); }};
    if (const auto* array = objectCast<const Array>(&object))
        return {&Array::staticClass(), [array](Coder& c) { writeMembers(c, array->objects()); }};
    auto writeEntries = [](const Dictionary* dictionary) {
        return [dictionary](Coder& c) {
            c.encodeInt(std::int32_t(dictionary->count()));
            for (const auto& [key, value] : *dictionary) {
                c.encodeObject(key);
                c.encodeObject(value.get());
            }
        };
    };
    if (const auto* dictionary = objectCast<const MutableDictionary>(&object))
        return {&MutableDictionary::staticClass(), writeEntries(dictionary)};
    if (const auto* dictionary = objectCast<const Dictionary>(&object))
        return {&Dictionary::staticClass(), writeEntries(dictionary)};
    // A counted set's counts have no place in a set's coding.
    if (objectCast<const CountedSet>(&object))
        return {};
    auto writeSet = [](const Set* set) {
        return [set](Coder& c) {
            c.encodeInt(std::int32_t(set->count()));
            for (Object* member : *set)
                c.encodeObject(member);
        };
    };
    if (const auto* set = objectCast<const MutableSet>(&object))
        return {&MutableSet::staticClass(), writeSet(set)};
    if (const auto* set = objectCast<const Set>(&object))
        return {&Set::staticClass(), writeSet(set)};
    return {};
}

} // namespace

struct Archiver::Private {
    QByteArray data;
    QHash<const Object*, std::uint32_t> objects;
    // Every coded object is kept until the end, so that no later object can take its address.
    std::vector<Ref<Object>> kept;
    QSet<const Object*> inProgress;
    QHash<QString, std::uint32_t> classes;

    void putTag(char tag) { data.append(tag); }
    template <class T>
    void putNumber(T value)
    {
        const T little = qToLittleEndian(value);
        data.append(reinterpret_cast<const char*>(&little), sizeof little);
    }
    void putBytes(const QByteArray& bytes)
    {
        putNumber(std::uint32_t(bytes.size()));
        data.append(bytes);
    }
};

Archiver::Archiver() : d(std::make_unique<Private>())
{
    d->data.append(Magic, sizeof Magic);
    d->putNumber(FormatVersion);
}

Archiver::~Archiver() = default;

QByteArray Archiver::archivedDataWithRootObject(const Object* root)
{
    const Ref<Archiver> archiver = Ref<Archiver>::adopt(new Archiver);
    archiver->encodeObject(root);
    return archiver->d->data;
}

void Archiver::encodeObject(const Object* object)
{
    d->putTag(ObjectTag);
    if (!object) {
        d->putNumber(NilObject);
        return;
    }
    if (const auto known = d->objects.constFind(object); known != d->objects.cend()) {
        if (d->inProgress.contains(object)) {
            raiseException(ExceptionName::InvalidArchiveOperation,
                QStringLiteral("*** -[Archiver encodeObject:]: an object of class %1 contains itself").arg(object->className()));
        }
        d->putNumber(ObjectReference);
        d->putNumber(*known);
        return;
    }

    const auto* coding = dynamic_cast<const Coding*>(object);
    const ValueCoding value = coding ? ValueCoding{} : valueCoding(*object);
    const Class* cls = coding ? (coding->classForCoder() ? coding->classForCoder() : &object->objectClass()) : value.cls;
    if (!cls) {
        raiseException(ExceptionName::InvalidArchiveOperation,
            QStringLiteral("*** -[%1 encodeWithCoder:]: objects of this class cannot be archived").arg(object->className()));
    }

    d->objects.insert(object, std::uint32_t(d->objects.size()));
    d->kept.push_back(Ref<Object>::retain(const_cast<Object*>(object)));
    d->putNumber(NewObject);
    const QString name = cls->name();
    if (const auto known = d->classes.constFind(name); known != d->classes.cend()) {
        d->putNumber(*known);
    } else {
        const auto index = std::uint32_t(d->classes.size());
        d->classes.insert(name, index);
        d->putNumber(index);
        d->putBytes(name.toUtf8());
        d->putNumber(versionForClassName(name));
    }

    d->inProgress.insert(object);
    if (coding)
        coding->encodeWithCoder(*this);
    else
        value.write(*this);
    d->inProgress.remove(object);
    d->putTag(EndOfObject);
}

void Archiver::encodeChar(std::int8_t value)
{
    d->putTag(CharTag);
    d->putNumber(value);
}

void Archiver::encodeInt(std::int32_t value)
{
    d->putTag(IntTag);
    d->putNumber(value);
}

void Archiver::encodeLongLong(std::int64_t value)
{
    d->putTag(LongLongTag);
    d->putNumber(value);
}

void Archiver::encodeFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    d->putTag(FloatTag);
    d->putNumber(bits);
}

void Archiver::encodeDouble(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    d->putTag(DoubleTag);
    d->putNumber(bits);
}

void Archiver::encodeBytes(const QByteArray& bytes)
{
    d->putTag(BytesTag);
    d->putBytes(bytes);
}

std::int32_t Archiver::versionForClassName(const QString& className) const
{
    return Coding::versionForClassName(className);
}
