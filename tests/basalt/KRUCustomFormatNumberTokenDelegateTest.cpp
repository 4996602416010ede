#include "KRUCustomFormatNumberTokenDelegate.h"

#include "KRUCustomFormatNumberFormatViewController.h"
#include "KRUCustomNumberFormatAdditions.h"
#include "KRUNumberFormat.h"

#include "Menu.h"
#include "MenuItem.h"
#include "TextField.h"
#include "TokenField.h"
#include "TokenFieldEditor.h"

#include "KRULog.h"

#include "Beep.h"
#include "Number.h"
#include "UserDefaults.h"
#include "IndexSet.h"
#include "Locale.h"
#include "MutableString.h"
#include "Pasteboard.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString kSentinel = QString(QChar(KRUCustomNumberFormatSentinelCharacter));

QString special(char16_t type, const QString& content)
{
    return kSentinel + QChar(type) + content;
}

QString integerToken(const char* content)
{
    return special(u'I', QString::fromLatin1(content));
}

QString decimalToken(const char* content)
{
    return special(u'D', QString::fromLatin1(content));
}

Ref<Array> tokenArray(const QStringList& tokens)
{
    std::vector<Ref<Object>> objects;
    for (const QString& token : tokens)
        objects.push_back(MutableString::make(token));
    return Array::make(std::move(objects));
}

QStringList tokenTexts(const Array* tokens)
{
    QStringList texts;
    for (const Ref<Object>& token : *tokens)
        texts.append(objectCast<String>(token.get())->string());
    return texts;
}

/// Lets warnings of level 10 through for one scope, so that a test can read them.
class NumberTokenWarningsLogged {
public:
    NumberTokenWarningsLogged()
    {
        UserDefaults::standard().setObject(Number::fromInt(100), QStringLiteral("KRULogLevel"));
        KRUResetLogLevelCache();
    }
    ~NumberTokenWarningsLogged()
    {
        UserDefaults::standard().removeObjectForKey(QStringLiteral("KRULogLevel"));
        KRUResetLogLevelCache();
    }
};

class NumberTokenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Locale::setCurrent(Locale::make(QStringLiteral("en_US")));
        field = TokenField::create(Rect::makeXYWH(0, 0, 300, 22));
        field->setEditable(true);
        delegate = KRUCustomFormatNumberTokenDelegate::create();
        previousBeep = setBeepHandler([this] { ++beeps; });
    }
    void TearDown() override { setBeepHandler(previousBeep); }

    void setTokens(const QStringList& tokens) { delegate->prepareTokenField(field.get(), tokenArray(tokens).get()); }

    Ref<TokenField> field;
    Ref<KRUCustomFormatNumberTokenDelegate> delegate;
    BeepHandler previousBeep;
    int beeps = 0;
};

} // namespace

TEST_F(NumberTokenTest, DisplayStrings)
{
    struct Case {
        QString token;
        QString shown;
    };
    const Case cases[] = {
        {special(u'S', QStringLiteral("K")), QStringLiteral("Thousands")},
        {special(u'S', QStringLiteral("KK")), QStringLiteral("K")},
        {special(u'S', QStringLiteral("E")), QStringLiteral("E+00")},
        {special(u'S', QStringLiteral("Eabc")), QStringLiteral("E+00")},
        {integerToken("????"), QStringLiteral("----")},
        {integerToken("#######,"), QStringLiteral("#,###,###")},
        {decimalToken("000"), QStringLiteral(".00")},
        {special(u'C', QStringLiteral("USD")), QStringLiteral("$")},
        {special(u'P', QString(QChar(0x2006))), QString(QChar(0x2013))},
        {special(u'P', QStringLiteral("\t")), QStringLiteral("--")},
        {special(u'P', QStringLiteral("x")), special(u'P', QStringLiteral("x"))},
        {special(u'F', QStringLiteral("2")), QString(QChar(0x00BD))},
        {special(u'T', QStringLiteral("@")), QStringLiteral("@")},
        {QStringLiteral("kg"), QStringLiteral("kg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token.toStdString());
        Ref<MutableString> token = MutableString::make(c.token);
        EXPECT_EQ(delegate->tokenFieldDisplayStringForRepresentedObject(field.get(), token.get()), c.shown);
    }
    EXPECT_EQ(KRUCustomNumberFormatDisplayNameForScaleCharacter(QLatin1Char('x')), QString(QLatin1String("")));
}

TEST_F(NumberTokenTest, StylesMenusAndPreparation)
{
    setTokens({integerToken("####,"), QStringLiteral("abc")});
    Ref<Array> tokens = field->tokens();
    EXPECT_EQ(delegate->tokenFieldStyleForRepresentedObject(field.get(), tokens->objectAtIndex(0).get()), TokenStyle::Default);
    EXPECT_EQ(delegate->tokenFieldStyleForRepresentedObject(field.get(), tokens->objectAtIndex(1).get()), TokenStyle::PlainText);
    EXPECT_TRUE(delegate->tokenFieldEditingStringForRepresentedObject(field.get(), tokens->objectAtIndex(0).get()).isNull());
    EXPECT_TRUE(delegate->tokenFieldHasMenuForRepresentedObject(field.get(), tokens->objectAtIndex(0).get()));
    EXPECT_FALSE(delegate->tokenFieldHasMenuForRepresentedObject(field.get(), tokens->objectAtIndex(1).get()));
    Ref<MutableString> text = MutableString::make(special(u'T', QStringLiteral("@")));
    EXPECT_FALSE(delegate->tokenFieldHasMenuForRepresentedObject(field.get(), text.get()));
    field->setEditable(false);
    EXPECT_FALSE(delegate->tokenFieldHasMenuForRepresentedObject(field.get(), tokens->objectAtIndex(0).get()));
    EXPECT_EQ(field->tokenStyle(), TokenStyle::PlainText);
    EXPECT_FALSE(field->tokenizingCharacterSet().contains(U','));
    EXPECT_EQ(field->delegate(), delegate.get());
}

TEST_F(NumberTokenTest, TypedTextStaysOneLiteralToken)
{
    setTokens({integerToken("####,")});
    TokenFieldEditor* editor = field->beginEditing();
    editor->insertText(QStringLiteral(" kg, net"));
    EXPECT_EQ(tokenTexts(field->tokens().get()), (QStringList{integerToken("####,"), QStringLiteral(" kg, net")}));
    EXPECT_EQ(editor->string(), QString(QChar(0xFFFC)) + QStringLiteral(" kg, net"));
}

TEST_F(NumberTokenTest, InsertionsRefusedOrAdjusted)
{
    struct Case {
        const char* name;
        QStringList existing;
        QStringList inserted;
        QStringList expected; // empty: refused
    };
    const QString scale = special(u'S', QStringLiteral("K"));
    const QString currency = special(u'C', QStringLiteral("EUR"));
    const QString text = special(u'T', QStringLiteral("@"));
    const QString flexible = special(u'P', QStringLiteral("\t"));
    const QString normal = special(u'P', QStringLiteral(" "));
    const Case cases[] = {
        {"second scale", {integerToken("#"), scale}, {special(u'S', QStringLiteral("M"))}, {}},
        {"second currency", {currency}, {special(u'C', QStringLiteral("USD"))}, {}},
        {"text beside integer", {integerToken("#")}, {text}, {}},
        {"number token beside text", {text}, {integerToken("#")}, {}},
        {"literal beside text", {text}, {QStringLiteral("kg")}, {QStringLiteral("kg")}},
        {"integer takes the separator", {integerToken("##,")}, {integerToken("####")}, {integerToken("####,")}},
        {"integer drops the separator", {integerToken("##")}, {integerToken("0000,")}, {integerToken("0000")}},
        {"second flexible space", {flexible}, {flexible, QStringLiteral("x")}, {normal, QStringLiteral("x")}},
        {"first scale", {integerToken("#")}, {scale}, {scale}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTokens(c.existing);
        Ref<Array> inserted = tokenArray(c.inserted);
        Ref<Array> result = delegate->tokenFieldShouldAddObjectsAtIndex(field.get(), inserted.get(), 0);
        EXPECT_EQ(tokenTexts(result.get()), c.expected);
        EXPECT_EQ(tokenTexts(inserted.get()), c.inserted) << "the tokens offered are never changed";
    }
}

TEST_F(NumberTokenTest, TextTokenRefusedInSecondRow)
{
    Ref<KRUCustomFormatNumberFormatViewController> row = KRUCustomFormatNumberFormatViewController::create(nullptr);
    row->setFormatNumber(1);
    row->numberTokenDelegate()->prepareTokenField(row->tokenField(), Array::make().get());
    Ref<Array> text = tokenArray({special(u'T', QStringLiteral("@"))});
    EXPECT_TRUE(row->numberTokenDelegate()->tokenFieldShouldAddObjectsAtIndex(row->tokenField(), text.get(), 0)->isEmpty());
    row->setFormatNumber(0);
    EXPECT_EQ(row->numberTokenDelegate()->tokenFieldShouldAddObjectsAtIndex(row->tokenField(), text.get(), 0)->count(), 1u);
}

TEST_F(NumberTokenTest, PasteboardRoundTripAndDragMarker)
{
    Ref<Pasteboard> general = Pasteboard::pasteboardWithUniqueName();
    Ref<Array> tokens = tokenArray({integerToken("#,"), QStringLiteral("x")});
    ASSERT_TRUE(delegate->tokenFieldWriteRepresentedObjectsToPasteboard(field.get(), tokens.get(), general.get()));
    Ref<Array> read = delegate->tokenFieldReadFromPasteboard(field.get(), general.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(tokenTexts(read.get()), tokenTexts(tokens.get()));
    EXPECT_NE(read->objectAtIndex(0).get(), tokens->objectAtIndex(0).get());
    EXPECT_TRUE(objectCast<MutableString>(read->objectAtIndex(0).get()));
    Ref<Pasteboard> drag = Pasteboard::dragPasteboard();
    EXPECT_EQ(drag->stringForType(KRUCustomFormatDragMoveWorkaroundPboardType), QString(QLatin1String("")));

    Ref<Pasteboard> strings = Pasteboard::pasteboardWithUniqueName();
    strings->declareTypes({PasteboardType::String}, nullptr);
    strings->setString(QStringLiteral("abc"), PasteboardType::String);
    EXPECT_EQ(tokenTexts(delegate->tokenFieldReadFromPasteboard(field.get(), strings.get()).get()), QStringList{QStringLiteral("abc")});
    EXPECT_FALSE(delegate->tokenFieldReadFromPasteboard(field.get(), Pasteboard::pasteboardWithUniqueName().get()));

    // A drag out of this field and back in is a move: the tokens pass unchecked, once.
    setTokens({special(u'S', QStringLiteral("K"))});
    Ref<Array> scale = tokenArray({special(u'S', QStringLiteral("M"))});
    delegate->tokenFieldWriteRepresentedObjectsToPasteboard(field.get(), scale.get(), drag.get());
    EXPECT_EQ(drag->stringForType(KRUCustomFormatDragMoveWorkaroundPboardType), delegate->identityText());
    EXPECT_EQ(delegate->tokenFieldShouldAddObjectsAtIndex(field.get(), scale.get(), 0)->count(), 1u);
    EXPECT_EQ(drag->stringForType(KRUCustomFormatDragMoveWorkaroundPboardType), QString(QLatin1String("")));
    EXPECT_TRUE(delegate->tokenFieldShouldAddObjectsAtIndex(field.get(), scale.get(), 0)->isEmpty());
}

TEST_F(NumberTokenTest, SelectedTokenIndex)
{
    const QString a = QString(QChar(0xFFFC));
    struct Case {
        QString text;
        std::uint32_t index;
        std::uint32_t token;
    };
    const Case cases[] = {
        {QString(), 3, 0}, {a + a, 0, 0}, {a + a, 1, 1}, {QStringLiteral("ab") + a, 2, 1}, {a + QStringLiteral("ab") + a, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(KRUCustomFormatNumberTokenDelegate::selectedTokenIndex(c.text, c.index), c.token);
    }
}

TEST_F(NumberTokenTest, ArrowKeysChangeDigits)
{
    struct Case {
        const char* name;
        QString token;
        const char* command;
        QString after;
        int beeps;
    };
    const QString many = special(u'I', QString(350, QLatin1Char('#')));
    const Case cases[] = {
        {"up adds a digit", integerToken("##,"), "moveUp:", integerToken("###,"), 0},
        {"up at 350 digits beeps", many, "moveUp:", many, 1},
        {"down removes a digit", integerToken("##"), "moveDown:", integerToken("#"), 0},
        {"down at one digit beeps", integerToken("#"), "moveDown:", integerToken("#"), 1},
        {"down on decimals", decimalToken("00"), "moveDown:", decimalToken("0"), 0},
        {"down at no decimals beeps", decimalToken("0"), "moveDown:", decimalToken("0"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beeps = 0;
        setTokens({QStringLiteral("x"), c.token});
        Ref<Object> token = field->tokens()->objectAtIndex(1);
        TokenFieldEditor* editor = field->beginEditing();
        editor->setSelectedRange(Range::make(1, 1));
        EXPECT_TRUE(delegate->controlTextViewDoCommandBySelector(field.get(), editor, Selector(c.command)));
        EXPECT_EQ(objectCast<String>(token.get())->string(), c.after);
        EXPECT_EQ(field->tokens()->objectAtIndex(1).get(), token.get());
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(editor->selectedRange(), Range::make(1, 1));
        field->endTokenEditing();
    }
    setTokens({integerToken("#")});
    TokenFieldEditor* editor = field->beginEditing();
    editor->setSelectedRange(Range::make(0, 1));
    EXPECT_FALSE(delegate->controlTextViewDoCommandBySelector(field.get(), editor, Selector("moveLeft:")));
    editor->setSelectedRange(Range::make(0, 0));
    EXPECT_FALSE(delegate->controlTextViewDoCommandBySelector(field.get(), editor, Selector("moveUp:")));
}

TEST_F(NumberTokenTest, IntegerMenu)
{
    setTokens({special(u'I', QString(350, QLatin1Char('#')))});
    Ref<Object> token = field->tokens()->objectAtIndex(0);
    Ref<Menu> menu = delegate->tokenFieldMenuForRepresentedObject(field.get(), token.get());
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->autoenablesItems());
    MenuItem* separator = menu->itemAtIndex(0);
    EXPECT_EQ(separator->title(), QStringLiteral("Show Separator"));
    EXPECT_EQ(separator->tag(), 342);
    MenuItem* add = menu->itemWithTitle(QStringLiteral("Add Digit"));
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(add->keyEquivalent(), QString(QChar(0xF700)));
    MenuItem* digits = menu->itemWithTitle(QStringLiteral("Number of Digits"));
    ASSERT_TRUE(digits && digits->submenu());
    EXPECT_EQ(digits->submenu()->numberOfItems(), 9u);
    EXPECT_EQ(digits->submenu()->itemAtIndex(0)->title(), QStringLiteral("1"));
    EXPECT_EQ(digits->submenu()->itemAtIndex(8)->title(), QStringLiteral("9"));

    // Choosing an item replaces the token's text in place; the separator item works on every
    // integer token of the field.
    delegate->didTokenPopupChange(digits->submenu()->itemAtIndex(2));
    EXPECT_EQ(objectCast<String>(token.get())->string(), integerToken("###"));
    delegate->didTokenPopupChange(separator);
    EXPECT_EQ(objectCast<String>(token.get())->string(), integerToken("###,"));
    menu = delegate->tokenFieldMenuForRepresentedObject(field.get(), token.get());
    EXPECT_EQ(menu->itemAtIndex(0)->title(), QStringLiteral("Hide Separator"));
    MenuItem* zeros = menu->itemWithTitle(QStringLiteral("Show Zeros for Unused Digits"));
    delegate->didTokenPopupChange(zeros);
    EXPECT_EQ(objectCast<String>(token.get())->string(), integerToken("000,"));
}

TEST_F(NumberTokenTest, OtherMenus)
{
    setTokens({special(u'S', QStringLiteral("K")), special(u'P', QStringLiteral(" ")), special(u'P', QStringLiteral("\t"))});
    Ref<Array> tokens = field->tokens();
    Ref<Menu> scale = delegate->tokenFieldMenuForRepresentedObject(field.get(), tokens->objectAtIndex(0).get());
    // Six pairs and one single item with six separator lines between them.
    EXPECT_EQ(scale->numberOfItems(), 19u);
    EXPECT_EQ(scale->itemAtIndex(1)->title(), QStringLiteral("Percent (%)"));
    MenuItem* thousands = scale->itemWithTitle(QStringLiteral("Thousands"));
    EXPECT_EQ(thousands->state(), 1);

    Ref<Menu> normal = delegate->tokenFieldMenuForRepresentedObject(field.get(), tokens->objectAtIndex(1).get());
    EXPECT_FALSE(normal->itemWithTitle(QStringLiteral("Flexible"))->isEnabled());
    EXPECT_EQ(normal->itemWithTitle(QStringLiteral("Normal"))->state(), 1);
    Ref<Menu> flexible = delegate->tokenFieldMenuForRepresentedObject(field.get(), tokens->objectAtIndex(2).get());
    EXPECT_TRUE(flexible->itemWithTitle(QStringLiteral("Flexible"))->isEnabled());

    Ref<MutableString> fraction = MutableString::make(special(u'F', QStringLiteral("-2")));
    Ref<Menu> fractions = delegate->tokenFieldMenuForRepresentedObject(field.get(), fraction.get());
    EXPECT_EQ(fractions->itemWithTitle(QStringLiteral("Up to two digits (23/24)"))->state(), 1);
    EXPECT_EQ(fractions->itemWithTitle(QStringLiteral("Fractions"))->state(), 1);

    NumberTokenWarningsLogged warnings;
    testsupport::CapturedLog log;
    Ref<MutableString> text = MutableString::make(special(u'T', QStringLiteral("@")));
    EXPECT_EQ(delegate->tokenFieldMenuForRepresentedObject(field.get(), text.get())->numberOfItems(), 0u);
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().last().contains(QStringLiteral("Asked for a menu for a custom format token, but we didn't create one!")));
}

TEST_F(NumberTokenTest, FormatsFromTokens)
{
    struct Case {
        const char* name;
        QStringList tokens;
        QString pattern;
        double scale;
        int minimumIntegerWidth;
        bool separator;
    };
    const Case cases[] = {
        {"grouped with decimals", {integerToken("####,"), decimalToken("000")}, QStringLiteral("#,###.00"), 1.0, 0, true},
        {"thousands", {integerToken("###"), special(u'S', QStringLiteral("KK"))}, QStringLiteral("###K"), 0.001, 0, false},
        {"literal and spaces", {QStringLiteral("Total: "), integerToken("??")}, QStringLiteral("'Total: '00"), 1.0, 2, false},
        {"currency", {special(u'C', QStringLiteral("EUR")), integerToken("0")}, QString(QChar(0x00A4)) + QStringLiteral("0"), 1.0, 1, false},
        {"percent sign", {integerToken("#"), special(u'S', QStringLiteral("%%"))}, QStringLiteral("#%"), 1.0, 0, false},
        {"decimal first", {decimalToken("##")}, QStringLiteral(".#"), 1.0, 0, false},
        {"scientific", {integerToken("###"), special(u'S', QStringLiteral("E"))}, QStringLiteral("0E+00"), 1.0, 0, false},
        {"apostrophe literal", {integerToken("#"), QStringLiteral("it's")}, QStringLiteral("#'it''s'"), 1.0, 0, false},
        {"lone apostrophe", {integerToken("#"), QStringLiteral("'")}, QStringLiteral("#''"), 1.0, 0, false},
        {"hash after zero", {integerToken("#"), integerToken("0")}, QStringLiteral("#0"), 1.0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRUNumberFormat> format = KRUCustomFormatNumberTokenDelegate::numberFormatForTokens(tokenArray(c.tokens).get(), QStringLiteral("n"));
        ASSERT_TRUE(format);
        EXPECT_EQ(format->formatString(), c.pattern);
        EXPECT_DOUBLE_EQ(format->scaleFactor(), c.scale);
        EXPECT_EQ(format->minimumIntegerWidth(), c.minimumIntegerWidth);
        EXPECT_EQ(format->showThousandsSeparator(), c.separator);
        EXPECT_TRUE(format->isCustom());
        EXPECT_EQ(format->formatName(), QStringLiteral("n"));
    }
    Ref<KRUNumberFormat> currency = KRUCustomFormatNumberTokenDelegate::numberFormatForTokens(
        tokenArray({special(u'C', QStringLiteral("EUR")), integerToken("0")}).get(), QString());
    EXPECT_EQ(currency->currencyCode(), QStringLiteral("EUR"));
    EXPECT_EQ(currency->numberOfNonSpaceIntegerPlaceholderDigits(), 1);
    Ref<KRUNumberFormat> text = KRUCustomFormatNumberTokenDelegate::numberFormatForTokens(
        tokenArray({special(u'T', QStringLiteral("@")), QStringLiteral(" kg")}).get(), QString());
    EXPECT_EQ(text->formatString(), QString(QChar(0xE421)) + QStringLiteral(" kg"));
    EXPECT_TRUE(text->isTextFormat());
    Ref<KRUNumberFormat> decimals = KRUCustomFormatNumberTokenDelegate::numberFormatForTokens(
        tokenArray({integerToken("#"), decimalToken("??"), decimalToken("###")}).get(), QString());
    EXPECT_EQ(decimals->formatString(), QStringLiteral("#.0##"));
    EXPECT_EQ(decimals->decimalWidth(), 3);
}

TEST_F(NumberTokenTest, InterstitialTextBetweenIntegerTokens)
{
    Ref<KRUNumberFormat> format = KRUCustomFormatNumberTokenDelegate::numberFormatForTokens(
        tokenArray({integerToken("###"), QStringLiteral("-"), integerToken("####")}).get(), QString());
    ASSERT_TRUE(format);
    EXPECT_EQ(format->formatString(), QStringLiteral("#,###,###"));
    EXPECT_EQ(format->interstitialStrings(), QStringList{QStringLiteral("-")});
    ASSERT_TRUE(format->interstitialStringInsertionIndexes());
    EXPECT_EQ(format->interstitialStringInsertionIndexes()->count(), 1u);
    EXPECT_TRUE(format->interstitialStringInsertionIndexes()->containsIndex(4));
    // A literal after the digits does not move the index from the right by its apostrophes.
    Ref<KRUNumberFormat> suffixed = KRUCustomFormatNumberTokenDelegate::numberFormatForTokens(
        tokenArray({integerToken("#"), QStringLiteral("ab")}).get(), QString());
    EXPECT_EQ(suffixed->formatString(), QStringLiteral("#'ab'"));
    EXPECT_EQ(suffixed->indexFromRightOfLastDigitPlaceholder(), 2);
}

TEST_F(NumberTokenTest, InvalidArrangementsGiveNoFormat)
{
    struct Case {
        const char* name;
        QStringList tokens;
        const char* warning;
    };
    const Case cases[] = {
        {"decimal after literal after integer", {integerToken("#"), QStringLiteral("x"), decimalToken("##")},
         "Attempt to create custom number format with space between the integer and decimal tokens!"},
        {"two runs of decimals", {decimalToken("##"), QStringLiteral("x"), decimalToken("##")},
         "Attempt to create custom number format with more than 1 batch of contiguous decimal tokens!"},
        {"integer after decimal", {decimalToken("##"), integerToken("#")},
         "Attempt to create custom number format with integer token appearing after decimal token!"},
        {"hash right of zero", {integerToken("0"), integerToken("#")},
         "Attempt to create custom number format with hash integer placeholder to the right of 0 or ? placeholders!"},
        {"currency between integers", {integerToken("#"), special(u'C', QString()), integerToken("#")},
         "Attempt to create custom number format with a token that is not plain text, space, or integer between the first and last integer tokens!"},
        {"text with numbers", {special(u'T', QStringLiteral("@")), special(u'C', QString())},
         "Attempt to create custom number format with entered text token and number tokens!"},
        {"more than 255 zeros", {special(u'I', QString(300, QLatin1Char('0')))},
         "Attempt to create custom number format with more than 255 digits of one kind!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NumberTokenWarningsLogged warnings;
        testsupport::CapturedLog log;
        EXPECT_FALSE(KRUCustomFormatNumberTokenDelegate::numberFormatForTokens(tokenArray(c.tokens).get(), QString()));
        ASSERT_FALSE(log.messages().isEmpty());
        EXPECT_TRUE(log.messages().last().contains(QString::fromLatin1(c.warning))) << log.messages().last().toStdString();
    }
    Ref<KRUNumberFormat> empty = KRUCustomFormatNumberTokenDelegate::numberFormatForTokens(Array::make().get(), QString());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->formatString(), QString(QLatin1String("")));
}
