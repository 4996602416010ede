#pragma once

#include "RZBadgeInfo.h"

/// The badge that subscribes a visitor to a photo page's feed.
class RZGlintcastSubscribeOfferInfo : public RZBadgeInfo {
    TV_OBJECT(RZGlintcastSubscribeOfferInfo)
public:
    static QString primaryImageBinaryName() { return QStringLiteral("Glintcast_Subscribe"); }
    static QString secondaryImageBinaryName() { return primaryImageBinaryName(); }
    static constexpr const char* kElementName = "glintcastsubscribe-widget";

    QString primaryImageName() const override { return primaryImageBinaryName(); }
    QString accessibilityDescriptionKey() const override { return QStringLiteral("subscribe glintcast"); }
    std::int32_t graphicStyleType() const override { return 116; }

    static Ref<RZGlintcastSubscribeOfferInfo> make() { return Ref<RZGlintcastSubscribeOfferInfo>::adopt(new RZGlintcastSubscribeOfferInfo); }

protected:
    RZGlintcastSubscribeOfferInfo() = default;
    ~RZGlintcastSubscribeOfferInfo() override = default;
};
