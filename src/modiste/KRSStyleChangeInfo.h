#pragma once

#include "Object.h"

#include <QString>

class Dictionary;
class KRSStyle;
class MutableSet;
class Set;

/// The record of one style change: the style it is addressed from, the style whose values were
/// changed, the changed keys as seen from each, and the old raw values (explicit-nil markers
/// included; a key without an old value is absent from the map).
///
/// A record passed on to a child shares the original style, the original keys, the old map and
/// the caches that exist at that moment with the record it came from; a cache made later belongs
/// to the record that made it.
class KRSStyleChangeInfo : public Object {
    TV_OBJECT(KRSStyleChangeInfo)
public:
    static Ref<KRSStyleChangeInfo> make();
    /// Style and original style are the given one; the keys and the map are copied.
    static Ref<KRSStyleChangeInfo> make(KRSStyle* style, const Set* changedProperties,
                                        const Dictionary* oldPropertyMap);
    static Ref<KRSStyleChangeInfo> make(KRSStyle* style, const QString& changedProperty, Ref<Object> oldValue);
    /// A record for another style and keys that shares everything else with `info`. A null record
    /// fails an internal-consistency check (an exception).
    static Ref<KRSStyleChangeInfo> makeCascaded(KRSStyleChangeInfo* info, KRSStyle* style, Ref<Set> changedProperties);

    KRSStyle* style() const { return m_style.get(); }
    KRSStyle* originalStyle() const { return m_originalStyle.get(); }
    const Ref<Set>& changedProperties() const { return m_changedProperties; }
    const Ref<Set>& originalChangedProperties() const { return m_originalChangedProperties; }
    const Ref<Dictionary>& oldPropertyMap() const { return m_oldPropertyMap; }

    /// The old values of those of `keys` whose value really changed at the original style; null
    /// when none did. Records that share a cache compare each key once.
    Ref<Dictionary> unchangedPropertyMapForProperties(const Set& keys);
    /// A variation of the style that still has the old values (made once).
    Ref<KRSStyle> unchangedVariation();

    QString description() const override;

private:
    KRSStyleChangeInfo() = default;
    ~KRSStyleChangeInfo() override;

    Ref<KRSStyle> m_style;
    Ref<KRSStyle> m_originalStyle;
    Ref<Set> m_changedProperties;
    Ref<Set> m_originalChangedProperties;
    Ref<MutableSet> m_equalValuedProperties;
    Ref<MutableSet> m_unequalValuedProperties;
    Ref<Dictionary> m_oldPropertyMap;
    Ref<KRSStyle> m_unchangedVariation;
};
