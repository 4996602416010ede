#include "KRUCustomFormatDateTokenDelegate.h"

#include "Menu.h"
#include "MenuItem.h"
#include "TokenField.h"
#include "TokenFieldEditor.h"

#include "Dictionary.h"
#include "Locale.h"
#include "MutableString.h"
#include "Pasteboard.h"

#include <gtest/gtest.h>

namespace {

QStringList dateTokenTexts(const Array* tokens)
{
    QStringList texts;
    if (tokens) {
        for (const Ref<Object>& token : *tokens)
            texts.append(objectCast<String>(token.get())->string());
    }
    return texts;
}

class DateTokenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Locale::setCurrent(Locale::make(QStringLiteral("en_US")));
        delegate = KRUCustomFormatDateTokenDelegate::create(nullptr);
        delegate->setLocale(Locale::make(QStringLiteral("en_US")).get());
        field = TokenField::create(Rect::makeXYWH(0, 0, 300, 22));
        field->setEditable(true);
    }
    Ref<KRUCustomFormatDateTokenDelegate> delegate;
    Ref<TokenField> field;
};

} // namespace

TEST_F(DateTokenTest, SplitsPatternsAndJoinsThemBack)
{
    struct Case {
        QString pattern;
        QStringList tokens;
    };
    const Case cases[] = {
        {QStringLiteral("yyyyddHH"), {QStringLiteral("yyyy"), QStringLiteral("dd"), QStringLiteral("HH")}},
        {QStringLiteral("d LLLL yyyy"),
         {QStringLiteral("d"), QStringLiteral(" "), QStringLiteral("LLLL"), QStringLiteral(" "), QStringLiteral("yyyy")}},
        {QStringLiteral("h 'o''clock' a"), {QStringLiteral("h"), QStringLiteral(" 'o''clock' "), QStringLiteral("a")}},
        {QStringLiteral("EEEE, d. LLLL yyyy"),
         {QStringLiteral("EEEE"), QStringLiteral(", "), QStringLiteral("d"), QStringLiteral(". "), QStringLiteral("LLLL"),
          QStringLiteral(" "), QStringLiteral("yyyy")}},
        {QStringLiteral("HH''"), {QStringLiteral("HH"), QStringLiteral("''")}},
        {QStringLiteral("'at' "), {QStringLiteral("'at' ")}},
        {QStringLiteral("--"), {QStringLiteral("--")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        Ref<Array> tokens = delegate->representedObjectsForPattern(c.pattern);
        EXPECT_EQ(dateTokenTexts(tokens.get()), c.tokens);
        EXPECT_EQ(KRUCustomFormatDateTokenDelegate::patternForRepresentedObjects(tokens.get()), c.pattern);
    }
    EXPECT_FALSE(delegate->representedObjectsForPattern(QString()));
}

TEST_F(DateTokenTest, TypedTextIsQuotedWhenItCouldBeAField)
{
    struct Case {
        QString typed;
        QString stored;
    };
    const Case cases[] = {
        {QStringLiteral("at"), QStringLiteral("'at'")},
        {QStringLiteral("o'clock"), QStringLiteral("'o''clock'")},
        {QStringLiteral("-"), QStringLiteral("-")},
        {QStringLiteral("'"), QStringLiteral("''")},
        {QString(), QString(QLatin1String(""))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Ref<Object> token = delegate->tokenFieldRepresentedObjectForEditingString(field.get(), c.typed);
        EXPECT_EQ(objectCast<String>(token.get())->string(), c.stored);
    }
    // Typed between two tokens, "at" is stored quoted and shows unquoted.
    delegate->prepareTokenField(field.get(), QStringLiteral("HHmm"));
    TokenFieldEditor* editor = field->beginEditing();
    editor->setSelectedRange(Range::make(1, 0));
    editor->insertText(QStringLiteral("at"));
    EXPECT_EQ(delegate->stringValueForTokenField(field.get()), QStringLiteral("HH'at'mm"));
    EXPECT_EQ(field->stringValue(), QStringLiteral("19at08"));
}

TEST_F(DateTokenTest, SampleMomentShowsEachField)
{
    struct Case {
        const char* pattern;
        const char* shown;
    };
    const Case cases[] = {
        {"EEEE", "Monday"}, {"MMMM", "January"}, {"d", "5"}, {"H", "19"}, {"mm", "08"}, {"ss", "09"}, {"yyyy", "2009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(delegate->displayValueForPattern(QString::fromLatin1(c.pattern)), QString::fromLatin1(c.shown));
    }
}

TEST_F(DateTokenTest, MenusOfFieldTokens)
{
    delegate->prepareTokenField(field.get(), QStringLiteral("LLLL W h"));
    Ref<Array> tokens = field->tokens();
    Object* month = tokens->objectAtIndex(0).get();
    EXPECT_EQ(delegate->tokenFieldStyleForRepresentedObject(field.get(), month), TokenStyle::Default);
    EXPECT_EQ(delegate->tokenFieldStyleForRepresentedObject(field.get(), tokens->objectAtIndex(1).get()), TokenStyle::PlainText);
    EXPECT_TRUE(delegate->tokenFieldEditingStringForRepresentedObject(field.get(), month).isNull());
    for (const char* letter : {"W", "F", "a", "G"}) {
        Ref<MutableString> token = MutableString::make(QString::fromLatin1(letter));
        EXPECT_FALSE(delegate->tokenFieldHasMenuForRepresentedObject(field.get(), token.get())) << letter;
    }
    ASSERT_TRUE(delegate->tokenFieldHasMenuForRepresentedObject(field.get(), month));
    Ref<Menu> menu = delegate->tokenFieldMenuForRepresentedObject(field.get(), month);
    ASSERT_EQ(menu->numberOfItems(), 4u);
    QStringList patterns;
    for (const Ref<MenuItem>& item : menu->itemArray())
        patterns.append(objectCast<String>(objectCast<Array>(item->representedObject())->objectAtIndex(2).get())->string());
    EXPECT_EQ(patterns, (QStringList{QStringLiteral("M"), QStringLiteral("MM"), QStringLiteral("MMM"), QStringLiteral("MMMM")}));
    EXPECT_EQ(menu->itemAtIndex(3)->title(), QStringLiteral("January"));

    // Choosing an item replaces the token's pattern in place.
    delegate->didTokenPopupChange(menu->itemAtIndex(1));
    EXPECT_EQ(delegate->stringValueForTokenField(field.get()), QStringLiteral("MM W h"));

    Ref<Menu> hours = delegate->tokenFieldMenuForRepresentedObject(field.get(), tokens->objectAtIndex(4).get());
    ASSERT_EQ(hours->numberOfItems(), 8u);
    EXPECT_EQ(hours->itemAtIndex(3)->title(), delegate->localizedStrings()->objectForKey(QStringLiteral("HH"))->description());
    EXPECT_NE(hours->itemAtIndex(3)->title(), QStringLiteral("HH")) << "the hour titles come from the strings file";
}

TEST_F(DateTokenTest, PasteboardCarriesThePattern)
{
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    Ref<Array> tokens = delegate->representedObjectsForPattern(QStringLiteral("d 'of' MMMM"));
    ASSERT_TRUE(delegate->tokenFieldWriteRepresentedObjectsToPasteboard(field.get(), tokens.get(), pasteboard.get()));
    EXPECT_EQ(pasteboard->stringForType(PasteboardType::String), QStringLiteral("d 'of' MMMM"));
    EXPECT_EQ(dateTokenTexts(delegate->tokenFieldReadFromPasteboard(field.get(), pasteboard.get()).get()), dateTokenTexts(tokens.get()));
}
