#include "KRWPListLabelGeometry.h"
#include "KRWPListLabelTypeInfo.h"
#include "KRWPListLevelProperties.h"
#include "KRWPTextLabelFormat.h"

#include "ScrivelArchiveSupport.h"

#include "KRRImageBinary.h"

#include "KRAXMLArchiver.h"
#include "KREData.h"

#include "TestSupport.h"

#include "Exception.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

using scriveltest::ValueDocument;

Ref<KRRImageBinary> pictureOf(const QByteArray& bytes)
{
    return KRRImageBinary::imageBinaryWithData(KREData::createWithNSData(bytes, QStringLiteral("dot.png"), 0).get());
}

bool logContains(const testsupport::CapturedLog& log, const char* text)
{
    return log.messages().join(u'\n').contains(QString::fromUtf8(text));
}

} // namespace

TEST(KRWPTextLabelFormatTest, PredefinedKindsAndTheirLookUp)
{
    Ref<KRWPTextLabelFormat> last = KRWPTextLabelFormat::predefinedNumberLabelForKind(29, false);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->formatString(), QStringLiteral("%L)"));
    EXPECT_EQ(last->listType(), KRWPTextLabelFormat::KatakanaIroha);
    EXPECT_EQ(last->firstTopicNumber(), 1);

    Ref<KRWPTextLabelFormat> hierarchical = KRWPTextLabelFormat::predefinedNumberLabelForKind(4, true);
    ASSERT_TRUE(hierarchical);
    EXPECT_EQ(hierarchical->formatString(), QStringLiteral("%P(%L)"));
    EXPECT_EQ(hierarchical->listType(), KRWPTextLabelFormat::UpperRoman);
    EXPECT_TRUE(hierarchical->isHierarchical());
    EXPECT_FALSE(last->isHierarchical());

    EXPECT_EQ(KRWPTextLabelFormat::numberLabelKindForType(1, QStringLiteral("%P%L)")), 2u);
    EXPECT_EQ(KRWPTextLabelFormat::numberLabelKindForType(3, QStringLiteral("(%L)")), 7u);
    EXPECT_EQ(KRWPTextLabelFormat::numberLabelKindForType(6, QStringLiteral("%L.")), 0u) << "no kind of that type";

    EXPECT_EQ(KRWPTextLabelFormat::defaultBulletLabel()->formatString(), QString(QChar(0x2022)));
    EXPECT_EQ(KRWPTextLabelFormat::defaultBulletLabel()->firstTopicNumber(), 0);
    EXPECT_EQ(KRWPTextLabelFormat::defaultHierNumberLabel()->formatString(), QStringLiteral("%P%L."));

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRWPTextLabelFormat::predefinedNumberLabelForKind(30, false));
    EXPECT_EQ(KRWPTextLabelFormat::predefinedNumberLabelTypeForKind(30), KRWPTextLabelFormat::Decimal);
    EXPECT_EQ(KRWPTextLabelFormat::predefinedNumberLabelFormatForKind(31), QStringLiteral("%L."));
    EXPECT_TRUE(logContains(log, "+predefinedNumberLabelForKind given a bad kind."));
    EXPECT_TRUE(logContains(log, "+predefinedNumberLabelTypeForKind given a bad kind."));
    EXPECT_TRUE(logContains(log, "+predefinedNumberLabelFormatForKind given a bad kind."));
}

TEST(KRWPTextLabelFormatTest, TypedLabelsGiveTheFirstFittingKind)
{
    struct Case {
        const char* typed;
        const char* format; // null: no format
        int listType;
        long long value;
    } cases[] = {
        {"1.", "%L.", KRWPTextLabelFormat::Decimal, 1},
        {"1)", "%L)", KRWPTextLabelFormat::Decimal, 1},
        {"(1", nullptr, 0, 0},
        {"(iv)", "(%L)", KRWPTextLabelFormat::LowerRoman, 4},
        {"#1.", "%L.", KRWPTextLabelFormat::Decimal, 1},
        {" 12 . ", "%L.", KRWPTextLabelFormat::Decimal, 12},
        {"7", nullptr, 0, 0},
        {"1.2.", nullptr, 0, 0},
        {"1:", nullptr, 0, 0},
        {"", nullptr, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        long long value = -1;
        Ref<KRWPTextLabelFormat> format =
            KRWPTextLabelFormat::predefinedNumberLabelForString(QString::fromUtf8(test.typed), &value);
        if (!test.format) {
            EXPECT_FALSE(format) << format->description().toStdString();
            EXPECT_EQ(value, -1) << "the number is left alone";
            continue;
        }
        ASSERT_TRUE(format);
        EXPECT_EQ(format->formatString(), QString::fromUtf8(test.format));
        EXPECT_EQ(format->listType(), test.listType);
        EXPECT_EQ(format->firstTopicNumber(), 1);
        EXPECT_EQ(value, test.value);
    }
    EXPECT_FALSE(KRWPTextLabelFormat::predefinedNumberLabelForString(QString(), nullptr));
}

TEST(KRWPTextLabelFormatTest, ArchiveFormAndItsDefaults)
{
    ValueDocument document;
    Ref<KRWPTextLabelFormat> label = KRWPTextLabelFormat::make(QStringLiteral("%P%L)"), 13, 5);
    EXPECT_TRUE(document.write(label.get()).contains("kr:type=\"hiragana-iroha\" kr:format=\"%P%L)\" kr:first=\"5\""));
    Ref<Object> back = document.roundTrip(label.get());
    EXPECT_TRUE(back && back->isEqual(label.get()));
    EXPECT_FALSE(label->isEqual(KRWPTextLabelFormat::make(QStringLiteral("%P%L)"), 13, 4).get()));

    Ref<KRWPTextLabelFormat> read = objectCast<KRWPTextLabelFormat>(
        document.read(ValueDocument::wrap("kr:type=\"roman\" kr:format=\"%L\">"), KRWPTextLabelFormat::staticClass()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->listType(), KRWPTextLabelFormat::Bullet) << "an unknown name reads as bullet";
    EXPECT_EQ(read->firstTopicNumber(), 1) << "an absent first number is 1";
    EXPECT_FALSE(document.read(ValueDocument::wrap("kr:type=\"decimal\" kr:first=\"3\">"),
                               KRWPTextLabelFormat::staticClass()))
        << "no format, no label";

    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"),
                                                          KRACurrentArchivedVersions, KRASaveAsType, 0);
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "text-label");
    xmlDocSetRootElement(doc, node);
    EXPECT_THROW(label->encodeWithXMLArchiver(*archiver, node, 62005051000ULL), Exception);
    EXPECT_EQ(node->properties, nullptr) << "nothing is written for an older document";
    xmlFreeDoc(doc);
}

TEST(KRWPListLabelGeometryTest, EqualityPropertiesAndArchive)
{
    Ref<KRWPListLabelGeometry> unit = KRWPListLabelGeometry::make(1.0f, true, 0, KRWPListLabelGeometry::Left);
    EXPECT_TRUE(unit->isEqual(KRWPListLabelGeometry::make(1.00009f, true, 0, 0).get()));
    EXPECT_FALSE(unit->isEqual(KRWPListLabelGeometry::make(1.0002f, true, 0, 0).get()));
    EXPECT_FALSE(unit->isEqual(KRWPListLabelGeometry::make(1.0f, false, 0, 0).get()));
    EXPECT_FALSE(unit->isEqual(KRWPListLabelGeometry::make(1.0f, true, 0, 2).get()));

    Ref<KRWPListLabelGeometry> changed = objectCast<KRWPListLabelGeometry>(unit->copy());
    changed->setValueForProperty(Number::fromInt(2).get(), KRWPLLLabelAlignmentProperty());
    changed->setValueForProperty(Number::fromFloat(-2.5f).get(), KRWPLLBaselineOffsetProperty());
    EXPECT_EQ(changed->labelAlignment(), KRWPListLabelGeometry::Right);
    EXPECT_EQ(changed->baselineOffset(), -2.5f);
    EXPECT_EQ(unit->labelAlignment(), KRWPListLabelGeometry::Left) << "the copy is its own";
    Ref<Number> scaled = objectCast<Number>(changed->valueForProperty(KRWPLLScaleWithTextProperty()));
    ASSERT_TRUE(scaled);
    EXPECT_TRUE(scaled->boolValue());
    EXPECT_FALSE(changed->valueForProperty(KRWPLLTextPositionProperty())) << "a level's key is not a geometry's";
    EXPECT_EQ(KRWPListLabelGeometry::properties().size(), 4);

    ValueDocument document;
    const QByteArray text = document.write(changed.get());
    EXPECT_TRUE(text.contains("kr:align=\"right\" kr:scale=\"1\" kr:offset=\"-2.5\" kr:scale-with-text=\"true\""))
        << text.constData();
    Ref<Object> back = document.roundTrip(changed.get());
    EXPECT_TRUE(back && back->isEqual(changed.get()));
    Ref<KRWPListLabelGeometry> empty =
        objectCast<KRWPListLabelGeometry>(document.read(ValueDocument::wrap(">"), KRWPListLabelGeometry::staticClass()));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEqual(KRWPListLabelGeometry::make(1.0f, false, 0, 0).get()));
}

TEST(KRWPListLabelTypeInfoTest, NumbersEqualityAndWrongClasses)
{
    Ref<KRWPListLabelTypeInfo> words =
        KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Text, nullptr,
                                    KRWPTextLabelFormat::make(QStringLiteral("%L"), KRWPTextLabelFormat::Number, 1).get());
    EXPECT_EQ(words->uiStringForTopicNumber(3), QStringLiteral("3")) << "words are shown as a number";
    EXPECT_EQ(words->stringForTopicNumber(3), QStringLiteral("Three"));
    long long number = 0;
    Ref<KRWPListLabelTypeInfo> roman = KRWPListLabelTypeInfo::make(
        KRWPListLabelTypeInfo::Text, nullptr, KRWPTextLabelFormat::make(QStringLiteral("%L"), 3, 1).get());
    EXPECT_TRUE(roman->topicNumberForString(QStringLiteral("  xii "), &number));
    EXPECT_EQ(number, 12);
    EXPECT_FALSE(roman->topicNumberForString(QString(), &number));

    Ref<KRWPListLabelTypeInfo> none = KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::None, nullptr, nullptr);
    EXPECT_EQ(none->stringForTopicNumber(3), QStringLiteral(""));
    EXPECT_TRUE(none->uiStringForTopicNumber(3).isNull());
    EXPECT_FALSE(none->topicNumberForString(QStringLiteral("3"), &number));

    Ref<KRWPListLabelTypeInfo> dot = KRWPListLabelTypeInfo::make(KRWPListLabelTypeInfo::Image, pictureOf("PNG-1").get(), nullptr);
    EXPECT_TRUE(dot->isEqual(KRWPListLabelTypeInfo::make(1, pictureOf("PNG-1").get(), nullptr).get()))
        << "pictures of equal bytes are one picture";
    EXPECT_FALSE(dot->isEqual(KRWPListLabelTypeInfo::make(1, pictureOf("PNG-2").get(), nullptr).get()));
    EXPECT_FALSE(dot->isEqual(none.get()));
    Ref<KRWPListLabelTypeInfo> copy = objectCast<KRWPListLabelTypeInfo>(dot->copy());
    EXPECT_EQ(copy->bulletImage(), dot->bulletImage()) << "a copy shares its picture";

    copy->setValueForProperty(Null::null(), KRWPLLBulletImageProperty());
    EXPECT_FALSE(copy->bulletImage());
    copy->setValueForProperty(Number::fromInt(2).get(), KRWPLLLabelTypeProperty());
    EXPECT_EQ(copy->labelType(), KRWPListLabelTypeInfo::Text);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRWPListLabelTypeInfo> wrong = KRWPListLabelTypeInfo::make(2, nullptr, Number::fromInt(1).get());
    EXPECT_TRUE(logContains(log, "textLabel is a Number, should be a KRWPTextLabelFormat"))
        << log.messages().join(u'\n').toStdString();
    EXPECT_EQ(objectCast<Number>(wrong->valueForProperty(KRWPLLTextLabelProperty())) != nullptr, true)
        << "stored all the same";
    EXPECT_FALSE(wrong->textLabel());
    wrong->setValueForProperty(String::make(QStringLiteral("x")).get(), KRWPLLBulletImageProperty());
    EXPECT_TRUE(logContains(log, "should be a KRRImageBinary"));
}

TEST(KRWPListLabelTypeInfoTest, ArchiveKeepsTheTypeOfADamagedLabel)
{
    ValueDocument document;
    Ref<KRWPListLabelTypeInfo> text = KRWPListLabelTypeInfo::make(
        KRWPListLabelTypeInfo::Text, nullptr, KRWPTextLabelFormat::predefinedNumberLabelForKind(1, false).get());
    const QByteArray written = document.write(text.get());
    EXPECT_TRUE(written.contains("kr:type=\"text\"><kr:text-label")) << written.constData();
    Ref<Object> back = document.roundTrip(text.get());
    EXPECT_TRUE(back && back->isEqual(text.get())) << (back ? back->description().toStdString() : "nothing");

    struct Case {
        const char* rest;
        int type;
        const char* logged;
    } cases[] = {
        {"kr:type=\"image\"><kr:text-label kra:ID=\"label-2\" kr:format=\"%L\"/>", KRWPListLabelTypeInfo::Image, "invalid bullet image"},
        {"kr:type=\"text\">", KRWPListLabelTypeInfo::Text, "failed to create text label"},
        {"kr:type=\"text\"><kr:list-label-geometry kra:ID=\"geometry-2\"/>", KRWPListLabelTypeInfo::Text, "invalid text label"},
        {"kr:type=\"bullet\">", KRWPListLabelTypeInfo::None, "invalid label type"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rest);
        testsupport::CapturedLog log;
        Ref<KRWPListLabelTypeInfo> read = objectCast<KRWPListLabelTypeInfo>(
            document.read(ValueDocument::wrap(test.rest), KRWPListLabelTypeInfo::staticClass()));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->labelType(), test.type);
        EXPECT_FALSE(read->bulletImage());
        EXPECT_FALSE(read->textLabel());
        EXPECT_TRUE(logContains(log, test.logged)) << log.messages().join(u'\n').toStdString();
    }
}
