#include "Responder.h"

#include "Event.h"

#include "ScopedBeepCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A responder that answers the arrow commands and records what reached it.
class ResponderTestMover : public Responder {
    TV_OBJECT(ResponderTestMover)
public:
    std::vector<std::string> log;
    Object* lastSender = nullptr;

    void moveLeft(Object* sender)
    {
        log.push_back("moveLeft:");
        lastSender = sender;
    }
    void moveRight(Object* sender) { log.push_back("moveRight:"); }
    void moveWordLeft(Object* sender) { log.push_back("moveWordLeft:"); }
    void insertNewline(Object* sender) { log.push_back("insertNewline:"); }
    void insertText(const QString& text) override { log.push_back("insertText:" + text.toStdString()); }
    void keyDown(Event* event) override { interpretKeyEvents({Ref<Event>::retain(event)}); }

protected:
    ~ResponderTestMover() override = default;
};

TV_DEFINE_CLASS(ResponderTestMover, Responder)

[[maybe_unused]] const bool responderTestMoverActions = [] {
    Responder::addActionMethod<ResponderTestMover>("moveLeft:", &ResponderTestMover::moveLeft);
    Responder::addActionMethod<ResponderTestMover>("moveRight:", &ResponderTestMover::moveRight);
    Responder::addActionMethod<ResponderTestMover>("moveWordLeft:", &ResponderTestMover::moveWordLeft);
    Responder::addActionMethod<ResponderTestMover>("insertNewline:", &ResponderTestMover::insertNewline);
    return true;
}();

class ResponderTestPlain : public Responder {
    TV_OBJECT(ResponderTestPlain)
public:
    int mouseDowns = 0;
    void mouseDown(Event* event) override { ++mouseDowns; }

protected:
    ~ResponderTestPlain() override = default;
};

TV_DEFINE_CLASS(ResponderTestPlain, Responder)

Ref<Event> responderTestKey(const QString& characters, unsigned flags = 0)
{
    return Event::makeKeyEvent(EventType::KeyDown, Point::zero(), flags, 0, 0, characters, characters, false, 0);
}

} // namespace

TEST(ResponderTest, TryToPerformWalksTheChainToTheFirstThatAnswers)
{
    Ref<ResponderTestPlain> first = makeRef<ResponderTestPlain>();
    Ref<ResponderTestMover> second = makeRef<ResponderTestMover>();
    first->setNextResponder(second.get());
    EXPECT_TRUE(first->tryToPerform(Selector("moveLeft:"), first.get()));
    EXPECT_EQ(second->log, std::vector<std::string>{"moveLeft:"});
    EXPECT_EQ(second->lastSender, first.get());
    EXPECT_FALSE(first->tryToPerform(Selector("moveUp:"), nullptr));

    // The link is not retained: it goes when the next responder goes.
    Ref<ResponderTestPlain> lone = makeRef<ResponderTestPlain>();
    {
        Ref<ResponderTestMover> shortLived = makeRef<ResponderTestMover>();
        lone->setNextResponder(shortLived.get());
    }
    EXPECT_EQ(lone->nextResponder(), nullptr);
    EXPECT_FALSE(lone->tryToPerform(Selector("moveLeft:"), nullptr));
}

TEST(ResponderTest, EventsGoOnAlongTheChainAndAKeyAtTheEndBeeps)
{
    ScopedBeepCounter beeps;
    // The mover does not handle mouse-downs, so they reach the plain responder after it.
    Ref<ResponderTestMover> mover = makeRef<ResponderTestMover>();
    Ref<ResponderTestPlain> last = makeRef<ResponderTestPlain>();
    mover->setNextResponder(last.get());
    mover->mouseDown(nullptr);
    EXPECT_EQ(last->mouseDowns, 1);

    last->keyDown(responderTestKey(QStringLiteral("x")).get());
    EXPECT_EQ(beeps.count, 1);
    last->mouseUp(nullptr); // dropped quietly
    EXPECT_EQ(beeps.count, 1);
}

TEST(ResponderTest, KeyBindingsTurnKeysIntoCommandsOrText)
{
    ScopedBeepCounter beeps;
    struct Case {
        const char* name;
        QString characters;
        unsigned flags;
        std::vector<std::string> expected;
        int beeps;
    };
    const Case cases[] = {
        {"left arrow", QString(QChar(FunctionKey::LeftArrow)), ModifierFlag::NumericPad | ModifierFlag::Function,
            {"moveLeft:"}, 0},
        {"option left arrow", QString(QChar(FunctionKey::LeftArrow)), ModifierFlag::Option, {"moveWordLeft:"}, 0},
        {"return", QStringLiteral("\r"), 0, {"insertNewline:"}, 0},
        {"enter", QString(QChar(3)), 0, {"insertNewline:"}, 0},
        {"a letter inserts text", QStringLiteral("q"), 0, {"insertText:q"}, 0},
        {"command letter is no text", QStringLiteral("q"), ModifierFlag::Command, {}, 1},
        {"an unanswered command beeps", QString(QChar(FunctionKey::UpArrow)), 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beeps.count = 0;
        Ref<ResponderTestMover> mover = makeRef<ResponderTestMover>();
        mover->keyDown(responderTestKey(c.characters, c.flags).get());
        EXPECT_EQ(mover->log, c.expected);
        EXPECT_EQ(beeps.count, c.beeps);
    }
    EXPECT_EQ(Responder::commandsForKeyEvent(*responderTestKey(QString(QChar(FunctionKey::DownArrow)))),
        QStringList{QStringLiteral("moveDown:")});
    EXPECT_EQ(Responder::keyBindingKey(QStringLiteral("x"), ModifierFlag::Shift | ModifierFlag::Control), QStringLiteral("^$x"));
}

TEST(ResponderTest, DoCommandBySelectorGoesAlongTheChain)
{
    ScopedBeepCounter beeps;
    Ref<ResponderTestPlain> first = makeRef<ResponderTestPlain>();
    Ref<ResponderTestMover> mover = makeRef<ResponderTestMover>();
    first->setNextResponder(mover.get());
    first->doCommandBySelector(Selector("moveRight:"));
    EXPECT_EQ(mover->log, std::vector<std::string>{"moveRight:"});
    EXPECT_EQ(beeps.count, 0);
    first->doCommandBySelector(Selector("noSuchCommand:"));
    EXPECT_EQ(beeps.count, 1);
}
