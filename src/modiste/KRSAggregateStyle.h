#pragma once

#include "KRSStyle.h"

#include <QStringList>

class KRUPointerKeyDictionary;

/// A style some of whose property values are other styles (a paragraph style's list style, a
/// graphic style's stroke style). While it is in a stylesheet it observes the styles its own
/// entries reference, passes its usage and orphan counts on to them and follows their
/// replacement. It also answers a default for any key whose resolved value is null.
class KRSAggregateStyle : public KRSStyle {
    TV_OBJECT(KRSAggregateStyle)
    friend class KRSStyle;

public:
    // The subclass contract.

    /// The keys whose values are styles, in order; none here.
    virtual QStringList referencedStyleProperties() const { return {}; }
    virtual QStringList strongReferencedStyleProperties() const { return referencedStyleProperties(); }
    virtual QStringList weakReferencedStyleProperties() const { return {}; }
    virtual Ref<Object> defaultValueForNilStyleProperty(const QString& key) const { return nullptr; }

    bool isReferencedStyleProperty(const QString& key) const;
    /// A new owning set of the styles the own entries reference (never null).
    Ref<Set> referencedStyles() const override;
    Ref<Set> recursivelyReferencedStyles() const override;
    Ref<Set> implicitlyReferencedStyles() const override;

    Ref<Object> valueForProperty(const QString& key) const override;
    using KRSStyle::valueForProperty;
    bool overridesAnyNonReferencedStyleProperty() const;
    bool overridesAnyNonReferencedStylePropertyIgnoringStyles(const Set& ignored) const;
    /// Map from old style to new style; a referenced style missing from it becomes an explicit nil.
    void replaceReferencedStylesUsingStyleMap(const KRUPointerKeyDictionary& map);
    bool answersDidReplaceStyle() const override { return true; }
    void didReplaceStyle(KRSStyle* oldStyle, KRSStyle* newStyle) override;
    /// Copies of the styles and of everything they reference, the copies referencing the copies.
    /// The answer is an identity set (not owning) of the copies of the given styles; the caller
    /// owns every copy through `owner`, which receives them all.
    static Ref<Set> deepCopyStyles(const std::vector<KRSStyle*>& styles, std::vector<Ref<KRSStyle>>& owner);
    QString description() const override;

    void setStylesheet(KRSStylesheet* stylesheet) override;
    void archivingSetStylesheet(KRSStylesheet* stylesheet) override;
    void setValue(Ref<Object> value, const QString& key) override;
    using KRSStyle::setValue;
    void setValuesForProperties(const Dictionary& values) override;
    using KRSStyle::setValuesForProperties;
    void removeValueForProperty(const QString& key) override;
    void removeValuesForProperties(const Set& keys) override;
    void lockedStyleSetValuesForProperties(const Dictionary& values, unsigned notificationFlags) override;
    void lockedStyleRemoveValuesForProperties(const Set& keys, unsigned notificationFlags) override;
    void incrementUsageCount() override;
    void decrementUsageCount() override;
    void incrementOrphanCount() override;
    void decrementOrphanCount() override;

    KRSStyle* p_referencedStyleForProperty(const QString& key) const;
    void p_beginObservingReferencedStyleForProperty(const QString& key);
    void p_endObservingReferencedStyleForProperty(const QString& key);
    void p_releaseOwnValues() override;
    void p_beginObservingAllReferencedStyles();
    void p_endObservingAllReferencedStyles();

protected:
    KRSAggregateStyle() = default;
    /// Stops observing the styles it references: a stylesheet that goes away only forgets its
    /// styles' back pointers, so an aggregate may die still registered with them.
    ~KRSAggregateStyle() override;

private:
    void checkReferencedValue(const QString& key, const Object* value) const;
    void p_stopBeingObservedByOwnValues();

    bool m_currentlyAdjustingUsageCount = false;
    mutable bool m_describing = false;
};
