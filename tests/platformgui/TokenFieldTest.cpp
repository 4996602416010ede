#include "TokenField.h"

#include "DraggingInfo.h"
#include "TokenFieldEditor.h"

#include "MutableArray.h"
#include "Pasteboard.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

/// A delegate that shows tokens upper-cased, refuses a token "no", takes "moveUp:" itself and
/// counts the changes it hears.
class TokenFieldTestDelegate : public Object, public TokenFieldDelegate {
    TV_OBJECT(TokenFieldTestDelegate)
public:
    int changes = 0;
    int commands = 0;

    QString tokenFieldDisplayStringForRepresentedObject(TokenField*, Object* object) override
    {
        return object->description().toUpper();
    }
    Ref<Array> tokenFieldShouldAddObjectsAtIndex(TokenField*, Array* tokens, std::size_t) override
    {
        for (const Ref<Object>& token : *tokens) {
            if (token->description() == QLatin1String("no"))
                return Array::make();
        }
        return Ref<Array>::retain(tokens);
    }
    bool controlTextViewDoCommandBySelector(Control*, TokenFieldEditor*, Selector command) override
    {
        if (command != Selector("moveUp:"))
            return false;
        ++commands;
        return true;
    }
    void controlTextDidChange(Notification*) override { ++changes; }

protected:
    ~TokenFieldTestDelegate() override = default;
};
TV_DEFINE_CLASS(TokenFieldTestDelegate, Object)

QStringList tokenFieldTestTexts(const TokenField& field)
{
    QStringList texts;
    for (const Ref<Object>& token : *field.tokens())
        texts.append(token->description());
    return texts;
}

} // namespace

TEST(TokenFieldTest, ValueChangesFromCodeAreReported)
{
    Ref<TokenField> field = TokenField::create(Rect::makeXYWH(0, 0, 200, 22));
    Ref<TokenFieldTestDelegate> delegate = makeRef<TokenFieldTestDelegate>();
    field->setDelegate(delegate.get());
    Ref<Array> tokens = Array::make({String::make(QStringLiteral("a")), String::make(QStringLiteral("b"))});
    field->setObjectValue(tokens.get());
    EXPECT_EQ(delegate->changes, 1);
    EXPECT_EQ(field->tokens()->objectAtIndex(0).get(), tokens->objectAtIndex(0).get()) << "the objects themselves are kept";
    EXPECT_EQ(field->stringValue(), QStringLiteral("AB"));
    field->setObjectValue(String::make(QStringLiteral("x")).get());
    EXPECT_TRUE(field->tokens()->isEmpty()) << "anything but an array clears the field";
    EXPECT_EQ(delegate->changes, 2);
}

TEST(TokenFieldTest, EditorShowsTokensAsAttachmentsAndTypesBetweenThem)
{
    Ref<TokenField> field = TokenField::create(Rect::makeXYWH(0, 0, 200, 22));
    field->setEditable(true);
    field->setObjectValue(Array::make({String::make(QStringLiteral("a")), String::make(QStringLiteral("b"))}).get());
    TokenFieldEditor* editor = field->beginEditing();
    const QString attachment = QString(QChar(TokenFieldEditor::AttachmentCharacter));
    EXPECT_EQ(editor->string(), attachment + attachment);
    EXPECT_EQ(editor->selectedRange(), Range::make(2, 0));

    // With the standard tokenizing set a comma ends a token.
    editor->setSelectedRange(Range::make(1, 0));
    editor->insertText(QStringLiteral("x,y"));
    EXPECT_EQ(tokenFieldTestTexts(*field), (QStringList{QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("b")}));

    // No tokenizing characters: the typed run stays one token.
    field->setObjectValue(Array::make({String::make(QStringLiteral("a"))}).get());
    field->setTokenizingCharacterSet(CharacterSet());
    field->setTokenStyle(TokenStyle::PlainText);
    editor->setSelectedRange(Range::make(1, 0));
    editor->insertText(QStringLiteral("b,c"));
    EXPECT_EQ(tokenFieldTestTexts(*field), (QStringList{QStringLiteral("ab,c")}));
    editor->deleteBackward(nullptr);
    EXPECT_EQ(tokenFieldTestTexts(*field), (QStringList{QStringLiteral("ab,")}));
}

TEST(TokenFieldTest, DeletingAnAttachmentRemovesItsToken)
{
    Ref<TokenField> field = TokenField::create(Rect::makeXYWH(0, 0, 200, 22));
    field->setEditable(true);
    field->setObjectValue(Array::make({String::make(QStringLiteral("a")), String::make(QStringLiteral("b"))}).get());
    TokenFieldEditor* editor = field->beginEditing();
    editor->setSelectedRange(Range::make(1, 0));
    editor->deleteBackward(nullptr);
    EXPECT_EQ(tokenFieldTestTexts(*field), QStringList{QStringLiteral("b")});
    EXPECT_EQ(editor->selectedRange(), Range::make(0, 0));
}

TEST(TokenFieldTest, PastesAndDropsGoThroughTheDelegate)
{
    Ref<TokenField> field = TokenField::create(Rect::makeXYWH(0, 0, 200, 22));
    field->setEditable(true);
    Ref<TokenFieldTestDelegate> delegate = makeRef<TokenFieldTestDelegate>();
    field->setDelegate(delegate.get());
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    pasteboard->declareTypes({PasteboardType::String}, nullptr);
    pasteboard->setString(QStringLiteral("no"), PasteboardType::String);
    EXPECT_FALSE(field->pasteFromPasteboard(pasteboard.get()));
    EXPECT_TRUE(field->tokens()->isEmpty());
    pasteboard->setString(QStringLiteral("yes"), PasteboardType::String);
    EXPECT_TRUE(field->pasteFromPasteboard(pasteboard.get()));
    EXPECT_EQ(tokenFieldTestTexts(*field), QStringList{QStringLiteral("yes")});

    DraggingInfo drag;
    drag.pasteboard = pasteboard;
    drag.sourceOperationMask = DragOperation::Copy;
    EXPECT_EQ(field->tokenFieldCell()->draggingEntered(drag), DragOperation::Copy);
    field->setEditable(false);
    EXPECT_EQ(field->tokenFieldCell()->draggingEntered(drag), DragOperation::None);
}

TEST(TokenFieldTest, CommandsGoToTheDelegateFirst)
{
    Ref<TokenField> field = TokenField::create(Rect::makeXYWH(0, 0, 200, 22));
    field->setEditable(true);
    Ref<TokenFieldTestDelegate> delegate = makeRef<TokenFieldTestDelegate>();
    field->setDelegate(delegate.get());
    field->setObjectValue(Array::make({String::make(QStringLiteral("a")), String::make(QStringLiteral("b"))}).get());
    TokenFieldEditor* editor = field->beginEditing();
    editor->doCommandBySelector(Selector("moveUp:"));
    EXPECT_EQ(delegate->commands, 1);
    editor->doCommandBySelector(Selector("moveLeft:"));
    EXPECT_EQ(editor->selectedRange(), Range::make(1, 0));
    editor->doCommandBySelector(Selector("moveLeftAndModifySelection:"));
    EXPECT_EQ(editor->selectedRange(), Range::make(0, 1));
    EXPECT_EQ(editor->tokenIndexForCharacterIndex(1), 1u);
}
