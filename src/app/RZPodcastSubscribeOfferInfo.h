#pragma once

#include "RZBadgeInfo.h"

/// The badge that subscribes a visitor's podcast player to a podcast.
class RZPodcastSubscribeOfferInfo : public RZBadgeInfo {
    TV_OBJECT(RZPodcastSubscribeOfferInfo)
public:
    static QString primaryImageBinaryName() { return QStringLiteral("Podcast_Subscribe"); }
    static QString secondaryImageBinaryName() { return primaryImageBinaryName(); }
    static constexpr const char* kElementName = "podcastsubscribe-widget";

    QString primaryImageName() const override { return primaryImageBinaryName(); }
    QString accessibilityDescriptionKey() const override { return QStringLiteral("subscribe podcast"); }
    std::int32_t graphicStyleType() const override { return 114; }

    static Ref<RZPodcastSubscribeOfferInfo> make() { return Ref<RZPodcastSubscribeOfferInfo>::adopt(new RZPodcastSubscribeOfferInfo); }

protected:
    RZPodcastSubscribeOfferInfo() = default;
    ~RZPodcastSubscribeOfferInfo() override = default;
};
