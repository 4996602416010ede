#include "KRURulerUnits.h"

#include "KRUPicaFormatter.h"
#include "KRURulerUnitsValueTransformer.h"
#include "NumberFormatter.h"

#include "Dictionary.h"
#include "Formatter.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "String.h"
#include "UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kIdentifier = QStringLiteral("com.tolvane.rulerunits");

/// Ruler units over defaults of their own, in a folder of their own.
struct Units {
    QTemporaryDir folder;
    Ref<UserDefaults> defaults = UserDefaults::make(kIdentifier, folder.path());
    Ref<KRURulerUnits> units;

    explicit Units(std::int32_t code = 0)
    {
        defaults->setInteger(code, KRUDefaultsRulerUnits);
        units = KRURulerUnits::create(*defaults);
    }
    /// What another process (or the next launch) reads from disk.
    Ref<UserDefaults> reread() const { return UserDefaults::make(kIdentifier, folder.path()); }
};

QString show(const Ref<Formatter>& formatter, double value)
{
    return formatter->stringForObjectValue(Number::fromDouble(value).get());
}

} // namespace

TEST(KRURulerUnitsTest, NamesAndDefaults)
{
    EXPECT_EQ(KRUDefaultsRulerUnits, QStringLiteral("RulerUnits"));
    EXPECT_EQ(KRUDefaultsShowRulerAsPercentage, QStringLiteral("ShowRulerAsPercentage"));
    EXPECT_EQ(KRUDefaultsCenterRulerOrigin, QStringLiteral("CenterRulerOrigin"));
    EXPECT_EQ(KRURulerUnitsDidChangeNotification, QStringLiteral("KRURulerUnitsDidChangeNotification"));
    EXPECT_EQ(KRURulerShowPercentageDidChangeNotification,
              QStringLiteral("KRURulerShowPercentageDidChangeNotification"));
    EXPECT_EQ(KRURulerOriginDidChangeNotification, QStringLiteral("KRURulerOriginDidChangeNotification"));

    QTemporaryDir folder;
    const Ref<UserDefaults> empty = UserDefaults::make(kIdentifier, folder.path());
    const Ref<KRURulerUnits> fresh = KRURulerUnits::create(*empty);
    EXPECT_EQ(fresh->rulerUnits(), 0);
    EXPECT_FALSE(fresh->showRulerAsPercentage());
    EXPECT_FALSE(fresh->centerRulerOrigin());
    EXPECT_EQ(fresh->preferredPixelUnit(), 2);

    empty->setInteger(3, KRUDefaultsRulerUnits);
    empty->setBool(true, KRUDefaultsShowRulerAsPercentage);
    empty->setBool(true, KRUDefaultsCenterRulerOrigin);
    const Ref<KRURulerUnits> stored = KRURulerUnits::create(*empty);
    EXPECT_EQ(stored->rulerUnits(), 3);
    EXPECT_TRUE(stored->showRulerAsPercentage());
    EXPECT_TRUE(stored->centerRulerOrigin());
    // Set behind its back: not noticed.
    empty->setInteger(1, KRUDefaultsRulerUnits);
    EXPECT_EQ(stored->rulerUnits(), 3);

    const struct {
        std::int32_t code;
        const char* name;
        float step;
        bool pointLike;
    } table[] = {{0, "Inches", 0.25f, false},
                 {1, "Centimeters", 1, false},
                 {2, "Points", 1, true},
                 {3, "Picas", 1, false},
                 {4, "Pixels", 1, true},
                 {5, nullptr, 1, false}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.code);
        Units u(row.code);
        EXPECT_EQ(u.units->compatibleRulerUnits(), row.name ? QString::fromLatin1(row.name) : QString());
        EXPECT_EQ(u.units->localizedCompatibleRulerUnits(), u.units->compatibleRulerUnits());
        EXPECT_EQ(u.units->defaultStepperIncrementForRulerUnits(), row.step);
        EXPECT_EQ(u.units->rulerUnitsArePixelsOrPoints(), row.pointLike);
    }
}

TEST(KRURulerUnitsTest, SettersSaveAtOnceAndNotifyOnlyOnChange)
{
    Units u(0);
    QStringList posted;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        QString(), u.units.get(), [&](Notification& n) { posted.append(n.name()); });

    u.units->setRulerUnits(0);
    u.units->setShowRulerAsPercentage(false);
    u.units->setCenterRulerOrigin(false);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(QFile::exists(u.defaults->persistentDomainPath())) << "an unchanged value writes nothing";

    u.units->setRulerUnits(1);
    EXPECT_EQ(u.units->rulerUnits(), 1);
    EXPECT_EQ(u.reread()->integerForKey(KRUDefaultsRulerUnits), 1);
    u.units->setShowRulerAsPercentage(true);
    EXPECT_TRUE(u.reread()->boolForKey(KRUDefaultsShowRulerAsPercentage));
    u.units->setCenterRulerOrigin(true);
    EXPECT_TRUE(u.reread()->boolForKey(KRUDefaultsCenterRulerOrigin));
    u.units->setPreferredPixelUnit(4);
    EXPECT_EQ(u.units->preferredPixelUnit(), 4);

    EXPECT_EQ(posted, QStringList({KRURulerUnitsDidChangeNotification, KRURulerShowPercentageDidChangeNotification,
                                   KRURulerOriginDidChangeNotification}));
}

TEST(KRURulerUnitsTest, ConvertsBetweenUnitsAndPoints)
{
    const struct {
        std::int32_t code;
        float units;
        float points;
    } table[] = {{0, 1.5f, 108}, {1, 1, 28.346457f}, {1, 2.54f, 72}, {2, 7, 7}, {3, 2, 24}, {4, 7, 7}, {9, 7, 7}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.code);
        Units u(row.code);
        EXPECT_EQ(u.units->convertRulerUnitsToPixels(row.units), row.points);
        EXPECT_FLOAT_EQ(u.units->convertPixelsToRulerUnits(row.points), row.units);
    }
}

TEST(KRURulerUnitsTest, FormattersShowTheUnit)
{
    Units inches(0);
    inches.defaults->setString(QStringLiteral("."), QStringLiteral("NSDecimalSeparator"));
    const Ref<Formatter> standard = inches.units->defaultFormatterForRulerUnits();
    EXPECT_EQ(show(standard, 1.5), QStringLiteral("1.5 in"));
    EXPECT_EQ(show(standard, 2), QStringLiteral("2 in"));
    EXPECT_EQ(show(standard, 1.256), QStringLiteral("1.26 in"));
    EXPECT_EQ(show(standard, -1.25), QStringLiteral("-1.25 in"));
    EXPECT_EQ(show(standard, 0), QStringLiteral("0 in"));
    EXPECT_EQ(show(inches.units->highPrecisionFormatterForRulerUnits(), 1.23456), QStringLiteral("1.2346 in"));
    EXPECT_EQ(show(inches.units->formatterForUnits(0, 2, true), 2), QStringLiteral("2.00 in"));
    EXPECT_EQ(show(inches.units->formatterForUnits(1, 2, false), 3.5), QStringLiteral("3.5 cm"));
    EXPECT_EQ(show(inches.units->formatterForUnits(1, 0, false), 0), QStringLiteral("0 cm"));
    EXPECT_EQ(show(inches.units->formatterForUnits(2, 0, false), 12.4), QStringLiteral("12 pt"));
    EXPECT_EQ(show(inches.units->formatterForUnits(4, 0, false), 12.6), QStringLiteral("13 px"));
    EXPECT_EQ(show(inches.units->formatterForUnits(5, 1, false), 12.25), QStringLiteral("12.2"));
    EXPECT_EQ(show(inches.units->formatterForUnits(9, 1, false), 12.25), QStringLiteral(""));

    Ref<Object> value;
    EXPECT_TRUE(standard->getObjectValue(&value, QStringLiteral("1.5 in"), nullptr));
    EXPECT_DOUBLE_EQ(objectCast<Number>(value.get())->doubleValue(), 1.5);
    EXPECT_TRUE(standard->getObjectValue(&value, QStringLiteral("-2 in"), nullptr));
    EXPECT_DOUBLE_EQ(objectCast<Number>(value.get())->doubleValue(), -2);
    EXPECT_TRUE(standard->getObjectValue(&value, QStringLiteral("3"), nullptr));
    EXPECT_DOUBLE_EQ(objectCast<Number>(value.get())->doubleValue(), 3);
    EXPECT_FALSE(standard->getObjectValue(&value, QStringLiteral("three"), nullptr));

    const Ref<Formatter> picas = inches.units->formatterForUnits(3, 2, false);
    ASSERT_TRUE(objectCast<KRUPicaFormatter>(picas.get()));
    EXPECT_EQ(objectCast<KRUPicaFormatter>(picas.get())->picaSeparator(), QStringLiteral("p"));
    EXPECT_EQ(show(picas, 1.5), QStringLiteral("1p6"));

    Units centimetres(1);
    EXPECT_EQ(objectCast<NumberFormatter>(centimetres.units->highPrecisionFormatterForRulerUnits().get())
                  ->positiveFormat(),
              QStringLiteral("0.## cm"));
    Units points(2);
    EXPECT_EQ(objectCast<NumberFormatter>(points.units->defaultFormatterForRulerUnits().get())->negativeFormat(),
              QStringLiteral("-0 pt"));

    // The user's decimal separator is written and read.
    inches.defaults->setString(QStringLiteral(","), QStringLiteral("NSDecimalSeparator"));
    const Ref<Formatter> comma = inches.units->defaultFormatterForRulerUnits();
    EXPECT_EQ(show(comma, 1.5), QStringLiteral("1,5 in"));
    EXPECT_TRUE(comma->getObjectValue(&value, QStringLiteral("2,25 in"), nullptr));
    EXPECT_DOUBLE_EQ(objectCast<Number>(value.get())->doubleValue(), 2.25);
}

TEST(KRURulerUnitsTest, AccessibilityUnits)
{
    const char* expected[] = {"AXInchesUnitValue", "AXCentimetersUnitValue", "AXPointsUnitValue",
                              "AXPicasUnitValue", "AXUnknownUnitValue", "AXUnknownUnitValue"};
    for (std::int32_t code = 0; code < 6; ++code) {
        SCOPED_TRACE(code);
        Units u(code);
        EXPECT_EQ(u.units->accessibilityRulerUnits(), QString::fromLatin1(expected[code]));
        u.units->setShowRulerAsPercentage(true);
        EXPECT_EQ(u.units->accessibilityRulerUnits(), QStringLiteral("AXUnknownUnitValue"));
    }
}

TEST(KRURulerUnitsTest, ValueTransformerConvertsBothWays)
{
    Units centimetres(1);
    const Ref<KRURulerUnitsValueTransformer> transformer = KRURulerUnitsValueTransformer::create(centimetres.units.get());
    EXPECT_TRUE(transformer->allowsReverseTransformation());
    EXPECT_EQ(&transformer->transformedValueClass(), &Number::staticClass());
    const Ref<Object> points = transformer->transformedValue(Number::fromDouble(2.54).get());
    ASSERT_TRUE(objectCast<Number>(points.get()));
    EXPECT_EQ(objectCast<Number>(points.get())->floatValue(), 72.0f);
    const Ref<Object> back = transformer->reverseTransformedValue(points.get());
    EXPECT_FLOAT_EQ(objectCast<Number>(back.get())->floatValue(), 2.54f);
    EXPECT_FALSE(transformer->transformedValue(str("2").get()));

    KRURulerUnitsValueTransformer::registerValueTransformers();
    const Ref<ValueTransformer> registered =
        ValueTransformer::valueTransformerForName(QStringLiteral("KRUConvertValuesToPixels"));
    EXPECT_TRUE(objectCast<KRURulerUnitsValueTransformer>(registered.get()));
    ValueTransformer::setValueTransformer(nullptr, QStringLiteral("KRUConvertValuesToPixels"));
    EXPECT_FALSE(ValueTransformer::valueTransformerForName(QStringLiteral("KRUConvertValuesToPixels")));
}
