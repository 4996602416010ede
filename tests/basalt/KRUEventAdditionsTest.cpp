#include "KRUEventAdditions.h"

#include "Application.h"
#include "Event.h"
#include "Exception.h"
#include "KeyboardLayout.h"
#include "Window.h"

#include <gtest/gtest.h>

namespace {

// XKB key codes of a PC keyboard: the evdev code plus 8.
constexpr unsigned short eventTestKeyEqual = 21;
constexpr unsigned short eventTestKeyMinus = 20;
constexpr unsigned short eventTestKeyA = 38;

class KRUEventAdditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto layout = KeyboardLayout::fromNames(QStringLiteral("us"));
        ASSERT_TRUE(layout);
        KeyboardLayout::setCurrentForTesting(std::move(layout));
    }
    void TearDown() override { KeyboardLayout::setCurrentForTesting(nullptr); }

    static Ref<Event> key(unsigned flags, const QString& ignoringModifiers, unsigned short keyCode)
    {
        return Event::makeKeyEvent(EventType::KeyDown, Point::zero(), flags, 3.5, 0, ignoringModifiers,
            ignoringModifiers, false, keyCode);
    }
};

} // namespace

TEST_F(KRUEventAdditionsTest, CommandEqualIsTheZoomInKeyOnlyWithCommandAlone)
{
    using namespace ModifierFlag;
    struct Case {
        unsigned flags;
        const char* characters;
        unsigned short keyCode;
        bool expected;
    };
    const Case cases[] = {
        { Command, "=", eventTestKeyEqual, true },
        { Command | AlphaShift, "=", eventTestKeyEqual, true },
        { Command | Option, "=", eventTestKeyEqual, false },
        { Command | Shift, "=", eventTestKeyEqual, false },
        { 0, "=", eventTestKeyEqual, false },
        { Command, "+", eventTestKeyEqual, false },
        // An "=" whose key gives "A" with Shift is no zoom key.
        { Command, "=", eventTestKeyA, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.characters << " " << c.keyCode);
        EXPECT_EQ(isCommandEqualBelowPlusKeyDown(*key(c.flags, QString::fromLatin1(c.characters), c.keyCode)), c.expected);
    }
}

TEST_F(KRUEventAdditionsTest, CommandUnderscoreIsTheZoomOutKeyWithCommandAndShift)
{
    using namespace ModifierFlag;
    EXPECT_TRUE(isCommandUnderscoreAboveMinusKeyDown(*key(Command | Shift, QStringLiteral("_"), eventTestKeyMinus)));
    EXPECT_TRUE(isCommandUnderscoreAboveMinusKeyDown(*key(Command | Shift | AlphaShift, QStringLiteral("_"), eventTestKeyMinus)));
    EXPECT_FALSE(isCommandUnderscoreAboveMinusKeyDown(*key(Command, QStringLiteral("_"), eventTestKeyMinus)));
    EXPECT_FALSE(isCommandUnderscoreAboveMinusKeyDown(*key(Command | Shift, QStringLiteral("_"), eventTestKeyA)));
}

TEST_F(KRUEventAdditionsTest, TranslatesTheKeyWithTheGivenModifiers)
{
    const Ref<Event> equal = key(ModifierFlag::Command, QStringLiteral("="), eventTestKeyEqual);
    EXPECT_EQ(characterCodeWithCarbonModifiers(*equal, 0), u'=');
    EXPECT_EQ(characterCodeWithCarbonModifiers(*equal, KeyModifier::Shift), u'+');
    const Ref<Event> a = key(0, QStringLiteral("a"), eventTestKeyA);
    EXPECT_EQ(characterCodeWithCarbonModifiers(*a, KeyModifier::AlphaLock), u'A');
    EXPECT_EQ(characterCodeWithCarbonModifiers(*a, 0), u'a');
    // No key, no character.
    const Ref<Event> mouse = Event::makeMouseEvent(EventType::LeftMouseDown, Point::zero(), 0, 1, 0, 1, 1);
    EXPECT_EQ(characterCodeWithCarbonModifiers(*mouse, 0), 0);
    KeyboardLayout::setCurrentForTesting(KeyboardLayout::fromNames(QStringLiteral("de")));
    // On a German keyboard the key right of "ß" is a dead accent: no character by itself.
    EXPECT_EQ(characterCodeWithCarbonModifiers(*equal, 0), 0);
}

TEST_F(KRUEventAdditionsTest, CopiesChangeOnlyCharactersOrLocation)
{
    const Ref<Event> original = Event::makeKeyEvent(EventType::KeyDown, Point { 4, 5 }, ModifierFlag::Command, 7.25, 3,
        QStringLiteral("="), QStringLiteral("="), true, eventTestKeyEqual);
    const Ref<Event> changed = eventByChangingKeyEvent(*original, QStringLiteral("+"));
    EXPECT_EQ(changed->characters(), QStringLiteral("+"));
    EXPECT_EQ(changed->charactersIgnoringModifiers(), QStringLiteral("+"));
    EXPECT_EQ(changed->type(), EventType::KeyDown);
    EXPECT_EQ(changed->locationInWindow(), (Point { 4, 5 }));
    EXPECT_EQ(changed->modifierFlags(), ModifierFlag::Command);
    EXPECT_EQ(changed->timestamp(), 7.25);
    EXPECT_EQ(changed->windowNumber(), 3);
    EXPECT_TRUE(changed->isARepeat());
    EXPECT_EQ(changed->keyCode(), eventTestKeyEqual);

    const Ref<Event> mouse = Event::makeMouseEvent(EventType::LeftMouseDragged, Point { 1, 2 }, ModifierFlag::Shift, 9.5,
        3, 17, 2, 0.75f);
    const Ref<Event> moved = eventByRepositioningMouseEvent(*mouse, Point { 30, 40 });
    EXPECT_EQ(moved->locationInWindow(), (Point { 30, 40 }));
    EXPECT_EQ(moved->type(), EventType::LeftMouseDragged);
    EXPECT_EQ(moved->modifierFlags(), ModifierFlag::Shift);
    EXPECT_EQ(moved->timestamp(), 9.5);
    EXPECT_EQ(moved->windowNumber(), 3);
    EXPECT_EQ(moved->eventNumber(), 17);
    EXPECT_EQ(moved->clickCount(), 2);
    EXPECT_EQ(moved->pressure(), 0.75f);
}

TEST_F(KRUEventAdditionsTest, LocationInWindowTakesTheEventsOwnOnlyForItsMouseEvents)
{
    const Ref<Window> window = Window::create(Rect { 0, 0, 200, 100 }, 0);
    const Ref<Window> other = Window::create(Rect { 300, 0, 200, 100 }, 0);
    Application::shared()->setMouseLocation(Point { 77, 66 });
    const Point now = window->mouseLocationOutsideOfEventStream();
    const Point inside { 12, 34 };
    ASSERT_NE(now, inside);

    const Ref<Event> mouse = Event::makeMouseEvent(EventType::LeftMouseDown, inside, 0, 1, window->windowNumber(), 1, 1);
    EXPECT_EQ(locationInWindow(*mouse, window.get()), inside);
    EXPECT_EQ(locationInWindow(*mouse, other.get()), other->mouseLocationOutsideOfEventStream());

    const Ref<Event> keyUp = Event::makeKeyEvent(EventType::KeyUp, inside, 0, 1, window->windowNumber(),
        QStringLiteral("a"), QStringLiteral("a"), false, eventTestKeyA);
    EXPECT_EQ(locationInWindow(*keyUp, window.get()), now);
    const Ref<Event> flags = Event::makeKeyEvent(EventType::FlagsChanged, inside, ModifierFlag::Shift, 1,
        window->windowNumber(), QString(), QString(), false, 50);
    EXPECT_EQ(locationInWindow(*flags, window.get()), now);

    try {
        locationInWindow(*mouse, nullptr);
        ADD_FAILURE() << "a null window is reported";
    } catch (const Exception& exception) {
        EXPECT_TRUE(exception.reason().contains(QStringLiteral("inWindow is nil")));
        EXPECT_TRUE(exception.reason().contains(QStringLiteral("src/basalt/NSEventAdditions")));
    }
}
