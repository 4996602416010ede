#pragma once

#include "KRSStyle.h"

#include <QString>

#include <cstdint>

class Dictionary;
class MutableDictionary;
class RZPageTaggedDrawableAttributes;

// The keys of a page style's properties, as stored.
extern const QString RZPageStyleBodyRegionMinimumWidthProperty;   // "body-region-minimum-width"
extern const QString RZPageStyleBodyRegionMinimumHeightProperty;  // "body-region-minimum-height"
extern const QString RZPageStyleBodyRegionMaximumWidthProperty;   // "body-region-maximum-width"
extern const QString RZPageStyleBodyRegionMaximumHeightProperty;  // "body-region-maximum-height"
extern const QString RZPageStyleBodyRegionWidthResizableProperty;  // "body-region-width-resizable"
extern const QString RZPageStyleBodyRegionHeightResizableProperty; // "body-region-height-resizable"
extern const QString RZPageStyleHeaderHeightProperty;             // "page-header-height"
extern const QString RZPageStyleFooterHeightProperty;             // "page-footer-height"
extern const QString RZPageStyleTopAndBottomPaddingProperty;      // "page-top-and-bottom-padding"
extern const QString RZPageStyleMarginsProperty;                  // "page-margins"
extern const QString RZPageStyleBordersProperty;                  // "page-borders"
extern const QString RZPageStyleFillProperty;                     // "page-fill"
extern const QString RZPageStyleBrowserFillProperty;              // "page-browser-fill"
extern const QString RZPageStyleLayoutStyleProperty;              // "page-layout-style"
extern const QString RZPageStyleLayoutZOrderProperty;             // "page-layout-zorder"
extern const QString RZPageStyleCommentHeaderTopPaddingProperty;  // "comment-header-top-padding"
extern const QString RZPageStyleCommentHeaderBottomPaddingProperty; // "comment-header-bottom-padding"
extern const QString RZPageStyleInterCommentPaddingProperty;      // "inter-comment-padding"
extern const QString RZPageStyleCommentFooterTopPaddingProperty;  // "comment-footer-top-padding"
extern const QString RZPageStyleIsDarkProperty;                   // "page-is-dark"
extern const QString RZPageStyleGenericNavigationBarAttributesProperty; // "generic-navigation-bar-attributes"
extern const QString RZPageStyleTaggedDrawableAttributes10Property;     // "tagged-drawable-attributes10"

/// The z-order of a style that stores none (or 0): navigation bar at the bottom, then main body,
/// header and footer on top.
inline constexpr std::uint32_t RZDefaultPageLayoutZOrder = 0x01040208;
/// The index a layer conversion answers when the z-order lacks the region.
inline constexpr std::uint32_t RZLayerIndexNotFound = 0x7FFFFFFF;

/// The style of a page: its region metrics, fills, layout style and stacking order, the spacing
/// of its comment area and the default attributes of every tagged drawable of a theme page. All
/// values live in the property map.
///
/// Layer indices: logically 0 navigation bar, 1 main body, 2 header, 3 footer and 4 the sticky
/// layer. The z-order code holds one region code per byte (1 navigation bar, 2 header, 4 main
/// body, 8 footer), the most significant byte at the bottom of the stack.
class RZPageStyle : public KRSStyle {
    TV_OBJECT(RZPageStyle)
    friend class KRSStyle;

public:
    static void registerClass();

    static QString defaultStyleIdentifier() { return QStringLiteral("rz-page-style-default"); }
    static QString nullStyleIdentifier() { return QStringLiteral("rz-page-style-null"); }
    /// A new unlocked style named "Normal" with the default identifier and the default overrides.
    static Ref<RZPageStyle> defaultStyle();
    /// A new unlocked style named "[Null]" with the null identifier and no properties.
    static Ref<RZPageStyle> nullStyle();
    /// The registered tagged drawables' attributes, overlaid with the defaults of every property
    /// and of every tagged-drawable key; a new dictionary on every call.
    static Ref<MutableDictionary> defaultExplicitOverrides();
    /// Every property key, tagged-drawable keys and registered keys included; made once.
    static Ref<Set> pageStyleProperties();
    /// The keys whose change needs no new layout; made once.
    static Ref<Set> propertiesNotAffectingLayout();

    // Defaults of the default style that the overrides do not take from these: nothing calls the
    // scalar ones, and the minimum width is not the overrides' 700.
    static std::uint32_t pNormalPageLayoutZOrder() { return RZDefaultPageLayoutZOrder; }
    static Ref<Object> pNormalPadding();
    static Ref<Object> pNormalBorders();
    static float pNormalBodyRegionMinWidth() { return 500; }
    static float pNormalBodyRegionMinHeight() { return 480; }
    static float pNormalBodyRegionMaxWidth();
    static float pNormalBodyRegionMaxHeight();
    static bool pNormalBodyRegionWidthResizable() { return false; }
    static bool pNormalBodyRegionHeightResizable() { return true; }
    static float pNormalPageHeaderHeight() { return 0; }
    static float pNormalPageFooterHeight() { return 0; }
    static float pNormalPageTopAndBottomPadding() { return 0; }
    /// The default attributes of the default style for a tagged-drawable key ("tagged-drawable-
    /// attributes10" gives fresh attributes); null for a key without.
    static Ref<RZPageTaggedDrawableAttributes> pNormalPageTaggedDrawableAttributes(const QString& key);

    Ref<Set> properties() const override { return pageStyleProperties(); }
    /// Any value is taken for a page-style key; other keys are refused.
    bool validateValue(const Object* value, const QString& key) const override;
    QString stylePropertiesChangedNotificationName() const override;

    /// The stored z-order code; 0 or none stands for the default.
    std::uint32_t layoutZOrderProperty() const;
    void setLayoutZOrderProperty(std::uint32_t code);
    /// Index 4 stays 4; a region the code lacks is reported and gives `RZLayerIndexNotFound`.
    std::uint32_t convertLogicalToActualLayerIndex(std::uint32_t logicalIndex) const;
    std::uint32_t convertActualToLogicalLayerIndex(std::uint32_t actualIndex) const;

    /// In a theme document, a picture fill of the page whose picture has no bytes becomes no fill.
    void wasAddedToDocument(Object* document, Object* context) override;
    /// Older readers learn no ancestor class of page styles.
    const Class* krClassAncestor() const override { return nullptr; }

protected:
    RZPageStyle() = default;
    ~RZPageStyle() override = default;
};

extern const QString RZPageStylePropertiesChangedNotification; // "RZPageStylePropertiesChangedNotification"
