#pragma once

#include "TextField.h"
#include "TokenFieldCell.h"

#include "Array.h"
#include "WeakRef.h"

#include <QString>

#include <cstddef>

class Control;
class Menu;
class Notification;
class Pasteboard;
class TokenField;
class TokenFieldEditor;

/// What a token field's delegate answers. A delegate is any object; the field finds this side of
/// it with a cast. Every operation has the behaviour of a field without a delegate as its default,
/// so a delegate overrides only what it changes.
class TokenFieldDelegate {
public:
    virtual ~TokenFieldDelegate() = default;
    /// The text a token shows; the object's description by default.
    virtual QString tokenFieldDisplayStringForRepresentedObject(TokenField* tokenField, Object* representedObject);
    /// The text a token is edited as, or a null string when it cannot be edited as text; the
    /// display text by default.
    virtual QString tokenFieldEditingStringForRepresentedObject(TokenField* tokenField, Object* representedObject);
    /// The object typed text stands for; a string of the text by default.
    virtual Ref<Object> tokenFieldRepresentedObjectForEditingString(TokenField* tokenField, const QString& text);
    /// How a token is drawn; the field's token style by default.
    virtual TokenStyle tokenFieldStyleForRepresentedObject(TokenField* tokenField, Object* representedObject);
    virtual bool tokenFieldHasMenuForRepresentedObject(TokenField* tokenField, Object* representedObject);
    virtual Ref<Menu> tokenFieldMenuForRepresentedObject(TokenField* tokenField, Object* representedObject);
    /// Writes tokens for copying or dragging; false (nothing written) by default.
    virtual bool tokenFieldWriteRepresentedObjectsToPasteboard(TokenField* tokenField, Array* objects,
                                                               Pasteboard* pasteboard);
    /// The tokens a paste or a drop would insert, or null; the pasteboard's string as one token
    /// by default.
    virtual Ref<Array> tokenFieldReadFromPasteboard(TokenField* tokenField, Pasteboard* pasteboard);
    /// The tokens to insert instead of `tokens` (an empty array inserts nothing); `tokens` by
    /// default.
    virtual Ref<Array> tokenFieldShouldAddObjectsAtIndex(TokenField* tokenField, Array* tokens, std::size_t index);
    /// A command of the field editor; answers whether the delegate handled it (the editor then
    /// does nothing more). False by default.
    virtual bool controlTextViewDoCommandBySelector(Control* control, TokenFieldEditor* textView, Selector command);
    /// The field's value changed, by the user or from code (the notification's sender is the field).
    virtual void controlTextDidChange(Notification* notification);
};

/// A text field whose value is an array of represented objects, each shown as a token, with
/// literal text between them. Typed text becomes tokens when a character of the tokenizing set
/// is typed or editing ends; an empty tokenizing set means no character ends a token. The
/// delegate (not retained) gives each object its text, style and menu, admits insertions and
/// moves tokens through pasteboards.
///
/// Every change of the value, from the user or from code (`setObjectValue`), is reported to the
/// delegate's `controlTextDidChange` and posted as the control-text-did-change notice, so that
/// whatever shows the value stays current.
///
/// While the field is first responder (or after `beginEditing`) a `TokenFieldEditor` edits it:
/// the editor shows each token drawn as a token as the attachment character U+FFFC and each
/// plain-text token as its text, keeps a selection and takes the key commands.
class TokenField : public TextField {
    TV_OBJECT(TokenField)
public:
    static Ref<TokenField> create(const Rect& frame);
    explicit TokenField(const Rect& frame);
    TokenField(const Rect& frame, Ref<Cell> cell);

    TokenFieldCell* tokenFieldCell() const;

    Object* delegate() const { return m_delegate.lock().get(); }
    /// Not retained.
    void setDelegate(Object* delegate);
    TokenFieldDelegate* tokenFieldDelegate() const;

    const CharacterSet& tokenizingCharacterSet() const;
    void setTokenizingCharacterSet(const CharacterSet& characters);
    TokenStyle tokenStyle() const;
    void setTokenStyle(TokenStyle style);
    /// The cell's base writing direction.
    WritingDirection baseWritingDirection() const;
    void setBaseWritingDirection(WritingDirection direction);

    /// The represented objects in order; an empty array when the field has no value.
    Ref<Array> tokens() const;
    /// Takes an array of represented objects (anything else or null clears the field) and
    /// reports the change.
    void setObjectValue(Object* value) override;
    /// The tokens' display texts joined.
    QString stringValue() const override;

    // What the delegate answers, or the defaults without one.
    QString displayStringForRepresentedObject(Object* representedObject);
    QString editingStringForRepresentedObject(Object* representedObject);
    Ref<Object> representedObjectForEditingString(const QString& text);
    TokenStyle styleForRepresentedObject(Object* representedObject);
    bool hasMenuForRepresentedObject(Object* representedObject);
    Ref<Menu> menuForRepresentedObject(Object* representedObject);
    bool writeRepresentedObjectsToPasteboard(Array* objects, Pasteboard* pasteboard);
    Ref<Array> readFromPasteboard(Pasteboard* pasteboard);

    /// Inserts tokens at a token index as the user would (pasting, dropping, typing): the
    /// delegate's `shouldAddObjects` decides what goes in. Answers what was inserted.
    Ref<Array> insertTokensAtIndex(Array* tokens, std::size_t index);
    /// Pastes the pasteboard's tokens at the editor's insertion point (the end without an
    /// editor); false when nothing was inserted.
    bool pasteFromPasteboard(Pasteboard* pasteboard);

    /// The editor while the field is being edited, else null.
    TokenFieldEditor* currentEditor() const { return m_editor.get(); }
    /// Makes the editor (when there is none) with the insertion point at the end.
    TokenFieldEditor* beginEditing();
    /// Turns pending typed text into tokens; the editor stays.
    void validateEditing();
    /// Validates and drops the editor.
    void endTokenEditing();

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void keyDown(Event* event) override;
    void insertText(const QString& text) override;

protected:
    ~TokenField() override;

private:
    friend class TokenFieldEditor;
    /// The editor changed the tokens: store them and report.
    void editorChangedTokens(Ref<Array> tokens);
    void reportChange();

    WeakRef<Object> m_delegate;
    Ref<TokenFieldEditor> m_editor;
    bool m_settingFromEditor = false;
};
