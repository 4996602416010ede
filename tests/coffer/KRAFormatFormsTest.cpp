#include "ValueFormsTestSupport.h"

#include "KRACommon.h"
#include "KRAError.h"
#include "KRArchivingUtils.h"

#include "KRUConditionalNumberFormat.h"
#include "KRUDateFormat.h"
#include "KRUDuration.h"
#include "KRUDurationFormat.h"
#include "KRUNumberFormat.h"
#include "KRUNumberFormatter.h"
#include "KRUMutablePair.h"
#include "KRUPair.h"

#include "ScopedLocale.h"
#include "TestSupport.h"

#include "Exception.h"
#include "IndexSet.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace coffertest;

namespace {

constexpr KRAArchivedVersions kGeneration8{82008010100, 82008010100};

class KRAFormatFormsTest : public ::testing::Test {
protected:
    ValueForms forms;

    QStringList writeErrorDescriptions() const
    {
        QStringList texts;
        for (const Ref<Object>& error : *forms.writeErrors())
            texts.append(objectCast<KRAError>(error.get())->description());
        return texts;
    }
};

TEST_F(KRAFormatFormsTest, DecimalFormatWritesItsEightAttributes)
{
    Ref<KRUNumberFormat> format = KRUNumberFormat::create(0, QStringLiteral("#,##0.00"), 2, QStringLiteral("EUR"),
                                                          false, 0, true, -1);
    EXPECT_EQ(forms.write(format.get()).toStdString(),
              std::string(" kra:ID=\"KRUNumberFormat-0\" kr:format-type=\"0\" kr:format-string=\"#,##0.00;-#,##0.00\" "
                         "kr:format-decimal-places=\"2\" kr:format-currency-code=\"EUR\" kr:format-negative-style=\"0\" "
                         "kr:format-show-thousands-separator=\"true\" kr:format-fraction-accuracy=\"-1\" "
                         "kr:format-use-accounting-style=\"false\"/>"));
    Ref<Object> back = forms.roundTrip(format.get());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(format.get())) << back->description().toStdString();
    EXPECT_EQ(kraxmlClassForName("general-number-format"), &KRUNumberFormat::staticClass());
}

TEST_F(KRAFormatFormsTest, BaseFormatsBecomeDecimalForOlderDocuments)
{
    Ref<KRUNumberFormat> hex = KRUNumberFormat::create(5, QStringLiteral("#,##0"), 0, QStringLiteral("USD"), false, 0,
                                                       false, -1, 16, 4, false);
    const QByteArray current = forms.write(hex.get());
    EXPECT_TRUE(current.contains(" kr:format-type=\"5\"")) << current.constData();
    EXPECT_TRUE(current.endsWith(" kr:format-base=\"16\" kr:format-base-places=\"4\" "
                                 "kr:format-base-use-minus-sign=\"false\"/>"))
        << current.constData();
    Ref<Object> back = forms.read(current, &KRUNumberFormat::staticClass());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(hex.get()));

    const QByteArray old = forms.write(hex.get(), kGeneration8);
    EXPECT_TRUE(old.contains(" kr:format-type=\"0\"")) << old.constData();
    EXPECT_FALSE(old.contains("format-base")) << old.constData();
}

TEST_F(KRAFormatFormsTest, CustomFormatsKeepTheirTokenFieldsAndLoseThemInOlderDocuments)
{
    Ref<KRUNumberFormat> custom = KRUNumberFormat::createCustomFormat(
        QStringLiteral("#,##0.0K"), QStringLiteral("USD"), true, -1, 0.001, {QStringLiteral("-")},
        IndexSet::fromIndex(2), 1, 3, 1, 2, 1, false, QStringLiteral("Thousands"));
    const QByteArray current = forms.write(custom.get());
    for (const char* part : {" kr:custom=\"true\"", " kr:scale=\"0.001\"", "<kr:interstitial-strings kra:ID=",
                             "<kr:string kra:string=\"-\"/>", "<kr:interstitial-indexes kra:ID=",
                             "<kr:number kra:number=\"2\" kra:type=\"I\"/>", " kr:last-digit-index=\"1\"",
                             " kr:min-integer-width=\"3\"", " kr:format-name=\"Thousands\""}) {
        EXPECT_TRUE(current.contains(part)) << part << "\n" << current.constData();
    }
    Ref<Object> back = forms.read(current, &KRUNumberFormat::staticClass());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(custom.get())) << back->description().toStdString();

    const QByteArray old = forms.write(custom.get(), kGeneration8);
    EXPECT_TRUE(old.contains(" kr:format-string=\"#,##0.0\"")) << old.constData();
    EXPECT_FALSE(old.contains("custom")) << old.constData();
    EXPECT_FALSE(old.contains("interstitial")) << old.constData();
    EXPECT_EQ(writeErrorDescriptions(),
              QStringList({u"Text at the beginning or end of formatted numbers isn\u2019t supported and can\u2019t be "
                           "edited."_s,
                           u"Scale in custom number formatting isn\u2019t supported and was removed."_s,
                           u"Custom number formats that include text between numbers aren\u2019t supported. The text "
                           "was removed."_s}));
}

TEST_F(KRAFormatFormsTest, TextFormatBecomesTheStandardDecimalFormatInOlderDocuments)
{
    Ref<KRUNumberFormat> text = KRUNumberFormat::createCustomFormat(QString(QChar(0xE421)), QString(), false, -1, 1.0,
                                                                    {}, nullptr, 0, 0, 0, 0, 0, true, QString());
    const QByteArray old = forms.write(text.get(), kGeneration8);
    EXPECT_TRUE(old.startsWith(" kra:ID=\"KRUNumberFormat-0\" kr:format-type=\"0\" kr:format-string=\"#,##0\" "
                               "kr:format-decimal-places=\"2\" kr:format-negative-style=\"0\" "
                               "kr:format-show-thousands-separator=\"true\""))
        << old.constData();
    const QByteArray current = forms.write(text.get());
    EXPECT_TRUE(current.contains(" kr:is-text=\"true\"")) << current.constData();
    Ref<Object> back = forms.read(current, &KRUNumberFormat::staticClass());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(text.get()));
}

TEST_F(KRAFormatFormsTest, StandardFormatsOfThemesTakeTheLocalePatternAndCurrency)
{
    const QByteArray stored = " kra:ID=\"f-0\" kr:format-type=\"1\" kr:format-string=\"XX#\" kr:format-decimal-places=\"2\" "
                              "kr:format-currency-code=\"JPY\"/>";
    forms.prepare(stored).setFromThemeOrTemplate(true);
    Ref<KRUNumberFormat> themed = objectCast<KRUNumberFormat>(forms.readPrepared(&KRUNumberFormat::staticClass()));
    ASSERT_TRUE(themed);
    EXPECT_NE(themed->formatString(), QStringLiteral("XX#"));
    EXPECT_EQ(themed->currencyCode(), KRUNumberFormatter::currentLocaleCurrencyCode());

    Ref<KRUNumberFormat> plain = objectCast<KRUNumberFormat>(forms.read(stored, &KRUNumberFormat::staticClass()));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->currencyCode(), QStringLiteral("JPY"));

    testsupport::CapturedLog log;
    EXPECT_FALSE(forms.read(" kra:ID=\"f-0\" kr:format-string=\"#\"/>", &KRUNumberFormat::staticClass()));
    EXPECT_TRUE(log.messages().contains(u"Could not unarchive number format value type!"_s));
}

TEST_F(KRAFormatFormsTest, ConditionalFormatWithoutAName)
{
    Ref<KRUNumberFormat> fallback = KRUNumberFormat::create();
    Ref<KRUConditionalNumberFormat> format =
        KRUConditionalNumberFormat::create(nullptr, nullptr, fallback, QString());
    const QByteArray text = forms.write(format.get());
    EXPECT_TRUE(text.startsWith(" kra:ID=\"KRUConditionalNumberFormat-0\" kr:format-name=\"\"><kr:conditions "))
        << text.constData();
    EXPECT_TRUE(text.contains("<kr:default-format kra:ID=\"KRUNumberFormat-0\"")) << text.constData();
    Ref<KRUConditionalNumberFormat> back =
        objectCast<KRUConditionalNumberFormat>(forms.read(text, &KRUConditionalNumberFormat::staticClass()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->formatName().isEmpty());
    EXPECT_EQ(back->conditionCount(), 0);
    ASSERT_TRUE(back->defaultFormat());
    EXPECT_TRUE(back->defaultFormat()->isEqual(fallback.get()));
}

TEST_F(KRAFormatFormsTest, ConditionalFormatKeepsItsConditions)
{
    // The texts below are American English ones; the machine's locale must not change them.
    testsupport::PinnedLocale english("en_US");
    auto decimal = [](std::uint16_t places) {
        return KRUNumberFormat::create(0, QStringLiteral("#,##0"), places, QString(), false, 0, true, -1);
    };
    auto condition = [](std::int32_t type, Ref<Number> threshold) {
        return Ref<Object>(KRUPair::make(Number::fromInt(type), threshold));
    };
    // A double threshold would come back as the decimal number of its digits (every "d" number
    // does) and be written as one from then on; a decimal threshold is stable from the start.
    Ref<KRUConditionalNumberFormat> format = KRUConditionalNumberFormat::create(
        Array::make({condition(1, Number::fromInt(0)), condition(4, DecimalNumber::fromString(u"1000.5"_s))}).get(),
        Array::make({Ref<Object>(decimal(1)), Ref<Object>(decimal(2))}).get(), decimal(0), QStringLiteral("Mixed"));

    const QByteArray text = forms.write(format.get());
    EXPECT_TRUE(text.contains("<kr:conditions kra:ID=\"MutableArray-0\"><kr:pair kra:ID=\"KRUPair-0\">"
                              "<kr:first kra:number=\"1\" kra:type=\"i\" kra:krclass=\"number\"/>"
                              "<kr:second kra:number=\"0\" kra:type=\"i\" kra:krclass=\"number\"/></kr:pair>"
                              "<kr:pair kra:ID=\"KRUPair-1\"><kr:first kra:number=\"4\" kra:type=\"i\" kra:krclass=\"number\"/>"
                              "<kr:second kra:number=\"1000.5\" kra:type=\"d\" kra:krclass=\"decimal-number\"/>"
                              "</kr:pair></kr:conditions>"))
        << text.constData();
    Ref<KRUConditionalNumberFormat> back =
        objectCast<KRUConditionalNumberFormat>(forms.read(text, &KRUConditionalNumberFormat::staticClass()));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->conditionCount(), 2);
    for (std::uint8_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(back->conditionAtIndex(i)->isEqual(format->conditionAtIndex(i).get())) << int(i);
        EXPECT_TRUE(back->formatAtIndex(i)->isEqual(format->formatAtIndex(i).get())) << int(i);
    }
    EXPECT_EQ(back->stringFromDouble(-3), QStringLiteral("3.0"));
    EXPECT_EQ(back->stringFromDouble(2000), QStringLiteral("2,000.00"));
    EXPECT_EQ(back->stringFromDouble(7), QStringLiteral("7"));
    EXPECT_EQ(forms.write(back.get()).toStdString(), text.toStdString());
}

TEST_F(KRAFormatFormsTest, PairsLeaveNilMembersOutAndRefuseUnreadableOnes)
{
    Ref<KRUMutablePair> pair = KRUMutablePair::make(nullptr, str(QStringLiteral("b")));
    const QByteArray text = forms.write(pair.get());
    EXPECT_EQ(text.toStdString(), std::string(" kra:ID=\"KRUMutablePair-0\"><kr:second kra:string=\"b\" kra:krclass=\"string\"/>"
                                              "</kr:document>"));
    Ref<KRUPair> back = objectCast<KRUPair>(forms.read(text, &KRUPair::staticClass()));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->first());
    ASSERT_TRUE(back->second());
    EXPECT_TRUE(back->second()->isEqual(str(QStringLiteral("b")).get()));

    Ref<KRUPair> withNull = objectCast<KRUPair>(forms.roundTrip(KRUPair::make(Null::ref(), str(u"b"_s)).get()));
    ASSERT_TRUE(withNull);
    EXPECT_FALSE(withNull->first());
    EXPECT_TRUE(withNull->second());

    testsupport::CapturedLog log;
    EXPECT_FALSE(forms.read(" kra:ID=\"p-0\"><kr:first kra:krclass=\"no-such-class\"/></kr:document>",
                            &KRUPair::staticClass()));
    EXPECT_TRUE(log.messages().contains(u"Could not unarchive the first object of a pair."_s));
}

TEST_F(KRAFormatFormsTest, DateAndDurationFormatsRoundTrip)
{
    Ref<KRUDateFormat> named = KRUDateFormat::formatWithFormat(QStringLiteral("d/M/yy"), QStringLiteral("Short"));
    EXPECT_EQ(forms.write(named.get()), QByteArray(" kra:ID=\"KRUDateFormat-0\" kr:fmt=\"d/M/yy\" kr:name=\"Short\"/>"));
    Ref<Object> back = forms.roundTrip(named.get());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(named.get()));

    Ref<KRUDateFormat> unnamed = KRUDateFormat::formatWithFormat(QStringLiteral("yyyy"));
    EXPECT_EQ(forms.write(unnamed.get()), QByteArray(" kra:ID=\"KRUDateFormat-0\" kr:fmt=\"yyyy\"/>"));
    Ref<KRUDateFormat> unnamedBack = objectCast<KRUDateFormat>(forms.roundTrip(unnamed.get()));
    ASSERT_TRUE(unnamedBack);
    EXPECT_TRUE(unnamedBack->formatName().isNull());

    Ref<KRUDurationFormat> duration = KRUDurationFormat::formatWithFormat(QStringLiteral("h:mm"), QStringLiteral("Clock"));
    EXPECT_EQ(forms.write(duration.get()),
              QByteArray(" kra:ID=\"KRUDurationFormat-0\" kr:fmt=\"h:mm\" kr:name=\"Clock\"/>"));
    Ref<Object> durationBack = forms.roundTrip(duration.get());
    ASSERT_TRUE(durationBack);
    EXPECT_TRUE(durationBack->isEqual(duration.get()));

    const auto reasonOfReading = [&](const char* attributes, const Class& cls) {
        try {
            forms.read(attributes, &cls);
        } catch (const Exception& exception) {
            EXPECT_EQ(exception.name(), QStringLiteral("NSGenericException"));
            return exception.reason();
        }
        return QStringLiteral("<nothing raised>");
    };
    EXPECT_EQ(reasonOfReading(" kra:ID=\"f-0\"/>", KRUDateFormat::staticClass()),
              QStringLiteral("Couldn't get date format format string."));
    EXPECT_EQ(reasonOfReading(" kra:ID=\"f-0\" kr:name=\"x\"/>", KRUDurationFormat::staticClass()),
              QStringLiteral("Couldn't get duration format format string."));
}

TEST_F(KRAFormatFormsTest, DurationsKeepTheirSeconds)
{
    Ref<KRUDuration> duration = KRUDuration::durationWithTimeInterval(90.5);
    EXPECT_EQ(forms.write(duration.get()), QByteArray(" kra:ID=\"KRUDuration-0\" kr:ti=\"90.5\"/>"));
    Ref<KRUDuration> tenth = KRUDuration::durationWithTimeInterval(0.1);
    Ref<KRUDuration> back = objectCast<KRUDuration>(forms.roundTrip(tenth.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->timeInterval(), 0.1);

    testsupport::CapturedLog log;
    EXPECT_FALSE(forms.read(" kra:ID=\"d-0\"/>", &KRUDuration::staticClass()));
    EXPECT_FALSE(forms.read(" kra:ID=\"d-0\" kr:ti=\"soon\"/>", &KRUDuration::staticClass()));
    EXPECT_EQ(log.messages().count(u"Could not unarchive duration time interval."_s), 2);
}

} // namespace
