#pragma once

#include "HUDSlider.h"

/// A heads-up slider whose text shows −1 to 1 as 0 to 100.
class SaturationSlider : public HUDSlider {
    TV_OBJECT(SaturationSlider)
public:
    static Ref<SaturationSlider> create(const Rect& frame);
    explicit SaturationSlider(const Rect& frame) : HUDSlider(frame) {}

    void setCurrentValue(float value) override;
    void loadValue(float value) override;

protected:
    ~SaturationSlider() override = default;
};
