#pragma once

#include "Responder.h"

#include "Array.h"
#include "Range.h"
#include "WeakRef.h"

#include <QString>

#include <cstddef>

class Pasteboard;
class TokenField;

/// The field editor of a token field: the field's tokens as text, in which every token drawn as
/// a token is the attachment character U+FFFC and every plain-text token is its own text, with a
/// selection in that text. Typed text goes in at the selection and becomes literal tokens when
/// the field validates it (or at once when it ends with a character of the tokenizing set).
///
/// Key commands go to the field's delegate first (`controlTextViewDoCommandBySelector`); what it
/// leaves is done here: moving the insertion point left and right, extending the selection,
/// deleting backward and forward, selecting all, and ending the editing on a newline or a tab.
/// Any other command beeps, as an unhandled command does.
class TokenFieldEditor : public Responder {
    TV_OBJECT(TokenFieldEditor)
public:
    /// The attachment character that stands for a token in the text.
    static constexpr char16_t AttachmentCharacter = 0xFFFC;

    static Ref<TokenFieldEditor> create(TokenField* field);

    TokenField* field() const { return m_field.lock().get(); }
    /// The text the tokens and the pending typed text make.
    QString string() const;
    Range selectedRange() const noexcept { return m_selectedRange; }
    /// Clamped to the text.
    void setSelectedRange(Range range);
    bool isSelectable() const;

    /// The token index the character index falls in: one token per attachment character and one
    /// per run of other characters.
    std::size_t tokenIndexForCharacterIndex(std::uint32_t characterIndex) const;
    /// The character index at which a token index starts.
    std::uint32_t characterIndexForTokenIndex(std::size_t tokenIndex) const;

    void insertText(const QString& text) override;
    void doCommandBySelector(Selector selector) override;
    bool acceptsFirstResponder() override { return true; }
    void keyDown(Event* event) override;

    void moveLeft(Object* sender);
    void moveRight(Object* sender);
    void moveLeftAndModifySelection(Object* sender);
    void moveRightAndModifySelection(Object* sender);
    void deleteBackward(Object* sender);
    void deleteForward(Object* sender);
    void selectAll(Object* sender);
    void insertNewline(Object* sender);
    void insertTab(Object* sender);

    /// Copies the selected tokens through the delegate; false with nothing selected.
    bool copyToPasteboard(Pasteboard* pasteboard);
    /// Reads the pasteboard through the field's cell in place of the selection.
    bool pasteFromPasteboard(Pasteboard* pasteboard);

    /// Makes the pending text into tokens and hands the field its new value.
    void commit();
    /// The field's value changed from outside: the text is made again, the selection kept where
    /// it still fits.
    void reloadFromField();

protected:
    explicit TokenFieldEditor(TokenField* field);
    ~TokenFieldEditor() override = default;

private:
    struct Piece {
        Ref<Object> token; ///< null for typed text not yet made a token
        QString text;
        bool attachment = false;
    };
    void rebuildPieces();
    /// Replaces the selected characters by the text, keeping the tokens of the untouched pieces.
    void replaceSelection(const QString& text);
    /// The tokens of the pieces, typed text made into tokens; `changed` tells whether any was.
    Ref<Array> tokensFromPieces(bool* changed);
    void pushToField();
    std::size_t pieceIndexAtTokenIndex(std::size_t tokenIndex) const;

    WeakRef<TokenField> m_field;
    std::vector<Piece> m_pieces;
    Range m_selectedRange;
    // Set while the editor hands the field its tokens: whoever hears that change and validates
    // the field meanwhile must not hand over the same pending text a second time.
    bool m_pushing = false;
};
