#include "TextField.h"

#include "ComboBox.h"
#include "ControlTestSupport.h"

#include "Notification.h"
#include "NotificationCenter.h"
#include "String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TextFieldTestTarget : public Responder {
    TV_OBJECT(TextFieldTestTarget)
public:
    std::vector<QString> values;
    void entered(Object* sender) { values.push_back(objectCast<Control>(sender)->stringValue()); }

protected:
    ~TextFieldTestTarget() override = default;
};
TV_DEFINE_CLASS(TextFieldTestTarget, Responder)

[[maybe_unused]] const bool textFieldTestActions = [] {
    Responder::addActionMethod<TextFieldTestTarget>("entered:", &TextFieldTestTarget::entered);
    return true;
}();

Ref<Event> textFieldTestKey(Window* window, const QString& characters, unsigned short keyCode = 0)
{
    return Event::makeKeyEvent(EventType::KeyDown, Point(), 0, Event::currentTimestamp(), window->windowNumber(), characters,
                               characters, false, keyCode);
}

class TextFieldTest : public ControlTestWindowFixture {
protected:
    void SetUp() override
    {
        ControlTestWindowFixture::SetUp();
        target = makeRef<TextFieldTestTarget>();
    }
    void type(const std::vector<Ref<Event>>& keys)
    {
        for (const Ref<Event>& key : keys)
            Application::shared()->postEvent(key.get(), false);
        Application::shared()->dispatchQueuedEvents();
    }
    Ref<TextFieldTestTarget> target;
};

} // namespace

TEST_F(TextFieldTest, TypingEditsTheTextAndReturnSendsTheAction)
{
    Ref<TextField> field = TextField::create(Rect::makeXYWH(10, 10, 100, 22));
    field->setTarget(target.get());
    field->setAction(Selector("entered:"));
    window->contentView()->addSubview(field.get());
    std::vector<std::string> notices;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    NotificationToken tokens[] = {
        center.addObserver(ControlNotification::TextDidBeginEditing, field.get(), [&](Notification&) { notices.push_back("begin"); }),
        center.addObserver(ControlNotification::TextDidChange, field.get(), [&](Notification&) { notices.push_back("change"); }),
        center.addObserver(ControlNotification::TextDidEndEditing, field.get(), [&](Notification&) { notices.push_back("end"); }),
    };
    // A click gives it the keyboard.
    controlTestTrack(window.get(), Point::make(20, 20), {});
    ASSERT_EQ(window->firstResponder(), field.get());
    type({textFieldTestKey(window.get(), QStringLiteral("a")), textFieldTestKey(window.get(), QStringLiteral("b")),
          textFieldTestKey(window.get(), QString(QChar(0x7F)), 51), textFieldTestKey(window.get(), QStringLiteral("c")),
          textFieldTestKey(window.get(), QStringLiteral("\r"), 36)});
    EXPECT_EQ(field->stringValue(), QString("ac"));
    EXPECT_EQ(target->values, (std::vector<QString>{QStringLiteral("ac")}));
    EXPECT_EQ(notices, (std::vector<std::string>{"begin", "change", "change", "change", "change", "end"}));
    // A field that is not editable takes no text.
    field->setEditable(false);
    field->setSelectable(false);
    type({textFieldTestKey(window.get(), QStringLiteral("z"))});
    EXPECT_EQ(field->stringValue(), QString("ac"));
}

TEST_F(TextFieldTest, AComboBoxSelectsAndCompletesItsItems)
{
    Ref<ComboBox> box = ComboBox::create(Rect::makeXYWH(10, 10, 120, 24));
    for (const char* item : {"Apple", "Banana", "Cherry"})
        box->addItemWithObjectValue(String::make(QString::fromLatin1(item)).get());
    box->setTarget(target.get());
    box->setAction(Selector("entered:"));
    window->contentView()->addSubview(box.get());
    int selectionNotices = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(ComboBoxNotification::SelectionDidChange, box.get(),
                                                                              [&](Notification&) { ++selectionNotices; });
    EXPECT_EQ(box->indexOfSelectedItem(), -1);
    box->selectItemAtIndex(1);
    EXPECT_EQ(box->stringValue(), QString("Banana"));
    EXPECT_EQ(selectionNotices, 1);
    box->selectItemAtIndex(1);
    EXPECT_EQ(selectionNotices, 1);
    // Down and up arrows move through the list and stop at its ends.
    ASSERT_TRUE(window->makeFirstResponder(box.get()));
    const QString down(QChar(0xF701));
    const QString up(QChar(0xF700));
    type({textFieldTestKey(window.get(), down, 125), textFieldTestKey(window.get(), down, 125)});
    EXPECT_EQ(box->indexOfSelectedItem(), 2);
    EXPECT_EQ(target->values, (std::vector<QString>{QStringLiteral("Cherry")}));
    type({textFieldTestKey(window.get(), up, 126)});
    EXPECT_EQ(box->stringValue(), QString("Banana"));
    // Typed text ends the selection and, when the box completes, runs on to the first match.
    box->setStringValue(QString());
    EXPECT_EQ(box->indexOfSelectedItem(), -1);
    box->setCompletes(true);
    type({textFieldTestKey(window.get(), QStringLiteral("c"))});
    EXPECT_EQ(box->stringValue(), QString("cherry"));
    // Removing items keeps the selection on its item.
    box->selectItemAtIndex(2);
    box->removeItemAtIndex(0);
    EXPECT_EQ(box->indexOfSelectedItem(), 1);
    box->removeAllItems();
    EXPECT_EQ(box->objectValueOfSelectedItem(), nullptr);
}
