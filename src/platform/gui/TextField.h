#pragma once

#include "Control.h"
#include "TextFieldCell.h"

namespace ControlNotification {
extern const QString TextDidBeginEditing; // "NSControlTextDidBeginEditingNotification"
extern const QString TextDidChange;       // "NSControlTextDidChangeNotification"
extern const QString TextDidEndEditing;   // "NSControlTextDidEndEditingNotification"
} // namespace ControlNotification

/// A control that shows a line of text and, when editable and first responder, takes it from the
/// keyboard: typed text goes at the end, "deleteBackward:" takes the last character off, and
/// "insertNewline:" or "insertTab:" end the editing and send the action. The first change posts
/// the begin-editing notice, each change the did-change notice, the end the end-editing notice,
/// all from the field.
class TextField : public Control {
    TV_OBJECT(TextField)
public:
    static Ref<TextField> create(const Rect& frame);
    explicit TextField(const Rect& frame);
    TextField(const Rect& frame, Ref<Cell> cell);

    TextFieldCell* textFieldCell() const;
    bool isEditable() const;
    void setEditable(bool editable);
    bool isSelectable() const;
    void setSelectable(bool selectable);
    bool isBezeled() const;
    void setBezeled(bool bezeled);
    bool isBordered() const;
    void setBordered(bool bordered);
    bool drawsBackground() const;
    void setDrawsBackground(bool draws);
    Color* backgroundColor() const;
    void setBackgroundColor(Color* color);
    Color* textColor() const;
    void setTextColor(Color* color);
    QString placeholderString() const;
    void setPlaceholderString(const QString& placeholder);
    /// Whether an editing session is under way (text changed since it began).
    bool isEditing() const noexcept { return m_editing; }

    void keyDown(Event* event) override;
    void insertText(const QString& text) override;
    void deleteBackward(Object* sender);
    void insertNewline(Object* sender);
    void insertTab(Object* sender);
    bool resignFirstResponder() override;
    void mouseDown(Event* event) override;

protected:
    ~TextField() override = default;
    /// Sets the new text as the user's change: the notices, then redisplay.
    virtual void textChangedByUser(const QString& text);
    void endEditing();

private:
    bool m_editing = false;
};
