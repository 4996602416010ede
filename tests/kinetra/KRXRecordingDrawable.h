#pragma once

// A drawable that draws nothing and records every draw an effect asks of it: where, how large,
// how opaque, and the emphasis transforms it held at that moment.

#include "KRXEmphasisTransform.h"
#include "KRXTexturedDrawable.h"

#include <QString>

#include <vector>

struct KRXRecordedDraw {
    QString image;
    Point offset;
    float scale = 1;
    float opacity = 1;
    bool highDetail = false;
    bool subrect = false;
    Rect part;
    std::vector<Ref<KRXEmphasisTransform>> transforms;
};

class KRXRecordingDrawable : public KRXTexturedDrawable {
public:
    KRXRecordingDrawable(QString name, Size size, std::vector<KRXRecordedDraw>* log)
        : m_name(std::move(name)), m_size(size), m_log(log)
    {
    }

    void drawAtOffset(Point offset, float scale, float opacity, bool highDetail) override
    {
        record(offset, scale, opacity, highDetail, false, Rect());
    }
    void drawSubrect(Rect part, Point offset, float scale, float opacity) override
    {
        record(offset, scale, opacity, false, true, part);
    }
    float opacity() const override { return 1; }
    void setOpacity(float) override {}
    Point offset() const override { return Point(); }
    void setOffset(Point) override {}
    Size rectSize() const override { return m_size; }
    Point center() const override { return Point::make(m_size.width / 2, m_size.height / 2); }
    Rect boundingRect() const override { return Rect::make(Point(), m_size); }
    bool hasSingleTexture() override { return false; }
    unsigned singleTextureName() override { return 0; }
    unsigned singleTextureTarget() override { return 0; }
    Size singleTextureSize() override { return Size(); }
    bool singleTextureInvertedY() const override { return false; }
    void enableTarget() override {}
    void setBlendingFunction() override {}
    void setGLColorForOpacity(float) override {}
    int alphaType() const override { return KRXAlphaTypePremultiplied; }
    void setTextureUpdateTarget(Object*, Selector) override {}
    void updateTextures() override {}
    int tdUniqueID() const override { return 0; }

protected:
    ~KRXRecordingDrawable() override = default;

private:
    void record(Point offset, float scale, float opacity, bool highDetail, bool subrect, Rect part)
    {
        KRXRecordedDraw draw{m_name, offset, scale, opacity, highDetail, subrect, part, {}};
        if (Ref<Array> list = emphasisEffectTransforms()) {
            for (std::size_t i = 0; i < list->count(); ++i)
                draw.transforms.push_back(objectCast<KRXEmphasisTransform>(list->objectAtIndex(i)));
        }
        m_log->push_back(std::move(draw));
    }

    QString m_name;
    Size m_size;
    std::vector<KRXRecordedDraw>* m_log;
};
