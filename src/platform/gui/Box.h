#pragma once

#include "View.h"

#include <QString>

/// A view that groups others under an optional title inside a border. Its subviews go into its
/// content view, which fills the box inside the border and the title.
class Box : public View {
    TV_OBJECT(Box)
public:
    static Ref<Box> create(const Rect& frame);
    explicit Box(const Rect& frame);

    QString title() const { return m_title; }
    /// An empty title leaves the title row out.
    void setTitle(const QString& title);
    View* contentView() const noexcept { return m_contentView.get(); }
    /// The content view's frame for the box's bounds: inset by the border, below the title.
    Rect contentRect() const;

    void setFrameSize(Size size) override;
    void drawRect(const Rect& dirtyRect) override;

protected:
    ~Box() override = default;

private:
    void layoutContent();

    QString m_title;
    Ref<View> m_contentView;
};
