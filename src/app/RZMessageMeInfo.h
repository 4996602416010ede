#pragma once

#include "RZBadgeInfo.h"

/// The badge that opens a mail to the site's owner.
class RZMessageMeInfo : public RZBadgeInfo {
    TV_OBJECT(RZMessageMeInfo)
public:
    static QString primaryImageBinaryName() { return QStringLiteral("Message_Me"); }
    static QString secondaryImageBinaryName() { return primaryImageBinaryName(); }
    static constexpr const char* kElementName = "messageme-widget";

    QString primaryImageName() const override { return primaryImageBinaryName(); }
    QString accessibilityDescriptionKey() const override { return QStringLiteral("Email me"); }
    std::int32_t graphicStyleType() const override { return 115; }

    static Ref<RZMessageMeInfo> make() { return Ref<RZMessageMeInfo>::adopt(new RZMessageMeInfo); }

protected:
    RZMessageMeInfo() = default;
    ~RZMessageMeInfo() override = default;
};
