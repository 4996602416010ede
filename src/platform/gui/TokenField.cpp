#include "TokenField.h"

#include "Menu.h"
#include "TokenFieldEditor.h"
#include "Window.h"

#include "MutableArray.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "Pasteboard.h"
#include "String.h"

TV_DEFINE_CLASS(TokenField, TextField)

QString TokenFieldDelegate::tokenFieldDisplayStringForRepresentedObject(TokenField*, Object* representedObject)
{
    return representedObject ? representedObject->description() : QString();
}

QString TokenFieldDelegate::tokenFieldEditingStringForRepresentedObject(TokenField* tokenField,
                                                                        Object* representedObject)
{
    return tokenFieldDisplayStringForRepresentedObject(tokenField, representedObject);
}

Ref<Object> TokenFieldDelegate::tokenFieldRepresentedObjectForEditingString(TokenField*, const QString& text)
{
    return String::make(text);
}

TokenStyle TokenFieldDelegate::tokenFieldStyleForRepresentedObject(TokenField* tokenField, Object*)
{
    return tokenField ? tokenField->tokenStyle() : TokenStyle::Default;
}

bool TokenFieldDelegate::tokenFieldHasMenuForRepresentedObject(TokenField*, Object*)
{
    return false;
}

Ref<Menu> TokenFieldDelegate::tokenFieldMenuForRepresentedObject(TokenField*, Object*)
{
    return nullptr;
}

bool TokenFieldDelegate::tokenFieldWriteRepresentedObjectsToPasteboard(TokenField*, Array*, Pasteboard*)
{
    return false;
}

Ref<Array> TokenFieldDelegate::tokenFieldReadFromPasteboard(TokenField*, Pasteboard* pasteboard)
{
    if (!pasteboard)
        return nullptr;
    const QString text = pasteboard->stringForType(PasteboardType::String);
    if (text.isNull())
        return nullptr;
    return Array::make({String::make(text)});
}

Ref<Array> TokenFieldDelegate::tokenFieldShouldAddObjectsAtIndex(TokenField*, Array* tokens, std::size_t)
{
    return Ref<Array>::retain(tokens);
}

bool TokenFieldDelegate::controlTextViewDoCommandBySelector(Control*, TokenFieldEditor*, Selector)
{
    return false;
}

void TokenFieldDelegate::controlTextDidChange(Notification*) {}

namespace {

// The defaults of a field without a delegate are the protocol's own defaults.
TokenFieldDelegate& tokenFieldDefaultDelegate()
{
    static TokenFieldDelegate defaults;
    return defaults;
}

} // namespace

Ref<TokenField> TokenField::create(const Rect& frame)
{
    return makeRef<TokenField>(frame);
}

// The cell asks the field for the tokens' texts, so it knows its field from the start.
TokenField::TokenField(const Rect& frame) : TextField(frame, TokenFieldCell::create())
{
    cell()->setControlView(this);
}

TokenField::TokenField(const Rect& frame, Ref<Cell> cell) : TextField(frame, std::move(cell))
{
    if (this->cell())
        this->cell()->setControlView(this);
}

TokenField::~TokenField() = default;

TokenFieldCell* TokenField::tokenFieldCell() const
{
    return objectCast<TokenFieldCell>(cell());
}

void TokenField::setDelegate(Object* delegate)
{
    m_delegate = WeakRef<Object>(delegate);
}

TokenFieldDelegate* TokenField::tokenFieldDelegate() const
{
    return dynamic_cast<TokenFieldDelegate*>(delegate());
}

const CharacterSet& TokenField::tokenizingCharacterSet() const
{
    static const CharacterSet comma = CharacterSet::fromString(QStringLiteral(","));
    TokenFieldCell* c = tokenFieldCell();
    return c ? c->tokenizingCharacterSet() : comma;
}

void TokenField::setTokenizingCharacterSet(const CharacterSet& characters)
{
    if (TokenFieldCell* c = tokenFieldCell())
        c->setTokenizingCharacterSet(characters);
}

TokenStyle TokenField::tokenStyle() const
{
    TokenFieldCell* c = tokenFieldCell();
    return c ? c->tokenStyle() : TokenStyle::Default;
}

void TokenField::setTokenStyle(TokenStyle style)
{
    if (TokenFieldCell* c = tokenFieldCell()) {
        c->setTokenStyle(style);
        // The editor shows plain-text tokens as text and the others as attachments.
        if (m_editor)
            m_editor->reloadFromField();
        setNeedsDisplay(true);
    }
}

WritingDirection TokenField::baseWritingDirection() const
{
    TokenFieldCell* c = tokenFieldCell();
    return c ? c->baseWritingDirection() : WritingDirection::Natural;
}

void TokenField::setBaseWritingDirection(WritingDirection direction)
{
    if (TokenFieldCell* c = tokenFieldCell())
        c->setBaseWritingDirection(direction);
}

Ref<Array> TokenField::tokens() const
{
    if (auto* array = objectCast<Array>(objectValue()))
        return Ref<Array>::retain(array);
    return Array::make();
}

void TokenField::setObjectValue(Object* value)
{
    // The field holds the represented objects themselves, so that a delegate that changes one in
    // place finds it again; only the array is copied.
    auto* array = objectCast<Array>(value);
    TextField::setObjectValue(array ? Array::make(array->objects()).get() : nullptr);
    if (m_editor && !m_settingFromEditor)
        m_editor->reloadFromField();
    reportChange();
}

QString TokenField::stringValue() const
{
    return cell() ? cell()->stringValue() : QString();
}

void TokenField::reportChange()
{
    Ref<Notification> notice = Notification::make(ControlNotification::TextDidChange, this);
    if (TokenFieldDelegate* d = tokenFieldDelegate())
        d->controlTextDidChange(notice.get());
    NotificationCenter::defaultCenter().postNotification(notice.get());
}

QString TokenField::displayStringForRepresentedObject(Object* representedObject)
{
    TokenFieldDelegate* d = tokenFieldDelegate();
    return (d ? *d : tokenFieldDefaultDelegate()).tokenFieldDisplayStringForRepresentedObject(this, representedObject);
}

QString TokenField::editingStringForRepresentedObject(Object* representedObject)
{
    TokenFieldDelegate* d = tokenFieldDelegate();
    return (d ? *d : tokenFieldDefaultDelegate()).tokenFieldEditingStringForRepresentedObject(this, representedObject);
}

Ref<Object> TokenField::representedObjectForEditingString(const QString& text)
{
    TokenFieldDelegate* d = tokenFieldDelegate();
    return (d ? *d : tokenFieldDefaultDelegate()).tokenFieldRepresentedObjectForEditingString(this, text);
}

TokenStyle TokenField::styleForRepresentedObject(Object* representedObject)
{
    TokenFieldDelegate* d = tokenFieldDelegate();
    return (d ? *d : tokenFieldDefaultDelegate()).tokenFieldStyleForRepresentedObject(this, representedObject);
}

bool TokenField::hasMenuForRepresentedObject(Object* representedObject)
{
    TokenFieldDelegate* d = tokenFieldDelegate();
    return d && d->tokenFieldHasMenuForRepresentedObject(this, representedObject);
}

Ref<Menu> TokenField::menuForRepresentedObject(Object* representedObject)
{
    if (!hasMenuForRepresentedObject(representedObject))
        return nullptr;
    return tokenFieldDelegate()->tokenFieldMenuForRepresentedObject(this, representedObject);
}

bool TokenField::writeRepresentedObjectsToPasteboard(Array* objects, Pasteboard* pasteboard)
{
    TokenFieldDelegate* d = tokenFieldDelegate();
    if (!pasteboard || !objects)
        return false;
    if (d)
        return d->tokenFieldWriteRepresentedObjectsToPasteboard(this, objects, pasteboard);
    // Without a delegate the tokens go as their text.
    QString text;
    for (const Ref<Object>& token : *objects)
        text += displayStringForRepresentedObject(token.get());
    pasteboard->declareTypes({PasteboardType::String}, nullptr);
    return pasteboard->setString(text, PasteboardType::String);
}

Ref<Array> TokenField::readFromPasteboard(Pasteboard* pasteboard)
{
    TokenFieldDelegate* d = tokenFieldDelegate();
    return (d ? *d : tokenFieldDefaultDelegate()).tokenFieldReadFromPasteboard(this, pasteboard);
}

Ref<Array> TokenField::insertTokensAtIndex(Array* tokens, std::size_t index)
{
    if (!tokens || tokens->isEmpty())
        return Array::make();
    TokenFieldDelegate* d = tokenFieldDelegate();
    Ref<Array> admitted = (d ? *d : tokenFieldDefaultDelegate()).tokenFieldShouldAddObjectsAtIndex(this, tokens, index);
    if (!admitted || admitted->isEmpty())
        return Array::make();
    Ref<MutableArray> value = MutableArray::make(this->tokens()->objects());
    index = std::min(index, value->count());
    for (const Ref<Object>& token : *admitted)
        value->insertObject(token, index++);
    setObjectValue(value.get());
    return admitted;
}

bool TokenField::pasteFromPasteboard(Pasteboard* pasteboard)
{
    if (m_editor)
        return m_editor->pasteFromPasteboard(pasteboard);
    Ref<Array> read = readFromPasteboard(pasteboard);
    if (!read)
        return false;
    return !insertTokensAtIndex(read.get(), tokens()->count())->isEmpty();
}

TokenFieldEditor* TokenField::beginEditing()
{
    if (!m_editor)
        m_editor = TokenFieldEditor::create(this);
    return m_editor.get();
}

void TokenField::validateEditing()
{
    if (m_editor)
        m_editor->commit();
}

void TokenField::endTokenEditing()
{
    if (!m_editor)
        return;
    m_editor->commit();
    m_editor = nullptr;
    endEditing();
}

void TokenField::editorChangedTokens(Ref<Array> tokens)
{
    m_settingFromEditor = true;
    setObjectValue(tokens.get());
    m_settingFromEditor = false;
}

bool TokenField::becomeFirstResponder()
{
    if (!TextField::becomeFirstResponder())
        return false;
    if (isEditable() || isSelectable())
        beginEditing();
    return true;
}

bool TokenField::resignFirstResponder()
{
    endTokenEditing();
    return TextField::resignFirstResponder();
}

void TokenField::keyDown(Event* event)
{
    if (!event || !isEditable() || !isEnabled()) {
        TextField::keyDown(event);
        return;
    }
    beginEditing()->keyDown(event);
}

void TokenField::insertText(const QString& text)
{
    if (!isEditable() || !isEnabled()) {
        Control::insertText(text);
        return;
    }
    beginEditing()->insertText(text);
}
