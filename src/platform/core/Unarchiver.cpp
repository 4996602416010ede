#include "Unarchiver.h"

#include "ArchiveFormat.h"
#include "Coding.h"
#include "Color.h"
#include "Date.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableData.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "MutableString.h"
#include "Null.h"
#include "Number.h"
#include "Range.h"

#include <QHash>
#include <QtEndian>

#include <cstring>
#include <vector>

TV_DEFINE_CLASS(Unarchiver, Coder)

using namespace detail::archive;

namespace {

[[noreturn]] void raiseInconsistent(const QString& reason)
{
    raiseException(ExceptionName::InconsistentArchive, QStringLiteral("*** -[Unarchiver decodeObject]: ") + reason);
}

Ref<Number> numberOfType(std::int8_t type, Coder& coder)
{
    using Type = Number::Type;
    switch (Type(type)) {
    case Type::Float: return Number::fromFloat(coder.decodeFloat());
    case Type::Double: return Number::fromDouble(coder.decodeDouble());
    case Type::Decimal: {
        Ref<Number> number = DecimalNumber::fromString(QString::fromUtf8(coder.decodeBytes()));
        if (!number)
            raiseInconsistent(QStringLiteral("a decimal number is no number"));
        return number;
    }
    default: break;
    }
    const std::int64_t value = coder.decodeLongLong();
    switch (Type(type)) {
    case Type::Bool: return Number::fromBool(value != 0);
    case Type::Char: return Number::fromChar(std::int8_t(value));
    case Type::UnsignedChar: return Number::fromUnsignedChar(std::uint8_t(value));
    case Type::Short: return Number::fromShort(std::int16_t(value));
    case Type::UnsignedShort: return Number::fromUnsignedShort(std::uint16_t(value));
    case Type::Int: return Number::fromInt(std::int32_t(value));
    case Type::UnsignedInt: return Number::fromUnsignedInt(std::uint32_t(value));
    case Type::Long: return Number::fromLong(std::int32_t(value));
    case Type::UnsignedLong: return Number::fromUnsignedLong(std::uint32_t(value));
    case Type::LongLong: return Number::fromLongLong(value);
    case Type::UnsignedLongLong: return Number::fromUnsignedLongLong(std::uint64_t(value));
    default: raiseInconsistent(QStringLiteral("unknown number type %1").arg(type));
    }
}

enum class ReadCollectionKind { None, Array, MutableArray, Set, MutableSet, Dictionary, MutableDictionary };

ReadCollectionKind collectionKindOf(const QString& name)
{
    if (name == Array::staticClass().name())
        return ReadCollectionKind::Array;
    if (name == MutableArray::staticClass().name())
        return ReadCollectionKind::MutableArray;
    if (name == Set::staticClass().name())
        return ReadCollectionKind::Set;
    if (name == MutableSet::staticClass().name())
        return ReadCollectionKind::MutableSet;
    if (name == Dictionary::staticClass().name())
        return ReadCollectionKind::Dictionary;
    if (name == MutableDictionary::staticClass().name())
        return ReadCollectionKind::MutableDictionary;
    return ReadCollectionKind::None;
}

/// A collection whose members are being read.
struct OpenReadCollection {
    std::size_t index; // among the objects read
    ReadCollectionKind kind;
    std::int64_t left;  // members still to read; a dictionary's entries count twice
    std::vector<Ref<Object>> members;
};

bool isDictionaryKind(ReadCollectionKind kind)
{
    return kind == ReadCollectionKind::Dictionary || kind == ReadCollectionKind::MutableDictionary;
}

QString nilMemberMessage(ReadCollectionKind kind)
{
    if (isDictionaryKind(kind))
        return QStringLiteral("a dictionary holds nil");
    if (kind == ReadCollectionKind::Set || kind == ReadCollectionKind::MutableSet)
        return QStringLiteral("a set holds nil");
    return QStringLiteral("an array holds nil");
}

Ref<Object> makeCollection(OpenReadCollection& open)
{
    switch (open.kind) {
    case ReadCollectionKind::Array: return Array::make(std::move(open.members));
    case ReadCollectionKind::MutableArray: return MutableArray::make(std::move(open.members));
    case ReadCollectionKind::Set: return Set::make(open.members);
    case ReadCollectionKind::MutableSet: return MutableSet::make(open.members);
    case ReadCollectionKind::Dictionary:
    case ReadCollectionKind::MutableDictionary: {
        std::vector<KeyValue> entries;
        entries.reserve(open.members.size() / 2);
        for (std::size_t member = 0; member + 1 < open.members.size(); member += 2)
            entries.emplace_back(std::move(open.members[member]), std::move(open.members[member + 1]));
        if (open.kind == ReadCollectionKind::Dictionary)
            return Dictionary::make(entries);
        return MutableDictionary::make(entries);
    }
    case ReadCollectionKind::None: break;
    }
    return nullptr;
}

} // namespace

struct Unarchiver::Private {
    QByteArray data;
    qsizetype position = 0;
    std::vector<Ref<Object>> objects;
    std::vector<bool> finished;
    std::vector<QString> classNames;
    QHash<QString, std::int32_t> versions;
    int depth = 0;

    qsizetype remaining() const { return data.size() - position; }
    void need(qsizetype count) const
    {
        if (count < 0 || remaining() < count)
            raiseInconsistent(QStringLiteral("the archive ends early"));
    }
    template <class T>
    T takeNumber()
    {
        need(sizeof(T));
        T little;
        std::memcpy(&little, data.constData() + position, sizeof little);
        position += qsizetype(sizeof little);
        return qFromLittleEndian(little);
    }
    void expectTag(char tag)
    {
        const char found = char(takeNumber<std::uint8_t>());
        if (found != tag) {
            raiseInconsistent(QStringLiteral("the archive holds '%1' where '%2' was asked for")
                                  .arg(QChar::fromLatin1(found)).arg(QChar::fromLatin1(tag)));
        }
    }
    QByteArray takeBytes()
    {
        const auto length = qsizetype(takeNumber<std::uint32_t>());
        need(length);
        QByteArray bytes = data.mid(position, length);
        position += length;
        return bytes;
    }
    /// A count of members, each of which takes at least two bytes.
    std::int32_t takeCount(Coder& coder)
    {
        const std::int32_t count = coder.decodeInt();
        if (count < 0 || remaining() / 2 < count)
            raiseInconsistent(QStringLiteral("a collection counts more members than the archive holds"));
        return count;
    }
    Ref<Object> readValue(const QString& className, Coder& coder);
    /// Takes the object header, or a reference or nil. A new collection is opened on the stack
    /// (a null answer); any other new object is read whole, its decoder reading what it holds
    /// by recursion.
    Ref<Object> beginObject(std::vector<OpenReadCollection>& open, Coder& coder);
    /// Checks the end of the newest object, the object at `index`, and records it.
    void endObject(std::size_t index, const Ref<Object>& object)
    {
        --depth;
        expectTag(EndOfObject);
        objects[index] = object;
        finished[index] = true;
    }
};

namespace {

Ref<Color> unarchiverReadColor(Coder& coder)
{
    const QString spaceName = QString::fromUtf8(coder.decodeBytes());
    const int count = coder.decodeChar();
    std::vector<float> c;
    for (int i = 0; i < count; ++i)
        c.push_back(coder.decodeFloat());
    const std::optional<Color::Space> space = Color::spaceNamed(spaceName);
    const auto at = [&c](std::size_t i) { return i < c.size() ? c[i] : 1.0f; };
    if (space == Color::Space::CalibratedRGB)
        return Color::calibratedRGB(at(0), at(1), at(2), at(3));
    if (space == Color::Space::DeviceRGB)
        return Color::deviceRGB(at(0), at(1), at(2), at(3));
    if (space == Color::Space::CalibratedWhite)
        return Color::calibratedWhite(at(0), at(1));
    if (space == Color::Space::DeviceWhite)
        return Color::deviceWhite(at(0), at(1));
    if (space == Color::Space::DeviceCMYK)
        return Color::deviceCMYK(at(0), at(1), at(2), at(3), at(4));
    raiseException(ExceptionName::InconsistentArchive, QStringLiteral("*** a colour of the space %1 cannot be read").arg(spaceName));
}

} // namespace

Ref<Object> Unarchiver::Private::readValue(const QString& name, Coder& coder)
{
    if (name == String::staticClass().name())
        return String::make(QString::fromUtf8(coder.decodeBytes()));
    if (name == MutableString::staticClass().name())
        return MutableString::make(QString::fromUtf8(coder.decodeBytes()));
    if (name == Number::staticClass().name())
        return numberOfType(coder.decodeChar(), coder);
    if (name == Data::staticClass().name())
        return Data::make(coder.decodeBytes());
    if (name == MutableData::staticClass().name())
        return MutableData::make(coder.decodeBytes());
    if (name == Date::staticClass().name())
        return Date::make(coder.decodeDouble());
    if (name == Null::staticClass().name())
        return Null::ref();
    if (name == Color::staticClass().name())
        return unarchiverReadColor(coder);
    if (Coding::Decoder decoder = Coding::decoderForClassName(name))
        return decoder(coder);
    raiseInconsistent(QStringLiteral("no class named %1 can read its objects").arg(name));
}

Unarchiver::Unarchiver(const QByteArray& data) : d(std::make_unique<Private>())
{
    d->data = data;
}

Unarchiver::~Unarchiver() = default;

Ref<Object> Unarchiver::unarchiveObjectWithData(const QByteArray& data)
{
    const Ref<Unarchiver> unarchiver = Ref<Unarchiver>::adopt(new Unarchiver(data));
    Private& d = *unarchiver->d;
    d.need(sizeof Magic + 1);
    if (std::memcmp(data.constData(), Magic, sizeof Magic) != 0)
        raiseInconsistent(QStringLiteral("the data is no archive"));
    d.position = sizeof Magic;
    if (d.takeNumber<std::uint8_t>() != FormatVersion)
        raiseInconsistent(QStringLiteral("the archive has a format this program cannot read"));
    Ref<Object> root = unarchiver->decodeObject();
    if (d.remaining() != 0)
        raiseInconsistent(QStringLiteral("the archive holds data after its root object"));
    return root;
}

Ref<Object> Unarchiver::Private::beginObject(std::vector<OpenReadCollection>& open, Coder& coder)
{
    expectTag(ObjectTag);
    const auto kind = takeNumber<std::uint8_t>();
    if (kind == NilObject)
        return nullptr;
    if (kind == ObjectReference) {
        const auto index = takeNumber<std::uint32_t>();
        if (index >= objects.size() || !finished[index])
            raiseInconsistent(QStringLiteral("a reference to an object that was not read before"));
        return objects[index];
    }
    if (kind != NewObject)
        raiseInconsistent(QStringLiteral("unknown object kind %1").arg(kind));

    const auto classIndex = takeNumber<std::uint32_t>();
    if (classIndex == classNames.size()) {
        const QString name = QString::fromUtf8(takeBytes());
        const auto version = takeNumber<std::int32_t>();
        classNames.push_back(name);
        versions.insert(name, version);
    } else if (classIndex > classNames.size()) {
        raiseInconsistent(QStringLiteral("a class that was not named before"));
    }
    const QString name = classNames[classIndex];

    if (depth >= MaximumNesting)
        raiseInconsistent(QStringLiteral("the archive nests objects too deeply"));
    const std::size_t index = objects.size();
    objects.emplace_back();
    finished.push_back(false);
    ++depth;
    if (const ReadCollectionKind collection = collectionKindOf(name); collection != ReadCollectionKind::None) {
        const std::int64_t count = takeCount(coder);
        open.push_back({index, collection, isDictionaryKind(collection) ? 2 * count : count, {}});
        return nullptr;
    }
    Ref<Object> object = readValue(name, coder);
    endObject(index, object);
    return object;
}

Ref<Object> Unarchiver::decodeObject()
{
    // Collections are opened on this stack, so that nested collections cost no call depth; an
    // object with a decoder of its own reads its fields through a nested call of this.
    std::vector<OpenReadCollection> open;
    const int outerDepth = d->depth;
    auto closeNewest = [this, &open] {
        Ref<Object> collection = makeCollection(open.back());
        d->endObject(open.back().index, collection);
        open.pop_back();
        return collection;
    };
    try {
        for (;;) {
            const std::size_t wasOpen = open.size();
            Ref<Object> object = d->beginObject(open, *this);
            if (open.size() > wasOpen) {
                if (open.back().left > 0)
                    continue; // its first member comes next
                object = closeNewest();
            }
            // Hand the object to the collection that holds it, and close each one then whole.
            for (;;) {
                if (open.empty())
                    return object;
                OpenReadCollection& holder = open.back();
                if (!object)
                    raiseInconsistent(nilMemberMessage(holder.kind));
                holder.members.push_back(std::move(object));
                if (--holder.left > 0)
                    break;
                object = closeNewest();
            }
        }
    } catch (...) {
        d->depth = outerDepth;
        throw;
    }
}

std::int8_t Unarchiver::decodeChar()
{
    d->expectTag(CharTag);
    return d->takeNumber<std::int8_t>();
}

std::int32_t Unarchiver::decodeInt()
{
    d->expectTag(IntTag);
    return d->takeNumber<std::int32_t>();
}

std::int64_t Unarchiver::decodeLongLong()
{
    d->expectTag(LongLongTag);
    return d->takeNumber<std::int64_t>();
}

float Unarchiver::decodeFloat()
{
    d->expectTag(FloatTag);
    const auto bits = d->takeNumber<std::uint32_t>();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double Unarchiver::decodeDouble()
{
    d->expectTag(DoubleTag);
    const auto bits = d->takeNumber<std::uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray Unarchiver::decodeBytes()
{
    d->expectTag(BytesTag);
    return d->takeBytes();
}

std::int32_t Unarchiver::versionForClassName(const QString& className) const
{
    return d->versions.value(className, std::int32_t(Range::NotFound));
}
