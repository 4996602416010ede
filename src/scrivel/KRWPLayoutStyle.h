#pragma once

#include "KRWPTextStyle.h"

#include "Geometry.h"

class KRWPColumns;
class KRWPStorage;
class MutableDictionary;

/// The frame a run of text is laid into: its columns, padding and margins, vertical alignment,
/// continuous flow, vertical or shrinking text, the paragraph style new text in it starts with
/// and the layout style after it. All its state is in the property map; the layout-style table
/// of a storage holds these styles by character range.
class KRWPLayoutStyle : public KRWPTextStyle {
    TV_OBJECT(KRWPLayoutStyle)
    friend class KRSStyle;

public:
    /// 0 top, 1 middle, 2 bottom, 3 justify.
    enum VerticalAlignment { Top = 0, Middle = 1, Bottom = 2, Justify = 3 };

    static QString defaultStyleIdentifier() { return defaultIdentifierForKind(QStringLiteral("layout")); }
    static QString nullStyleIdentifier() { return nullIdentifierForKind(QStringLiteral("layout")); }
    QString instanceNullStyleIdentifier() const override { return nullStyleIdentifier(); }
    /// Gives the class record its factory; safe to call more than once.
    static void registerClass();
    /// Makes sure the stylesheet holds this class's default and null styles, as asked. The
    /// default style holds the normal values, with the given overrides over them.
    static void ensureStylesInStylesheet(KRSStylesheet* stylesheet, bool withDefault, bool withNull,
                                         const Dictionary* defaultOverrides = nullptr);

    /// New styles: the default ("Normal", every normal value as an override, no parent) and the
    /// null style ("[Null]", no overrides).
    static Ref<KRWPLayoutStyle> defaultStyle();
    static Ref<KRWPLayoutStyle> nullStyle();
    /// The localised "Layout".
    static QString userVisibleClassName();
    /// The ten normal values, made anew on each call.
    static Ref<MutableDictionary> defaultExplicitOverrides();
    static bool p_normalVerticalText() { return false; }
    static bool p_normalShrinkToFit() { return false; }
    static bool p_normalLayoutContinuous() { return true; }
    static Object* p_normalFollowingLayoutStyle() { return KRSStyle::nullValue(); }
    static int p_normalVerticalAlignment() { return Top; }
    static Ref<KRWPColumns> p_normalColumns();
    static float p_normalMinimumHorizontalInset() { return 0; }
    static Ref<Object> p_normalPadding();
    static Ref<Object> p_normalLayoutMargins();
    static Object* p_normalParagraphStyle() { return KRSStyle::nullValue(); }

    QStringList propertyKeys() const override;
    /// The paragraph style, then the following layout style.
    QStringList styleReferenceKeys() const override;
    /// Both references are weak: a layout style does not keep them in use.
    QStringList strongReferencedStyleProperties() const override { return {}; }
    QStringList weakReferencedStyleProperties() const override { return styleReferenceKeys(); }
    QString stylePropertiesChangedNotificationName() const override;

    // Column questions, answered from the "columns" value.
    /// 1 without columns; never above 10.
    unsigned columnCount() const;
    /// The body width itself without columns.
    float widthForColumnIndex(unsigned columnIndex, float bodyWidth) const;
    /// 0 without columns.
    float gapForColumnIndex(unsigned columnIndex, float bodyWidth) const;
    /// 0 without columns, and the out values are then left alone.
    float positionForColumnIndex(unsigned columnIndex, float bodyWidth, float* outWidth, float* outGap) const;
    /// Width: the padding's left inset raised to the minimum horizontal inset; height: the
    /// padding's right inset. A style without padding counts both insets as 0.
    Size adjustedInsets() const;

    /// The layout-style table has taken the style into a storage. When the controller's undo
    /// manager plays an undo or redo back from outside the storage's own undo step, the controller
    /// fits its text box to the style.
    virtual void didAddToStorage(KRWPStorage* storage);

    /// A copy added to the target stylesheet under a fresh name (counted on from this style's)
    /// and a fresh identifier, when this style has them; none without a target.
    Ref<KRWPLayoutStyle> copyToStylesheet(KRSStylesheet* target) const;
    /// The same into the style's own stylesheet.
    Ref<KRWPLayoutStyle> copyInOwnStylesheet() const { return copyToStylesheet(stylesheet()); }

    /// The name, or for an unnamed style a localised list of what it overrides.
    QString overrideDescription() const override;
    /// The stylesheet's default paragraph style, the style itself as the following one, 0 and NO
    /// for the inset and the two text flags.
    Ref<Object> defaultValueForNilStyleProperty(const QString& key) const override;

    // Persistence.
    Ref<Object> defaultValueForProp(const QString& key) const override;
    bool hasDefaultValueForProp(const QString& key) const override;
    bool canConstructStyleFromIdentifier(const QString& identifier) const override;
    /// Rebuilds the default or the null style; any other identifier raises.
    bool initWithIdentifier(const QString& identifier) override;

protected:
    KRWPLayoutStyle() = default;
    ~KRWPLayoutStyle() override = default;

private:
    Ref<KRWPColumns> columnsValue() const;
};
