#pragma once

#include "View.h"

#include <QImage>

class Color;

/// A view that draws a picture stretched over its bounds, optionally tinted by a colour laid
/// over it. Opaque: it paints its whole bounds.
class KRCCGImageView : public View {
    TV_OBJECT(KRCCGImageView)
public:
    static Ref<KRCCGImageView> create(const Rect& frame);
    explicit KRCCGImageView(const Rect& frame);

    const QImage& image() const noexcept { return m_image; }
    /// Not redisplayed.
    void setImage(const QImage& image) { m_image = image; }
    Color* tint() const noexcept { return m_tint.get(); }
    void setTint(Color* tint);

    bool isOpaque() const override { return true; }
    void drawRect(const Rect& dirtyRect) override;

protected:
    ~KRCCGImageView() override;

private:
    QImage m_image;
    Ref<Color> m_tint;
};
