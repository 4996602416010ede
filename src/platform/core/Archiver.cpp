#include "Archiver.h"

#include "ArchiveFormat.h"
#include "Coding.h"
#include "Color.h"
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

/// How a value of the platform codes its contents, and the class name it is recorded under. A
/// collection codes a count and then its members, which the archiver writes from its own stack
/// rather than by recursion, so that the depth of a graph never becomes the depth of the call
/// stack.
struct ValueCoding {
    const Class* cls = nullptr;
    std::function<void(Coder&)> write; // the contents of a value that is no collection
    bool isCollection = false;
    std::int32_t count = 0;             // what a collection counts (a dictionary's entries)
    std::vector<Ref<Object>> members;   // in coding order; a dictionary's keys each before its value
};

ValueCoding scalarCoding(const Class& cls, std::function<void(Coder&)> write)
{
    ValueCoding coding;
    coding.cls = &cls;
    coding.write = std::move(write);
    return coding;
}

ValueCoding collectionCoding(const Class& cls, std::vector<Ref<Object>> members, std::int32_t count)
{
    ValueCoding coding;
    coding.cls = &cls;
    coding.isCollection = true;
    coding.count = count;
    coding.members = std::move(members);
    return coding;
}

ValueCoding arrayCoding(const Class& cls, const Array& array)
{
    std::vector<Ref<Object>> members = array.objects();
    const auto count = std::int32_t(members.size());
    return collectionCoding(cls, std::move(members), count);
}

ValueCoding dictionaryCoding(const Class& cls, const Dictionary& dictionary)
{
    std::vector<Ref<Object>> members;
    members.reserve(dictionary.count() * 2);
    for (const auto& [key, value] : dictionary) {
        members.push_back(Ref<Object>::retain(key));
        members.push_back(value);
    }
    return collectionCoding(cls, std::move(members), std::int32_t(dictionary.count()));
}

ValueCoding setCoding(const Class& cls, const Set& set)
{
    std::vector<Ref<Object>> members;
    members.reserve(set.count());
    for (Object* member : set)
        members.push_back(Ref<Object>::retain(member));
    return collectionCoding(cls, std::move(members), std::int32_t(set.count()));
}

ValueCoding valueCoding(const Object& object)
{
    // Mutable kinds first: they derive from the immutable ones.
    if (const auto* string = objectCast<const MutableString>(&object))
        return scalarCoding(MutableString::staticClass(), [string](Coder& c) { c.encodeBytes(string->string().toUtf8()); });
    if (const auto* string = objectCast<const String>(&object))
        return scalarCoding(String::staticClass(), [string](Coder& c) { c.encodeBytes(string->string().toUtf8()); });
    if (const auto* number = objectCast<const Number>(&object)) {
        return scalarCoding(Number::staticClass(), [number](Coder& c) {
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
                });
    }
    if (const auto* data = objectCast<const MutableData>(&object))
        return scalarCoding(MutableData::staticClass(), [data](Coder& c) { c.encodeBytes(data->bytes()); });
    if (const auto* data = objectCast<const Data>(&object))
        return scalarCoding(Data::staticClass(), [data](Coder& c) { c.encodeBytes(data->bytes()); });
    if (const auto* date = objectCast<const Date>(&object))
        return scalarCoding(Date::staticClass(), [date](Coder& c) { c.encodeDouble(date->timeIntervalSinceReferenceDate()); });
    if (objectCast<const Null>(&object))
        return scalarCoding(Null::staticClass(), [](Coder&) {});
    // Colours of the component spaces: the space's name, then the components with alpha last.
    if (const auto* color = objectCast<const Color>(&object); color && !color->components().empty()
        && color->space() != Color::Space::Custom) {
        return scalarCoding(Color::staticClass(), [color](Coder& c) {
            c.encodeBytes(color->colorSpaceName().toUtf8());
            const std::vector<float> components = color->components();
            c.encodeChar(std::int8_t(components.size()));
            for (float component : components)
                c.encodeFloat(component);
        });
    }
    if (const auto* array = objectCast<const MutableArray>(&object))
        return arrayCoding(MutableArray::staticClass(), *array);
    if (const auto* array = objectCast<const Array>(&object))
        return arrayCoding(Array::staticClass(), *array);
    if (const auto* dictionary = objectCast<const MutableDictionary>(&object))
        return dictionaryCoding(MutableDictionary::staticClass(), *dictionary);
    if (const auto* dictionary = objectCast<const Dictionary>(&object))
        return dictionaryCoding(Dictionary::staticClass(), *dictionary);
    // A counted set's counts have no place in a set's coding.
    if (objectCast<const CountedSet>(&object))
        return {};
    if (const auto* set = objectCast<const MutableSet>(&object))
        return setCoding(MutableSet::staticClass(), *set);
    if (const auto* set = objectCast<const Set>(&object))
        return setCoding(Set::staticClass(), *set);
    return {};
}

/// A collection whose members are being written.
struct OpenWrittenCollection {
    const Object* object;
    std::vector<Ref<Object>> members;
    std::size_t next = 0;
};

} // namespace

struct Archiver::Private {
    QByteArray data;
    QHash<const Object*, std::uint32_t> objects;
    // Every coded object is kept until the end, so that no later object can take its address.
    std::vector<Ref<Object>> kept;
    QSet<const Object*> inProgress;
    QHash<QString, std::uint32_t> classes;
    /// Objects whose contents are being written.
    int depth = 0;

    /// Writes nil, a reference, or the start of a new object; the contents of an object that
    /// codes itself or of a value too, but of a collection only its start: it answers the
    /// collection's coding, whose count and members the caller writes before `endObject`.
    ValueCoding beginObject(const Object* object, Archiver& archiver);
    void endObject(const Object* object)
    {
        inProgress.remove(object);
        --depth;
        putTag(EndOfObject);
    }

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

ValueCoding Archiver::Private::beginObject(const Object* object, Archiver& archiver)
{
    putTag(ObjectTag);
    if (!object) {
        putNumber(NilObject);
        return {};
    }
    if (const auto known = objects.constFind(object); known != objects.cend()) {
        if (inProgress.contains(object)) {
            raiseException(ExceptionName::InvalidArchiveOperation,
                QStringLiteral("*** -[Archiver encodeObject:]: an object of class %1 contains itself").arg(object->className()));
        }
        putNumber(ObjectReference);
        putNumber(*known);
        return {};
    }
    // Refused before any of it is written, at the same depth as the reader refuses it, so that
    // every archive written can be read back.
    if (depth >= MaximumNesting) {
        raiseException(ExceptionName::InvalidArchiveOperation,
            QStringLiteral("*** -[Archiver encodeObject:]: objects are nested more than %1 deep").arg(MaximumNesting));
    }

    const auto* coding = dynamic_cast<const Coding*>(object);
    ValueCoding value = coding ? ValueCoding{} : valueCoding(*object);
    const Class* cls = coding ? (coding->classForCoder() ? coding->classForCoder() : &object->objectClass()) : value.cls;
    if (!cls) {
        raiseException(ExceptionName::InvalidArchiveOperation,
            QStringLiteral("*** -[%1 encodeWithCoder:]: objects of this class cannot be archived").arg(object->className()));
    }

    objects.insert(object, std::uint32_t(objects.size()));
    kept.push_back(Ref<Object>::retain(const_cast<Object*>(object)));
    putNumber(NewObject);
    const QString name = cls->name();
    if (const auto known = classes.constFind(name); known != classes.cend()) {
        putNumber(*known);
    } else {
        const auto index = std::uint32_t(classes.size());
        classes.insert(name, index);
        putNumber(index);
        putBytes(name.toUtf8());
        putNumber(archiver.versionForClassName(name));
    }

    inProgress.insert(object);
    ++depth;
    if (value.isCollection)
        return value;
    if (coding)
        coding->encodeWithCoder(archiver);
    else
        value.write(archiver);
    endObject(object);
    return {};
}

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
    // Collections are opened on this stack; an object that codes itself writes its own fields,
    // which brings us back here one call deeper for each such object only.
    std::vector<OpenWrittenCollection> open;
    const int outerDepth = d->depth;
    try {
        const Object* next = object;
        for (;;) {
            if (ValueCoding collection = d->beginObject(next, *this); collection.isCollection) {
                encodeInt(collection.count);
                open.push_back({next, std::move(collection.members)});
            }
            // Close every collection that is written whole, then take the next member.
            while (!open.empty() && open.back().next == open.back().members.size()) {
                d->endObject(open.back().object);
                open.pop_back();
            }
            if (open.empty())
                return;
            OpenWrittenCollection& top = open.back();
            next = top.members[top.next++].get();
        }
    } catch (...) {
        d->depth = outerDepth;
        throw;
    }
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
