#include "Unarchiver.h"

#include "ArchiveFormat.h"
#include "Coding.h"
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

// Deeper nesting than this is taken for damage: reading it would exhaust the stack.
constexpr int MaximumDepth = 2000;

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
    /// The counted members of an array or a set, none of which may be nil.
    std::vector<Ref<Object>> takeMembers(Coder& coder, const QString& kind)
    {
        const std::int32_t count = takeCount(coder);
        std::vector<Ref<Object>> members;
        for (std::int32_t index = 0; index < count; ++index) {
            Ref<Object> member = coder.decodeObject();
            if (!member)
                raiseInconsistent(kind + QStringLiteral(" holds nil"));
            members.push_back(std::move(member));
        }
        return members;
    }
    Ref<Object> readValue(const QString& className, Coder& coder);
};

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
    const bool array = name == Array::staticClass().name();
    if (array || name == MutableArray::staticClass().name()) {
        std::vector<Ref<Object>> members = takeMembers(coder, QStringLiteral("an array"));
        if (array)
            return Array::make(std::move(members));
        return MutableArray::make(std::move(members));
    }
    const bool set = name == Set::staticClass().name();
    if (set || name == MutableSet::staticClass().name()) {
        const std::vector<Ref<Object>> members = takeMembers(coder, QStringLiteral("a set"));
        if (set)
            return Set::make(members);
        return MutableSet::make(members);
    }
    const bool dictionary = name == Dictionary::staticClass().name();
    if (dictionary || name == MutableDictionary::staticClass().name()) {
        const std::int32_t count = takeCount(coder);
        std::vector<KeyValue> entries;
        for (std::int32_t index = 0; index < count; ++index) {
            Ref<Object> key = coder.decodeObject();
            Ref<Object> value = coder.decodeObject();
            if (!key || !value)
                raiseInconsistent(QStringLiteral("a dictionary holds nil"));
            entries.emplace_back(std::move(key), std::move(value));
        }
        if (dictionary)
            return Dictionary::make(entries);
        return MutableDictionary::make(entries);
    }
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

Ref<Object> Unarchiver::decodeObject()
{
    d->expectTag(ObjectTag);
    const auto kind = d->takeNumber<std::uint8_t>();
    if (kind == NilObject)
        return nullptr;
    if (kind == ObjectReference) {
        const auto index = d->takeNumber<std::uint32_t>();
        if (index >= d->objects.size() || !d->finished[index])
            raiseInconsistent(QStringLiteral("a reference to an object that was not read before"));
        return d->objects[index];
    }
    if (kind != NewObject)
        raiseInconsistent(QStringLiteral("unknown object kind %1").arg(kind));

    const auto classIndex = d->takeNumber<std::uint32_t>();
    if (classIndex == d->classNames.size()) {
        const QString name = QString::fromUtf8(d->takeBytes());
        const auto version = d->takeNumber<std::int32_t>();
        d->classNames.push_back(name);
        d->versions.insert(name, version);
    } else if (classIndex > d->classNames.size()) {
        raiseInconsistent(QStringLiteral("a class that was not named before"));
    }
    const QString name = d->classNames[classIndex];

    if (d->depth >= MaximumDepth)
        raiseInconsistent(QStringLiteral("the archive nests objects too deeply"));
    const std::size_t index = d->objects.size();
    d->objects.emplace_back();
    d->finished.push_back(false);
    ++d->depth;
    Ref<Object> object = d->readValue(name, *this);
    --d->depth;
    d->expectTag(EndOfObject);
    d->objects[index] = object;
    d->finished[index] = true;
    return object;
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
