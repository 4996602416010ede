#include "KRWPListLevel.h"

#include "KRWPCharacterStyle.h"
#include "KRWPListLabelGeometry.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevelProperties.h"
#include "KRWPListStyle.h"
#include "KRWPTextLabelFormat.h"

#include "ScrivelArchiveSupport.h"
#include "ScrivelTestSupport.h"

#include "KRRImageBinary.h"

#include "KRSStylesheet.h"

#include "KREData.h"

#include "TestSupport.h"

#include "Array.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"

#include <gtest/gtest.h>

namespace {

using scriveltest::ValueDocument;

Ref<KRRImageBinary> levelPicture(const QByteArray& bytes)
{
    return KRRImageBinary::imageBinaryWithData(KREData::createWithNSData(bytes, QStringLiteral("dot.png"), 0).get());
}

Ref<KRWPListLevel> decimalLevel(float labelPosition, float textPosition)
{
    return KRWPListLevel::makeWithTextLabel(KRWPTextLabelFormat::defaultNumberLabel().get(), labelPosition,
                                            KRWPListLabelGeometry::Left, textPosition, 1.0f, 0, true);
}

float floatOf(const Ref<Object>& value)
{
    const Ref<Number> number = objectCast<Number>(value);
    EXPECT_TRUE(number);
    return number ? number->floatValue() : -1;
}

// A list style of a stylesheet with the four per-level arrays given.
class KRWPListLevelStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KRWPListStyle::registerClass();
        sheet = scriveltest::makeStylesheet();
    }

    KRWPListStyle* makeStyle(std::initializer_list<std::pair<QString, Ref<Object>>> entries)
    {
        Ref<MutableDictionary> map = MutableDictionary::make();
        for (const auto& [key, value] : entries)
            map->setObject(value, key);
        Ref<KRSStyle> style = sheet->createStyleOfClass(KRWPListStyle::staticClass(), QStringLiteral("Steps"),
                                                        QStringLiteral("list-steps"), QString(), map.get(), false);
        return objectCast<KRWPListStyle>(style.get());
    }

    static Ref<Array> nineGeometries()
    {
        std::vector<Ref<Object>> entries;
        for (int level = 0; level < 9; ++level)
            entries.push_back(KRWPListLabelGeometry::make(1.0f, true, float(level), KRWPListLabelGeometry::Left));
        return Array::make(std::move(entries));
    }

    Ref<KRSStylesheet> sheet;
};

} // namespace

TEST(KRWPListLevelTest, TextPositionIsReadAndSetFromTheLabel)
{
    Ref<KRWPListLevel> level = decimalLevel(10, 30);
    EXPECT_EQ(floatOf(level->valueForProperty(KRWPLLTextPositionProperty())), 20.0f);
    level->setValueForProperty(Number::fromFloat(25).get(), KRWPLLTextPositionProperty());
    EXPECT_EQ(level->textPosition(), 35.0f);
    EXPECT_EQ(floatOf(level->valueForProperty(KRWPLLTextPositionProperty())), 25.0f);

    Ref<KRWPListLevel> plain = KRWPListLevel::makeWithTextPosition(108);
    EXPECT_EQ(plain->labelType(), KRWPListLevel::None);
    EXPECT_EQ(plain->scale(), 1.0f);
    EXPECT_TRUE(plain->scaleWithText());
    EXPECT_EQ(plain->labelPosition(), 0.0f);

    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(Number::fromInt(2), KRWPLLLabelAlignmentProperty());
    map->setObject(Null::ref(), KRWPLLTextLabelProperty());
    Ref<KRWPListLevel> mapped = level->listLevelWithPropertyMap(*map);
    EXPECT_EQ(mapped->labelAlignment(), 2);
    EXPECT_FALSE(mapped->textLabel()) << "the null marker sets nothing";
    EXPECT_TRUE(level->textLabel()) << "the original keeps its label";
}

TEST(KRWPListLevelTest, EqualityCopyAndNumbering)
{
    auto scaled = [](float scale) {
        return KRWPListLevel::makeWithTextLabel(KRWPTextLabelFormat::defaultNumberLabel().get(), 0, 0, 36, scale, 0, true);
    };
    EXPECT_TRUE(scaled(1.0f)->isEqual(scaled(1.00005f).get()));
    EXPECT_FALSE(scaled(1.0f)->isEqual(scaled(1.0002f).get()));
    Ref<KRWPListLevel> dot = KRWPListLevel::makeWithImage(levelPicture("GIF-a").get(), 0, 0, 18, 1, 0, false);
    EXPECT_TRUE(dot->isEqual(KRWPListLevel::makeWithImage(levelPicture("GIF-a").get(), 0, 0, 18, 1, 0, false).get()));
    EXPECT_FALSE(dot->isEqual(KRWPListLevel::makeWithImage(levelPicture("GIF-b").get(), 0, 0, 18, 1, 0, false).get()));

    Ref<KRWPListLevel> level = scaled(1.0f);
    level->setLevel(4);
    Ref<KRWPListLevel> copy = objectCast<KRWPListLevel>(level->copy());
    EXPECT_EQ(copy->level(), 0u);
    EXPECT_NE(copy->textLabel(), level->textLabel());
    EXPECT_TRUE(copy->isEqual(level.get()));
    Ref<KRWPListLevel> dotCopy = objectCast<KRWPListLevel>(dot->copy());
    EXPECT_EQ(dotCopy->bulletImage(), dot->bulletImage());

    Ref<KRWPListLevel> ordinal = KRWPListLevel::makeWithTextLabel(
        KRWPTextLabelFormat::make(QStringLiteral("%L"), KRWPTextLabelFormat::Ordinal, 1).get(), 0, 0, 36, 1, 0, true);
    EXPECT_EQ(ordinal->uiStringForTopicNumber(5), QStringLiteral("5"));
    EXPECT_EQ(ordinal->stringForTopicNumber(5), QStringLiteral("Fifth"));
    EXPECT_EQ(dot->stringForTopicNumber(5), QStringLiteral(""));
    EXPECT_TRUE(dot->uiStringForTopicNumber(5).isNull());
}

TEST(KRWPListLevelTest, ArchiveByLabelType)
{
    ValueDocument document;
    Ref<KRWPListLevel> level = decimalLevel(18, 54);
    const QByteArray text = document.write(level.get());
    EXPECT_TRUE(text.contains("kr:type=\"text\" kr:align=\"left\" kr:text-pos=\"54\" kr:label-pos=\"18\" kr:scale=\"1\" "
                              "kr:offset=\"0\" kr:scale-with-text=\"true\"><kr:text-label"))
        << text.constData();
    Ref<Object> back = document.roundTrip(level.get());
    EXPECT_TRUE(back && back->isEqual(level.get())) << (back ? back->description().toStdString() : "nothing");

    struct Case {
        const char* rest;
        int type;
        float labelPosition;
        const char* logged; // null: nothing logged
    } cases[] = {
        {"kr:type=\"none\" kr:text-pos=\"72\" kr:label-pos=\"9\">", KRWPListLevel::None, 0, nullptr},
        {"kr:type=\"text\" kr:label-pos=\"9\">", KRWPListLevel::Text, 9, "failed to create text label"},
        {"kr:type=\"image\"><kr:text-label kra:ID=\"label-2\" kr:format=\"%L\"/>", KRWPListLevel::Image, 0, "invalid bullet image"},
        {"kr:text-pos=\"72\">", KRWPListLevel::None, 0, "invalid label type"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rest);
        testsupport::CapturedLog log;
        Ref<KRWPListLevel> read =
            objectCast<KRWPListLevel>(document.read(ValueDocument::wrap(test.rest), KRWPListLevel::staticClass()));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->labelType(), test.type);
        EXPECT_EQ(read->labelPosition(), test.labelPosition);
        EXPECT_FALSE(read->bulletImage());
        EXPECT_FALSE(read->textLabel());
        const QString messages = log.messages().join(u'\n');
        if (test.logged)
            EXPECT_TRUE(messages.contains(QString::fromUtf8(test.logged))) << messages.toStdString();
        else
            EXPECT_FALSE(messages.contains(QStringLiteral("KRWPListLevel"))) << messages.toStdString();
    }
}

TEST_F(KRWPListLevelStyleTest, WritingThroughReplacesOnlyTheLevelsEntry)
{
    Ref<Array> geometries = nineGeometries();
    KRWPListStyle* style = makeStyle({{KRWPListLabelGeometriesProperty(), geometries}});
    ASSERT_TRUE(style);
    Ref<KRWPListLevel> level = decimalLevel(0, 36);
    level->setListStyle(style);
    level->setLevel(2);
    level->setListStyleValue(Number::fromInt(KRWPListLabelGeometry::Center).get(), KRWPLLLabelAlignmentProperty());
    EXPECT_EQ(level->labelAlignment(), KRWPListLabelGeometry::Center);
    EXPECT_FALSE(objectCast<KRWPListLevel>(level->copy())->listStyle()) << "a copy refers to no style";

    Ref<Array> changed = objectCast<Array>(style->valueForProperty(KRWPListLabelGeometriesProperty()));
    ASSERT_TRUE(changed);
    ASSERT_EQ(changed->count(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        if (i == 2)
            continue;
        EXPECT_EQ(changed->objectAtIndex(i).get(), geometries->objectAtIndex(i).get());
    }
    Ref<KRWPListLabelGeometry> second = objectCast<KRWPListLabelGeometry>(changed->objectAtIndex(2));
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), geometries->objectAtIndex(2).get());
    EXPECT_EQ(second->labelAlignment(), KRWPListLabelGeometry::Center);
    EXPECT_EQ(second->baselineOffset(), 2.0f) << "the rest of the entry is kept";
    EXPECT_EQ(objectCast<KRWPListLabelGeometry>(geometries->objectAtIndex(2))->labelAlignment(),
              KRWPListLabelGeometry::Left);
}

TEST_F(KRWPListLevelStyleTest, AShortArrayOfADamagedDocumentIsFilledWithNormalEntries)
{
    KRWPListStyle* style = makeStyle({{KRWPListTextIndentsProperty(), Array::make({Number::fromFloat(5)})}});
    ASSERT_TRUE(style);
    EXPECT_EQ(floatOf(style->entryForLevel(KRWPListTextIndentsProperty(), 0)), 5.0f);
    EXPECT_EQ(floatOf(style->entryForLevel(KRWPListTextIndentsProperty(), 3)), 108.0f) << "read past the end";

    Ref<KRWPListLevel> level = decimalLevel(0, 36);
    level->setListStyle(style);
    level->setLevel(4);
    level->setListStyleValue(Number::fromFloat(50).get(), KRWPLLTextPositionProperty());
    Ref<Array> indents = objectCast<Array>(style->valueForProperty(KRWPListTextIndentsProperty()));
    ASSERT_TRUE(indents);
    ASSERT_EQ(indents->count(), 9u);
    EXPECT_EQ(floatOf(indents->objectAtIndex(0)), 5.0f);
    EXPECT_EQ(floatOf(indents->objectAtIndex(3)), 108.0f);
    EXPECT_EQ(floatOf(indents->objectAtIndex(4)), 50.0f);
    EXPECT_EQ(floatOf(indents->objectAtIndex(8)), 288.0f);

    testsupport::CapturedLog log;
    Ref<KRWPListLevel> loose = decimalLevel(0, 36);
    loose->setListStyleValue(Number::fromFloat(50).get(), KRWPLLTextPositionProperty());
    EXPECT_EQ(loose->textPosition(), 36.0f) << "without a list style nothing changes";
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("setListStyleValue without a valid list style")));
}

TEST_F(KRWPListLevelStyleTest, LabelCharacterStylesByLevel)
{
    KRWPCharacterStyle::registerClass();
    Ref<MutableDictionary> none = MutableDictionary::make();
    Ref<KRSStyle> label = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QStringLiteral("Label"),
                                                    QStringLiteral("char-label"), QString(), none.get(), false);
    KRWPListStyle* style = makeStyle({{QStringLiteral("labelCharacterStyle9"), label}});
    ASSERT_TRUE(style);
    EXPECT_EQ(style->characterStyleForLevel(8).get(), label.get());
    EXPECT_FALSE(style->characterStyleForLevel(0));
    {
        testsupport::AssertionsAsInProgram inProgram;
        testsupport::CapturedLog log;
        EXPECT_EQ(style->characterStyleForLevel(9).get(), label.get()) << "level 8's";
        EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("Illegal list level")));
    }
    Ref<KRWPListLevel> level = decimalLevel(0, 36);
    level->setListStyle(style);
    level->setLevel(8);
    EXPECT_EQ(level->valueForProperty(KRWPCharacterStyleProperty()).get(), label.get());
}
