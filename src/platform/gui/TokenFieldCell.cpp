#include "TokenFieldCell.h"

#include "DraggingInfo.h"
#include "TokenField.h"
#include "TokenFieldEditor.h"

#include "Pasteboard.h"

TV_DEFINE_CLASS(TokenFieldCell, TextFieldCell)

Ref<TokenFieldCell> TokenFieldCell::create()
{
    return makeRef<TokenFieldCell>();
}

// A comma ends a token unless the owner says otherwise.
TokenFieldCell::TokenFieldCell() : m_tokenizingCharacterSet(CharacterSet::fromString(QStringLiteral(",")))
{
}

TokenFieldCell::TokenFieldCell(const TokenFieldCell& other)
    : TextFieldCell(other), m_tokenizingCharacterSet(other.m_tokenizingCharacterSet), m_tokenStyle(other.m_tokenStyle),
      m_baseWritingDirection(other.m_baseWritingDirection)
{
}

Ref<Object> TokenFieldCell::copy() const
{
    return Ref<Object>::adopt(new TokenFieldCell(*this));
}

QString TokenFieldCell::stringValue() const
{
    auto* field = objectCast<TokenField>(controlView());
    auto* tokens = objectCast<Array>(objectValue());
    if (!tokens)
        return QString(QLatin1String(""));
    QString text;
    for (const Ref<Object>& token : *tokens)
        text += field ? field->displayStringForRepresentedObject(token.get()) : token->description();
    return text;
}

unsigned TokenFieldCell::draggingEntered(const DraggingInfo& info)
{
    auto* field = objectCast<TokenField>(controlView());
    if (!field || !isEditable() || !isEnabled() || !info.pasteboard)
        return DragOperation::None;
    Ref<Array> tokens = field->readFromPasteboard(info.pasteboard.get());
    if (!tokens || tokens->isEmpty())
        return DragOperation::None;
    if (info.sourceOperationMask & DragOperation::Move && info.source == field)
        return DragOperation::Move;
    if (info.sourceOperationMask & DragOperation::Copy)
        return DragOperation::Copy;
    return info.sourceOperationMask & DragOperation::Generic ? DragOperation::Generic : DragOperation::None;
}

bool TokenFieldCell::tokenTextViewReadSelectionFromPasteboard(TokenFieldEditor* textView, Pasteboard* pasteboard,
                                                              const QString& type)
{
    auto* field = objectCast<TokenField>(controlView());
    if (!field || !pasteboard || !pasteboard->types().contains(type))
        return false;
    if (textView)
        return textView->pasteFromPasteboard(pasteboard);
    return field->pasteFromPasteboard(pasteboard);
}
