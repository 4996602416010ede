#pragma once

#include "View.h"

#include <QString>

/// A view of plain text: the string drawn from the top in the default font, wrapped at words to
/// the view's width. It takes the keyboard focus while selectable; typing goes to `insertText`,
/// which adds the text at the end while the view is editable. No layout or selection beyond that
/// is kept here.
///
/// The view is flipped. Main thread only.
class TextView : public View {
    TV_OBJECT(TextView)
public:
    static Ref<TextView> create(const Rect& frame);
    explicit TextView(const Rect& frame);

    QString string() const { return m_string; }
    void setString(const QString& string);
    bool isEditable() const noexcept { return m_editable; }
    /// An editable view is also selectable.
    void setEditable(bool editable);
    bool isSelectable() const noexcept { return m_selectable; }
    /// A view that is not selectable is not editable either.
    void setSelectable(bool selectable);

    /// The window became or stopped being key while the view was in it.
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() override { return m_selectable; }
    void insertText(const QString& text) override;
    void keyDown(Event* event) override;
    /// Tells `becomeKeyWindow` or `resignKeyWindow`, then redraws the focus ring.
    void windowChangedKeyState() override;
    void drawRect(const Rect& dirtyRect) override;

protected:
    ~TextView() override;

private:
    QString m_string;
    bool m_editable = true;
    bool m_selectable = true;
};
