#pragma once

#include "RZBadgeInfo.h"

/// The badge that offers a blog's feed to a feed reader.
class RZRSSInfo : public RZBadgeInfo {
    TV_OBJECT(RZRSSInfo)
public:
    static QString primaryImageBinaryName() { return QStringLiteral("RSS_Badge"); }
    static QString secondaryImageBinaryName() { return primaryImageBinaryName(); }
    static constexpr const char* kElementName = "rss-widget";

    QString primaryImageName() const override { return primaryImageBinaryName(); }
    QString accessibilityDescriptionKey() const override { return QStringLiteral("RSS"); }
    std::int32_t graphicStyleType() const override { return 111; }

    static Ref<RZRSSInfo> make() { return Ref<RZRSSInfo>::adopt(new RZRSSInfo); }

protected:
    RZRSSInfo() = default;
    ~RZRSSInfo() override = default;
};
