#pragma once

#include "RZBadgeInfo.h"

/// The badge that tells visitors which program made the site; published as a link to the maker's page.
class RZMadeWithKestrelInfo : public RZBadgeInfo {
    TV_OBJECT(RZMadeWithKestrelInfo)
public:
    static QString primaryImageBinaryName() { return QStringLiteral("Made_With_Kestrel"); }
    static QString secondaryImageBinaryName() { return primaryImageBinaryName(); }
    static constexpr const char* kElementName = "kestrelwithkestrel-widget";

    QString primaryImageName() const override { return primaryImageBinaryName(); }
    QString accessibilityDescriptionKey() const override { return QStringLiteral("Made on a Kestrel"); }
    std::int32_t graphicStyleType() const override { return 104; }

    static Ref<RZMadeWithKestrelInfo> make() { return Ref<RZMadeWithKestrelInfo>::adopt(new RZMadeWithKestrelInfo); }

protected:
    RZMadeWithKestrelInfo() = default;
    ~RZMadeWithKestrelInfo() override = default;
};
