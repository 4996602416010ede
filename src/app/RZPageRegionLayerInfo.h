#pragma once

#include "KRDLayerInfo.h"

#include <QString>

class RZPageRegionDrawablesContainer;

/// The layer of one page region (navigation bar, main body, header or footer): an ordinary
/// drawable layer that owns the region's drawables container, made with the layer under the
/// layer's type as region identifier, and tells it of every drawable the layer gains or loses.
class RZPageRegionLayerInfo : public KRDLayerInfo {
    TV_OBJECT(RZPageRegionLayerInfo)
public:
    static Ref<RZPageRegionLayerInfo> initWithType(const QString& layerType);

    /// The layer type as text; a null string when the type is not a string.
    QString layerType() const;
    RZPageRegionDrawablesContainer* pageRegionDrawablesContainer() const noexcept { return mPageRegionContainer.get(); }

    /// The inherited operations; a drawable they took (gave up) is then filed with (removed from)
    /// the container. A drawable the layer already holds (does not hold) is reported by the layer
    /// and the container's books stay as they are.
    void addDrawable(KRDDrawableInfo& drawable) override;
    void insertDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder) override;
    void removeDrawable(KRDDrawableInfo& drawable) override;
    /// Replaces the drawables; those that leave are removed from the container's books and those
    /// that come are filed, so the region never sizes itself by drawables it no longer has.
    void setDrawables(const Array& drawables) override;

    QString description() const override;

protected:
    RZPageRegionLayerInfo();
    ~RZPageRegionLayerInfo() override;

private:
    Ref<RZPageRegionDrawablesContainer> mPageRegionContainer;
};
