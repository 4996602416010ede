#pragma once

#include "KRDGraphicStyle.h"

#include <functional>

// The grid's own keys; stroke, shadow, opacity and "layoutStyle" (the captions' layout style) are
// the graphic style's.
extern const QString KRDColumnCountProperty;       // "columnCount": 1 to 6
extern const QString KRDCaptionLineCountProperty;  // "captionLineCount"
extern const QString KRDShowCaptionsProperty;      // "showCaptions"
/// The horizontal gap of a tile as a ratio of the image width.
extern const QString KRDSpacingProperty;           // "spacing"

/// The style of a media grid: its frame or stroke, shadow, opacity, column count, spacing,
/// captions and the layout style of its captions.
class KRDMediaGridStyle : public KRDGraphicStyle {
    TV_OBJECT(KRDMediaGridStyle)
    friend class KRSStyle;

public:
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    static QString defaultStyleIdentifier() { return QStringLiteral("image-cluster-style-default"); }
    /// A new unnamed, unlocked style with the default identifier and no parent, holding the
    /// program's default contents when the program installed them, else none.
    static Ref<KRDMediaGridStyle> defaultStyle();
    /// The program's default contents of a grid style.
    static void setDefaultPropertyMapHook(std::function<Ref<Dictionary>()> hook);
    /// What a grid style answers for a key that resolves to nothing, when the program installed
    /// an answer.
    static void setDefaultValueForNilStylePropertyHook(
        std::function<Ref<Object>(const KRDMediaGridStyle& style, const QString& key)> hook);

    /// The grid keys, stroke, shadow, opacity and the caption layout style, and the filters the
    /// shadow is kept in.
    Ref<Set> properties() const override;
    bool validateValue(const Object* value, const QString& key) const override;
    QStringList referencedStyleProperties() const override;
    Ref<Object> defaultValueForNilStyleProperty(const QString& key) const override;

protected:
    KRDMediaGridStyle() = default;
    ~KRDMediaGridStyle() override = default;
};
