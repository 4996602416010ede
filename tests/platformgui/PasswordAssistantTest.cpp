#include "PasswordAssistant.h"

#include "SecureTextField.h"
#include "SecureTextFieldCell.h"
#include "Window.h"

#include "Accessibility.h"
#include "NotificationCenter.h"
#include "String.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(PasswordAssistantTest, SuggestionsAreRandomAndUnambiguous)
{
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString password = PasswordAssistant::generatePassword(16);
        ASSERT_EQ(password.size(), 16);
        for (QChar c : password) {
            EXPECT_TRUE(c.isLetterOrNumber()) << password.toStdString();
            EXPECT_FALSE(QStringLiteral("0O1lI").contains(c)) << password.toStdString();
        }
        seen.insert(password);
    }
    EXPECT_EQ(seen.size(), 20);
    EXPECT_TRUE(PasswordAssistant::generatePassword(0).isEmpty());
}

TEST(PasswordAssistantTest, QualityGrowsWithLengthAndKindsOfCharacters)
{
    struct Case {
        const char* password;
        int atLeast;
        int atMost;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"aaaaaaaaaaaa", 0, 10},   // one distinct character counts once
        {"abcdef", 30, 40},        // 6 × log2(26) ≈ 28 bits
        {"abcDEF12", 55, 65},      // 8 × log2(62) ≈ 48 bits
        {"Xk7#pQ2!mZ9@wR4$", 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        const int quality = PasswordAssistant::qualityOfPassword(QString::fromLatin1(c.password));
        EXPECT_GE(quality, c.atLeast);
        EXPECT_LE(quality, c.atMost);
    }
}

TEST(PasswordAssistantTest, UseFillsBothFieldsAndDetachForgets)
{
    Ref<Window> sheet = Window::create(Rect::makeXYWH(0, 0, 300, 200), WindowStyle::Titled);
    Ref<SecureTextField> newField = SecureTextField::create(Rect::makeXYWH(0, 0, 100, 22));
    Ref<SecureTextField> verify = SecureTextField::create(Rect::makeXYWH(0, 30, 100, 22));
    int changes = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(ControlNotification::TextDidChange,
        verify.get(), [&](Notification&) { ++changes; });
    Ref<PasswordAssistant> assistant = PasswordAssistant::create();
    assistant->attachToWindow(sheet.get(), newField.get(), verify.get(), nullptr);
    assistant->useSuggestion();
    EXPECT_TRUE(newField->stringValue().isEmpty()); // nothing suggested yet
    assistant->suggest();
    assistant->useSuggestion();
    EXPECT_EQ(newField->stringValue(), assistant->suggestion());
    EXPECT_EQ(verify->stringValue(), assistant->suggestion());
    EXPECT_EQ(changes, 1);
    // The meter follows the new field: a suggestion there rates strong (repeats may cost a little).
    EXPECT_GE(assistant->quality(), 75);
    assistant->detach();
    EXPECT_FALSE(assistant->isAttached());
    EXPECT_TRUE(assistant->suggestion().isEmpty());
    EXPECT_EQ(assistant->quality(), 0);
}

TEST(SecureTextFieldCellTest, ShowsBulletsAndTellsNothing)
{
    Ref<SecureTextFieldCell> cell = SecureTextFieldCell::create();
    cell->setPlaceholderString(QStringLiteral("Required"));
    EXPECT_EQ(cell->displayedString(), QStringLiteral("Required"));
    cell->setStringValue(QString::fromUtf8("p\xC3\xA4ss\xF0\x9F\x94\x91"));
    EXPECT_EQ(cell->stringValue(), QString::fromUtf8("p\xC3\xA4ss\xF0\x9F\x94\x91"));
    EXPECT_EQ(cell->displayedString(), QString(5, QChar(0x2022)));
    Ref<String> value = objectCast<String>(cell->accessibilityAttributeValue(AccessibilityAttribute::Value));
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->string().isEmpty());
    // A copy stays secure.
    EXPECT_TRUE(objectCast<SecureTextFieldCell>(cell->copy()));
}
