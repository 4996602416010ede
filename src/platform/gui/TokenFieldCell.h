#pragma once

#include "TextFieldCell.h"

#include "CharacterSet.h"

#include <QString>

class Pasteboard;
class TokenFieldEditor;
struct DraggingInfo;

/// How a token is drawn; the numbers are the system's.
enum class TokenStyle { Default = 0, PlainText = 1, Rounded = 2 };
/// Which way the text of a cell runs; the numbers are the system's.
enum class WritingDirection { Natural = -1, LeftToRight = 0, RightToLeft = 1 };

/// The cell of a token field: its value is the array of represented objects, its text the
/// tokens' display texts as the field's delegate gives them. It keeps the tokenizing set and the
/// token style, and is where drags enter the field and where the field editor reads a paste.
class TokenFieldCell : public TextFieldCell {
    TV_OBJECT(TokenFieldCell)
public:
    static Ref<TokenFieldCell> create();
    TokenFieldCell();

    Ref<Object> copy() const override;

    const CharacterSet& tokenizingCharacterSet() const noexcept { return m_tokenizingCharacterSet; }
    void setTokenizingCharacterSet(const CharacterSet& characters) { m_tokenizingCharacterSet = characters; }
    TokenStyle tokenStyle() const noexcept { return m_tokenStyle; }
    void setTokenStyle(TokenStyle style) { m_tokenStyle = style; }
    WritingDirection baseWritingDirection() const noexcept { return m_baseWritingDirection; }
    void setBaseWritingDirection(WritingDirection direction) { m_baseWritingDirection = direction; }

    /// The display texts of the tokens, through the field when the cell is in one.
    QString stringValue() const override;

    /// A drag entered the field: the operation the field would do with it. An editable, enabled
    /// field takes copies and moves of anything its delegate can read.
    virtual unsigned draggingEntered(const DraggingInfo& info);
    /// The editor reads a paste of the pasteboard's type into the field at its insertion point;
    /// answers whether anything was inserted.
    virtual bool tokenTextViewReadSelectionFromPasteboard(TokenFieldEditor* textView, Pasteboard* pasteboard,
                                                          const QString& type);

protected:
    TokenFieldCell(const TokenFieldCell& other);
    ~TokenFieldCell() override = default;

private:
    CharacterSet m_tokenizingCharacterSet;
    TokenStyle m_tokenStyle = TokenStyle::Default;
    WritingDirection m_baseWritingDirection = WritingDirection::Natural;
};
