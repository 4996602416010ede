#pragma once

#include "KRRRenderable.h"

#include <QString>

/// A renderable that shows one line of text in a white box framed by a one-unit line, the text
/// set in the toolkit's default attributes (the canvas's frame-rate display is one). Its natural
/// size is always the measured text grown by the padding on every side.
class KRRLabel : public KRRRenderable {
    TV_OBJECT(KRRLabel)
public:
    /// The empty string with a padding of 2.
    static Ref<KRRLabel> make();

    const QString& string() const noexcept { return m_label; }
    /// An equal string changes nothing.
    void setString(const QString& string);
    float padding() const noexcept { return m_padding; }
    /// Recomputes the size, erasing and invalidating, also when the value is unchanged.
    void setPadding(float padding);

    void renderIntoContext(GraphicsContext& context) override;

protected:
    KRRLabel();
    ~KRRLabel() override = default;

private:
    void p_updateNaturalSize();

    QString m_label;
    float m_padding = 0;
};
