#pragma once

#include "KRDGraphicStyle.h"

/// The style of a media grid: its spacing, captions and the style of its entries.
class KRDMediaGridStyle : public KRDGraphicStyle {
    TV_OBJECT(KRDMediaGridStyle)
    friend class KRSStyle;

public:
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    static QString defaultStyleIdentifier() { return QStringLiteral("image-cluster-style-default"); }
    /// A new unnamed, unlocked style with the default identifier, no parent and no overrides.
    static Ref<KRDMediaGridStyle> defaultStyle();

protected:
    KRDMediaGridStyle() = default;
    ~KRDMediaGridStyle() override = default;
};
