#pragma once

#include "RZBadgeInfo.h"

/// The hit counter of a page: a badge that the published page replaces by the number of its
/// visits. It differs from the other badges only by its picture and by its view, which offers no
/// handle to resize it.
class RZCounterInfo : public RZBadgeInfo {
    TV_OBJECT(RZCounterInfo)
public:
    /// One picture for the normal and the alternate look.
    static QString primaryImageBinaryName() { return QStringLiteral("Hit_Counter"); }
    static QString secondaryImageBinaryName() { return QStringLiteral("Hit_Counter"); }
    static constexpr const char* kElementName = "counter-widget";

    QString primaryImageName() const override { return primaryImageBinaryName(); }
    QString secondaryImageName() const override { return secondaryImageBinaryName(); }
    QString accessibilityDescriptionKey() const override { return QStringLiteral("counter"); }
    std::int32_t graphicStyleType() const override { return 110; }
    /// `RZCounterRep`.
    const Class& preferredRepClass() const override;

    static Ref<RZCounterInfo> make() { return Ref<RZCounterInfo>::adopt(new RZCounterInfo); }

protected:
    RZCounterInfo() = default;
    ~RZCounterInfo() override = default;
};
