#pragma once

#include "RZMediaInfo.h"

#include <QString>

/// A badge on a page: a small picture from the program's resources that the published site turns
/// into a working element (a counter, a feed subscription, a mail link, …). A badge is an image
/// drawable the designer cannot replace; each kind is its own class, which names its pictures (the
/// normal and the alternate look) and what assistive tools say of it. In an archive a badge is a
/// media element under its kind's own element name.
class RZBadgeInfo : public RZMediaInfo {
    TV_OBJECT(RZBadgeInfo)
public:
    /// The resource names of the kind's pictures; the alternate look is the normal one unless a
    /// kind says otherwise.
    virtual QString primaryImageName() const = 0;
    virtual QString secondaryImageName() const { return primaryImageName(); }
    /// The key of the kind's description in the program's strings.
    virtual QString accessibilityDescriptionKey() const = 0;

    /// What assistive tools say of the badge: the text it was made with, else the kind's
    /// localized description (a badge read from an archive).
    QString accessibilityDescription() const;
    void setAccessibilityDescription(const QString& description) { mAccessibilityDescription = description; }

    const Class& preferredRepClass() const override;

    /// Gives every badge class its factory and its element name, and the badges' views their
    /// factories, once however often asked.
    static void registerClasses();

protected:
    RZBadgeInfo();
    ~RZBadgeInfo() override;

private:
    QString mAccessibilityDescription;
};
