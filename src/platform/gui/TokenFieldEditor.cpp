#include "TokenFieldEditor.h"

#include "TokenField.h"
#include "Event.h"

#include "Beep.h"
#include "MutableArray.h"
#include "Pasteboard.h"

TV_DEFINE_CLASS(TokenFieldEditor, Responder)

namespace {

[[maybe_unused]] const bool tokenFieldEditorActions = [] {
    using E = TokenFieldEditor;
    Responder::addActionMethod<E>("moveLeft:", &E::moveLeft);
    Responder::addActionMethod<E>("moveRight:", &E::moveRight);
    Responder::addActionMethod<E>("moveLeftAndModifySelection:", &E::moveLeftAndModifySelection);
    Responder::addActionMethod<E>("moveRightAndModifySelection:", &E::moveRightAndModifySelection);
    Responder::addActionMethod<E>("deleteBackward:", &E::deleteBackward);
    Responder::addActionMethod<E>("deleteForward:", &E::deleteForward);
    Responder::addActionMethod<E>("selectAll:", &E::selectAll);
    Responder::addActionMethod<E>("insertNewline:", &E::insertNewline);
    Responder::addActionMethod<E>("insertTab:", &E::insertTab);
    return true;
}();

} // namespace

Ref<TokenFieldEditor> TokenFieldEditor::create(TokenField* field)
{
    return Ref<TokenFieldEditor>::adopt(new TokenFieldEditor(field));
}

TokenFieldEditor::TokenFieldEditor(TokenField* field) : m_field(field)
{
    rebuildPieces();
    m_selectedRange = Range::make(std::uint32_t(string().size()), 0);
}

QString TokenFieldEditor::string() const
{
    QString text;
    for (const Piece& piece : m_pieces)
        text += piece.text;
    return text;
}

void TokenFieldEditor::setSelectedRange(Range range)
{
    const auto length = std::uint32_t(string().size());
    const std::uint32_t location = std::min(range.location, length);
    m_selectedRange = Range::make(location, std::min(range.length, length - location));
}

bool TokenFieldEditor::isSelectable() const
{
    TokenField* f = field();
    return f && (f->isSelectable() || f->isEditable());
}

void TokenFieldEditor::rebuildPieces()
{
    m_pieces.clear();
    TokenField* f = field();
    if (!f)
        return;
    Ref<Array> tokens = f->tokens();
    for (const Ref<Object>& token : *tokens) {
        Piece piece;
        piece.token = token;
        if (f->styleForRepresentedObject(token.get()) == TokenStyle::PlainText) {
            piece.text = f->editingStringForRepresentedObject(token.get());
            if (piece.text.isNull())
                piece.text = f->displayStringForRepresentedObject(token.get());
        } else {
            piece.text = QString(QChar(AttachmentCharacter));
            piece.attachment = true;
        }
        m_pieces.push_back(std::move(piece));
    }
}

void TokenFieldEditor::reloadFromField()
{
    const Range kept = m_selectedRange;
    rebuildPieces();
    setSelectedRange(kept);
}

std::size_t TokenFieldEditor::tokenIndexForCharacterIndex(std::uint32_t characterIndex) const
{
    std::size_t index = 0;
    std::uint32_t position = 0;
    for (const Piece& piece : m_pieces) {
        position += std::uint32_t(piece.text.size());
        if (characterIndex < position)
            return index;
        ++index;
    }
    return index;
}

std::uint32_t TokenFieldEditor::characterIndexForTokenIndex(std::size_t tokenIndex) const
{
    std::uint32_t position = 0;
    for (std::size_t i = 0; i < m_pieces.size() && i < tokenIndex; ++i)
        position += std::uint32_t(m_pieces[i].text.size());
    return position;
}

std::size_t TokenFieldEditor::pieceIndexAtTokenIndex(std::size_t tokenIndex) const
{
    return std::min(tokenIndex, m_pieces.size());
}

void TokenFieldEditor::replaceSelection(const QString& text)
{
    const std::uint32_t start = m_selectedRange.location;
    const auto end = std::uint32_t(m_selectedRange.end());
    std::vector<Piece> head;
    std::vector<Piece> tail;
    QString left;
    QString right;
    std::uint32_t position = 0;
    for (Piece& piece : m_pieces) {
        const std::uint32_t pieceStart = position;
        const std::uint32_t pieceEnd = position + std::uint32_t(piece.text.size());
        position = pieceEnd;
        if (pieceEnd <= start) {
            head.push_back(piece);
            continue;
        }
        if (pieceStart >= end) {
            tail.push_back(piece);
            continue;
        }
        // The piece meets the selection: an attachment inside it goes, plain text outside it stays.
        if (piece.attachment)
            continue;
        if (pieceStart < start)
            left += piece.text.left(qsizetype(start - pieceStart));
        if (pieceEnd > end)
            right += piece.text.mid(qsizetype(end - pieceStart));
    }
    QString middle = left + text + right;
    // Plain text on either side joins the new text: a run of text between tokens is one token.
    if (!head.empty() && !head.back().attachment && (!middle.isEmpty() || (!tail.empty() && !tail.front().attachment))) {
        middle.prepend(head.back().text);
        head.pop_back();
    }
    if (!tail.empty() && !tail.front().attachment && !middle.isEmpty()) {
        middle += tail.front().text;
        tail.erase(tail.begin());
    }
    m_pieces = std::move(head);
    if (!middle.isEmpty())
        m_pieces.push_back(Piece{nullptr, middle, false});
    for (Piece& piece : tail)
        m_pieces.push_back(std::move(piece));
    setSelectedRange(Range::make(start + std::uint32_t(text.size()), 0));
}

Ref<Array> TokenFieldEditor::tokensFromPieces(bool* changed)
{
    TokenField* f = field();
    Ref<MutableArray> tokens = MutableArray::make();
    *changed = false;
    if (!f)
        return tokens;
    const CharacterSet& tokenizing = f->tokenizingCharacterSet();
    for (const Piece& piece : m_pieces) {
        if (piece.token) {
            tokens->addObject(piece.token);
            continue;
        }
        *changed = true;
        // Each part between tokenizing characters is one new token, admitted by the delegate.
        QStringList parts;
        QString part;
        for (QChar c : piece.text) {
            if (tokenizing.contains(c.unicode())) {
                parts.append(part);
                part.clear();
            } else {
                part += c;
            }
        }
        parts.append(part);
        Ref<MutableArray> made = MutableArray::make();
        for (const QString& text : parts) {
            if (!text.isEmpty())
                made->addObject(f->representedObjectForEditingString(text));
        }
        if (made->isEmpty())
            continue;
        TokenFieldDelegate* d = f->tokenFieldDelegate();
        Ref<Array> admitted = d ? d->tokenFieldShouldAddObjectsAtIndex(f, made.get(), tokens->count()) : Ref<Array>(made);
        if (admitted)
            tokens->addObjectsFromArray(*admitted);
    }
    return tokens;
}

void TokenFieldEditor::pushToField()
{
    TokenField* f = field();
    if (!f || m_pushing)
        return;
    bool changed = false;
    Ref<Array> tokens = tokensFromPieces(&changed);
    Q_UNUSED(changed);
    const Range kept = m_selectedRange;
    m_pushing = true;
    f->editorChangedTokens(tokens);
    m_pushing = false;
    rebuildPieces();
    setSelectedRange(kept);
}

void TokenFieldEditor::commit()
{
    if (m_pushing)
        return;
    bool pending = false;
    for (const Piece& piece : m_pieces)
        pending = pending || !piece.token;
    if (pending)
        pushToField();
}

void TokenFieldEditor::insertText(const QString& text)
{
    TokenField* f = field();
    if (!f || !f->isEditable()) {
        Responder::insertText(text);
        return;
    }
    replaceSelection(text);
    pushToField();
}

void TokenFieldEditor::keyDown(Event* event)
{
    interpretKeyEvents({Ref<Event>::retain(event)});
}

void TokenFieldEditor::doCommandBySelector(Selector selector)
{
    if (TokenField* f = field()) {
        if (TokenFieldDelegate* d = f->tokenFieldDelegate()) {
            if (d->controlTextViewDoCommandBySelector(f, this, selector))
                return;
        }
    }
    if (respondsToSelector(selector)) {
        perform(selector, {Ref<Object>::retain(this)});
        return;
    }
    Responder::doCommandBySelector(selector);
}

void TokenFieldEditor::moveLeft(Object*)
{
    if (m_selectedRange.length > 0)
        setSelectedRange(Range::make(m_selectedRange.location, 0));
    else if (m_selectedRange.location > 0)
        setSelectedRange(Range::make(m_selectedRange.location - 1, 0));
}

void TokenFieldEditor::moveRight(Object*)
{
    if (m_selectedRange.length > 0)
        setSelectedRange(Range::make(std::uint32_t(m_selectedRange.end()), 0));
    else
        setSelectedRange(Range::make(m_selectedRange.location + 1, 0));
}

void TokenFieldEditor::moveLeftAndModifySelection(Object*)
{
    if (m_selectedRange.location > 0)
        setSelectedRange(Range::make(m_selectedRange.location - 1, m_selectedRange.length + 1));
}

void TokenFieldEditor::moveRightAndModifySelection(Object*)
{
    setSelectedRange(Range::make(m_selectedRange.location, m_selectedRange.length + 1));
}

void TokenFieldEditor::deleteBackward(Object*)
{
    TokenField* f = field();
    if (!f || !f->isEditable())
        return;
    if (m_selectedRange.length == 0) {
        if (m_selectedRange.location == 0) {
            beep();
            return;
        }
        m_selectedRange = Range::make(m_selectedRange.location - 1, 1);
    }
    replaceSelection(QString());
    pushToField();
}

void TokenFieldEditor::deleteForward(Object*)
{
    TokenField* f = field();
    if (!f || !f->isEditable())
        return;
    if (m_selectedRange.length == 0) {
        if (m_selectedRange.location >= std::uint32_t(string().size())) {
            beep();
            return;
        }
        m_selectedRange.length = 1;
    }
    replaceSelection(QString());
    pushToField();
}

void TokenFieldEditor::selectAll(Object*)
{
    setSelectedRange(Range::make(0, std::uint32_t(string().size())));
}

void TokenFieldEditor::insertNewline(Object*)
{
    commit();
    if (TokenField* f = field())
        f->sendAction(f->action(), f->target());
}

void TokenFieldEditor::insertTab(Object* sender)
{
    insertNewline(sender);
}

bool TokenFieldEditor::copyToPasteboard(Pasteboard* pasteboard)
{
    TokenField* f = field();
    if (!f || !pasteboard || m_selectedRange.length == 0)
        return false;
    commit();
    const std::size_t first = tokenIndexForCharacterIndex(m_selectedRange.location);
    const std::size_t last = tokenIndexForCharacterIndex(std::uint32_t(m_selectedRange.end()) - 1);
    Ref<Array> tokens = f->tokens();
    Ref<MutableArray> selected = MutableArray::make();
    for (std::size_t i = first; i <= last && i < tokens->count(); ++i)
        selected->addObject(tokens->objectAtIndex(i));
    return f->writeRepresentedObjectsToPasteboard(selected.get(), pasteboard);
}

bool TokenFieldEditor::pasteFromPasteboard(Pasteboard* pasteboard)
{
    TokenField* f = field();
    if (!f || !f->isEditable())
        return false;
    Ref<Array> read = f->readFromPasteboard(pasteboard);
    if (!read || read->isEmpty())
        return false;
    // The selection goes first; what it leaves is committed, then the tokens go in between.
    if (m_selectedRange.length > 0) {
        replaceSelection(QString());
        pushToField();
    }
    commit();
    const std::size_t index = tokenIndexForCharacterIndex(m_selectedRange.location);
    const std::uint32_t at = characterIndexForTokenIndex(index);
    const bool splitsText = at < m_selectedRange.location;
    std::size_t insertAt = splitsText ? index + 1 : index;
    Ref<Array> inserted = f->insertTokensAtIndex(read.get(), insertAt);
    if (inserted->isEmpty())
        return false;
    setSelectedRange(Range::make(characterIndexForTokenIndex(insertAt + inserted->count()), 0));
    return true;
}
