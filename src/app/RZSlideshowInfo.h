#pragma once

#include "RZBadgeInfo.h"

/// The badge that starts the slideshow of a photo page.
class RZSlideshowInfo : public RZBadgeInfo {
    TV_OBJECT(RZSlideshowInfo)
public:
    static QString primaryImageBinaryName() { return QStringLiteral("Slideshow_Badge"); }
    static QString secondaryImageBinaryName() { return primaryImageBinaryName(); }
    static constexpr const char* kElementName = "slideshow-widget";

    QString primaryImageName() const override { return primaryImageBinaryName(); }
    QString accessibilityDescriptionKey() const override { return QStringLiteral("slideshow"); }
    std::int32_t graphicStyleType() const override { return 112; }

    static Ref<RZSlideshowInfo> make() { return Ref<RZSlideshowInfo>::adopt(new RZSlideshowInfo); }

protected:
    RZSlideshowInfo() = default;
    ~RZSlideshowInfo() override = default;
};
