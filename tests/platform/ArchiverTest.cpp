#include "Archiver.h"
#include "Coding.h"
#include "Color.h"
#include "Unarchiver.h"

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

#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/// A class that codes itself: a float, an int, one byte that only version 1 writes, and an object.
class Sample : public Object, public Coding {
    TV_OBJECT(Sample)
public:
    static Ref<Sample> make(float angle, int radius, bool enabled, Ref<Object> color)
    {
        auto sample = Ref<Sample>::adopt(new Sample);
        sample->angle = angle;
        sample->radius = radius;
        sample->enabled = enabled;
        sample->color = std::move(color);
        return sample;
    }
    void encodeWithCoder(Coder& coder) const override
    {
        coder.encodeFloat(angle);
        coder.encodeInt(radius);
        if (writtenVersion > 0)
            coder.encodeChar(enabled ? 1 : 0);
        coder.encodeObject(color.get());
    }
    static Ref<Object> decode(Coder& coder)
    {
        const float angle = coder.decodeFloat();
        const int radius = coder.decodeInt();
        // Streams of version 0 have no flag: such samples are enabled.
        const bool enabled = coder.versionForClassName(u"Sample"_s) == 0 ? true : coder.decodeChar() != 0;
        return make(angle, radius, enabled, coder.decodeObject());
    }

    static int writtenVersion;
    float angle = 0;
    int radius = 0;
    bool enabled = false;
    Ref<Object> color;
protected:
    ~Sample() override = default;
};
int Sample::writtenVersion = 1;
TV_DEFINE_CLASS(Sample, Object)
[[maybe_unused]] const bool sampleCoding = Coding::registerClass(Sample::staticClass(), 1, &Sample::decode);

/// Codes itself but is read back as a Sample.
class SampleStandIn : public Sample {
    TV_OBJECT(SampleStandIn)
public:
    const Class* classForCoder() const override { return &Sample::staticClass(); }
protected:
    ~SampleStandIn() override = default;
};
TV_DEFINE_CLASS(SampleStandIn, Sample)

/// Adopts the protocol, but no decoder is registered for it.
class Unregistered : public Object, public Coding {
    TV_OBJECT(Unregistered)
public:
    void encodeWithCoder(Coder& coder) const override { coder.encodeInt(7); }
protected:
    ~Unregistered() override = default;
};
TV_DEFINE_CLASS(Unregistered, Object)

/// Neither codes itself nor is a platform value.
class Plain : public Object {
    TV_OBJECT(Plain)
protected:
    ~Plain() override = default;
};
TV_DEFINE_CLASS(Plain, Object)

Ref<Object> roundTrip(const Object* object)
{
    return Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(object));
}

template <class Call>
QString raisedName(Call call)
{
    try {
        call();
    } catch (const Exception& exception) {
        return exception.name();
    }
    return {};
}

} // namespace

TEST(ArchiverTest, PlatformValuesComeBackEqualAndOfTheirKind)
{
    const Ref<Object> values[] = {
        String::make(u"t\u00e9xt"_s), MutableString::make(u"m"_s), Number::fromBool(true), Number::fromChar(-3),
        Number::fromUnsignedShort(65535), Number::fromInt(-70000), Number::fromUnsignedInt(4000000000u),
        Number::fromLongLong(-(1ll << 40)), Number::fromUnsignedLongLong(~0ull), Number::fromFloat(0.1f),
        Number::fromDouble(-2.5e300), DecimalNumber::fromString(u"123.45"_s), Data::make("\0\1\2"_ba),
        MutableData::make("x"_ba), Date::make(123456.75), Null::ref(),
        Array::make({str(u"a"_s), Number::fromInt(1)}), MutableArray::make({str(u"b"_s)}),
        Dictionary::make({{"k", Array::make({Null::ref()})}}), MutableDictionary::make({{"m", str(u"v"_s)}}),
        Set::make({str(u"s"_s), str(u"t"_s)}), MutableSet::make({Number::fromInt(5)}),
    };
    for (const Ref<Object>& value : values) {
        SCOPED_TRACE(value->className().toStdString() + " " + value->description().toStdString());
        const Ref<Object> read = roundTrip(value.get());
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->isEqual(value.get()));
        EXPECT_EQ(read->className(), value->className());
        if (const auto* number = objectCast<Number>(value.get())) {
            EXPECT_EQ(objectCast<Number>(read.get())->type(), number->type());
        }
    }
    const Ref<Object> nan = roundTrip(Number::fromDouble(std::nan("")).get());
    EXPECT_TRUE(std::isnan(objectCast<Number>(nan.get())->doubleValue()));
    EXPECT_FALSE(roundTrip(nullptr));
}

TEST(ArchiverTest, SharedObjectsStayShared)
{
    const Ref<String> shared = str(u"shared"_s);
    const Ref<Array> array = Array::make({shared, shared, Array::make({shared})});
    const Ref<Array> read = objectCast<Array>(roundTrip(array.get()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->objectAtIndex(0).get(), read->objectAtIndex(1).get());
    EXPECT_EQ(objectCast<Array>(read->objectAtIndex(2))->objectAtIndex(0).get(), read->objectAtIndex(0).get());

    // Equal but distinct objects stay two.
    const Ref<Array> twins = objectCast<Array>(roundTrip(Array::make({str(u"x"_s), str(u"x"_s)}).get()));
    EXPECT_NE(twins->objectAtIndex(0).get(), twins->objectAtIndex(1).get());
}

TEST(ArchiverTest, ClassesCodeThemselvesWithTheirVersion)
{
    const Ref<Sample> sample = Sample::make(0.5f, 3, false, str(u"red"_s));
    const Ref<Sample> read = objectCast<Sample>(roundTrip(sample.get()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->angle, 0.5f);
    EXPECT_EQ(read->radius, 3);
    EXPECT_FALSE(read->enabled);
    EXPECT_TRUE(read->color->isEqual(str(u"red"_s).get()));

    // A stream written by version 0 of the class, which had no flag.
    Sample::writtenVersion = 0;
    Coding::registerClass(Sample::staticClass(), 0, &Sample::decode);
    const QByteArray old = Archiver::archivedDataWithRootObject(sample.get());
    Sample::writtenVersion = 1;
    Coding::registerClass(Sample::staticClass(), 1, &Sample::decode);
    const Ref<Sample> oldRead = objectCast<Sample>(Unarchiver::unarchiveObjectWithData(old));
    ASSERT_TRUE(oldRead);
    EXPECT_TRUE(oldRead->enabled);

    // A class may be written as another.
    const Ref<Object> standIn = roundTrip(makeRef<SampleStandIn>().get());
    EXPECT_EQ(standIn->className(), u"Sample"_s);
}

TEST(ArchiverTest, ComponentColoursComeBackInTheirSpace)
{
    const Ref<Color> colors[] = {Color::calibratedRGB(0, 0, 1), Color::deviceRGB(0.25f, 0.5f, 0.75f, 0.1f),
        Color::calibratedWhite(0.3f, 0.6f), Color::deviceWhite(1, 0), Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f, 0.5f)};
    for (const Ref<Color>& color : colors) {
        SCOPED_TRACE(color->description().toStdString());
        const Ref<Object> back = Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(color.get()));
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isEqual(color.get()));
    }
    // A colour without components has no sequential form.
    EXPECT_EQ(raisedName([] {
        Archiver::archivedDataWithRootObject(Color::named(QStringLiteral("System"), QStringLiteral("x"), nullptr).get());
    }), ExceptionName::InvalidArchiveOperation);
}

TEST(ArchiverTest, WhatCannotBeWrittenRaises)
{
    EXPECT_EQ(raisedName([] { Archiver::archivedDataWithRootObject(makeRef<Plain>().get()); }),
              ExceptionName::InvalidArchiveOperation);
    EXPECT_EQ(raisedName([] { Archiver::archivedDataWithRootObject(CountedSet::make().get()); }),
              ExceptionName::InvalidArchiveOperation);
    const Ref<MutableArray> cycle = MutableArray::make();
    cycle->addObject(cycle);
    EXPECT_EQ(raisedName([&] { Archiver::archivedDataWithRootObject(cycle.get()); }),
              ExceptionName::InvalidArchiveOperation);
    cycle->removeAllObjects();
}

TEST(ArchiverTest, DamagedArchivesRaiseAndNeverCrash)
{
    const QByteArray good = Archiver::archivedDataWithRootObject(
        Dictionary::make({{"k", Array::make({Number::fromInt(1), Sample::make(1, 2, true, nullptr)})}}).get());
    ASSERT_TRUE(Unarchiver::unarchiveObjectWithData(good));
    // Every cut, and every single damaged byte, either reads or raises the archive's exception.
    for (qsizetype length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(raisedName([&] { Unarchiver::unarchiveObjectWithData(good.left(length)); }),
                  ExceptionName::InconsistentArchive);
    }
    for (qsizetype index = 0; index < good.size(); ++index) {
        for (char byte : {char(0), char(0x7f), char(0xff)}) {
            QByteArray damaged = good;
            damaged[index] = byte;
            const QString raised = raisedName([&] { Unarchiver::unarchiveObjectWithData(damaged); });
            EXPECT_TRUE(raised.isNull() || raised == ExceptionName::InconsistentArchive) << raised.toStdString();
        }
    }
    EXPECT_EQ(raisedName([&] { Unarchiver::unarchiveObjectWithData(good + "x"); }), ExceptionName::InconsistentArchive);
    EXPECT_EQ(raisedName([] { Unarchiver::unarchiveObjectWithData("not an archive"_ba); }),
              ExceptionName::InconsistentArchive);
}

TEST(ArchiverTest, ReadingOtherTypesOrAnUnknownClassRaises)
{
    // The decoders registered below stay in the process-wide registry: take them out again, so
    // that the class is unknown whenever the test starts.
    struct ForgetDecoder {
        ~ForgetDecoder() { Coding::registerClass(Unregistered::staticClass(), 0, {}); }
    } forgetDecoder;
    const QByteArray unregistered = Archiver::archivedDataWithRootObject(makeRef<Unregistered>().get());
    EXPECT_EQ(raisedName([&] { Unarchiver::unarchiveObjectWithData(unregistered); }), ExceptionName::InconsistentArchive);

    // Read with the sample's decoder, which asks for a float first, the int written there fails.
    Coding::registerClass(Unregistered::staticClass(), 0, &Sample::decode);
    EXPECT_EQ(raisedName([&] { Unarchiver::unarchiveObjectWithData(unregistered); }), ExceptionName::InconsistentArchive);

    // A decoder that reads less than was written is caught too.
    Coding::registerClass(Unregistered::staticClass(), 0, [](Coder&) -> Ref<Object> { return makeRef<Plain>(); });
    EXPECT_EQ(raisedName([&] { Unarchiver::unarchiveObjectWithData(unregistered); }), ExceptionName::InconsistentArchive);
    Coding::registerClass(Unregistered::staticClass(), 0, [](Coder& coder) -> Ref<Object> {
        coder.decodeInt();
        return makeRef<Plain>();
    });
    EXPECT_TRUE(objectCast<Plain>(Unarchiver::unarchiveObjectWithData(unregistered)));

}

namespace {

/// An archive of `levels` arrays, each holding the next and the innermost empty, made by hand so
/// that the reader can be tried on depths the writer refuses.
QByteArray nestedArrayArchive(int levels)
{
    QByteArray bytes("TVSA\x01", 5);
    auto put32 = [&bytes](std::uint32_t value) {
        const std::uint32_t little = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
    };
    for (int level = 0; level < levels; ++level) {
        bytes += "@\x02";
        put32(0); // the class, named at its first use
        if (level == 0) {
            put32(5);
            bytes += "Array";
            put32(0);
        }
        bytes += 'i';
        put32(level + 1 < levels ? 1 : 0);
    }
    return bytes + QByteArray(levels, ';');
}

/// `levels` objects, each collection holding the next: arrays only, the innermost empty, or by
/// turns arrays, dictionaries and sets around a null.
Ref<Object> nestedGraph(int levels, bool mixed)
{
    Ref<Object> nested = mixed ? Ref<Object>(Null::ref()) : Ref<Object>(Array::make());
    for (int level = 1; level < levels; ++level) {
        switch (mixed ? level % 3 : 0) {
        case 1: nested = Dictionary::make({{"k", nested}}); break;
        case 2: nested = Set::make({nested}); break;
        default: nested = Array::make({nested}); break;
        }
    }
    return nested;
}

} // namespace

TEST(ArchiverTest, WriterAndReaderShareOneNestingLimit)
{
    struct Case {
        const char* title;
        int levels;
        bool mixed;
        bool fits;
    };
    const Case cases[] = {
        {"2000 arrays", 2000, false, true},
        {"2001 arrays", 2001, false, false},
        {"2000 arrays, dictionaries and sets", 2000, true, true},
        {"2001 arrays, dictionaries and sets", 2001, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Ref<Object> graph = nestedGraph(c.levels, c.mixed);
        if (!c.fits) {
            EXPECT_EQ(raisedName([&] { Archiver::archivedDataWithRootObject(graph.get()); }),
                      ExceptionName::InvalidArchiveOperation);
            if (!c.mixed) {
                EXPECT_EQ(raisedName([&] { Unarchiver::unarchiveObjectWithData(nestedArrayArchive(c.levels)); }),
                          ExceptionName::InconsistentArchive);
            }
            continue;
        }
        const QByteArray data = Archiver::archivedDataWithRootObject(graph.get());
        if (!c.mixed) {
            EXPECT_EQ(data, nestedArrayArchive(c.levels));
        }
        const Ref<Object> read = Unarchiver::unarchiveObjectWithData(data);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->isEqual(graph.get()));
    }
}

TEST(ArchiverTest, AHundredThousandLevelsAreRefusedWithoutExhaustingTheStack)
{
    // The reader is given the nesting a hostile file can hold.
    EXPECT_EQ(raisedName([] { Unarchiver::unarchiveObjectWithData(nestedArrayArchive(100000)); }),
              ExceptionName::InconsistentArchive);

    std::vector<Ref<MutableArray>> levels;
    levels.push_back(MutableArray::make());
    for (int level = 1; level < 100000; ++level) {
        levels.push_back(MutableArray::make());
        levels[levels.size() - 2]->addObject(levels.back());
    }
    EXPECT_EQ(raisedName([&] { Archiver::archivedDataWithRootObject(levels.front().get()); }),
              ExceptionName::InvalidArchiveOperation);
    // Let go level by level: releasing the root alone would free the chain by recursion.
    for (const Ref<MutableArray>& level : levels)
        level->removeAllObjects();
}
