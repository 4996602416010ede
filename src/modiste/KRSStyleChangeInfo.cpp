#include "KRSStyleChangeInfo.h"

#include "KRSImplementationSupport.h"
#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "AssertionHandler.h"
#include "Dictionary.h"
#include "Format.h"
#include "MutableDictionary.h"
#include "MutableSet.h"
#include "String.h"

TV_DEFINE_CLASS(KRSStyleChangeInfo, Object)

KRSStyleChangeInfo::~KRSStyleChangeInfo() = default;

Ref<KRSStyleChangeInfo> KRSStyleChangeInfo::make()
{
    return Ref<KRSStyleChangeInfo>::adopt(new KRSStyleChangeInfo);
}

Ref<KRSStyleChangeInfo> KRSStyleChangeInfo::make(KRSStyle* style, const Set* changedProperties,
                                                 const Dictionary* oldPropertyMap)
{
    Ref<KRSStyleChangeInfo> info = make();
    info->m_style = Ref<KRSStyle>::retain(style);
    info->m_originalStyle = info->m_style;
    info->m_changedProperties = changedProperties ? objectCast<Set>(changedProperties->copy()) : Set::make();
    info->m_originalChangedProperties = info->m_changedProperties;
    info->m_oldPropertyMap = oldPropertyMap ? objectCast<Dictionary>(oldPropertyMap->copy()) : Dictionary::make();
    return info;
}

Ref<KRSStyleChangeInfo> KRSStyleChangeInfo::make(KRSStyle* style, const QString& changedProperty, Ref<Object> oldValue)
{
    Ref<Dictionary> old = oldValue ? Dictionary::make({{changedProperty, oldValue}}) : Dictionary::make();
    return make(style, Set::make({str(changedProperty)}).get(), old.get());
}

Ref<KRSStyleChangeInfo> KRSStyleChangeInfo::makeCascaded(KRSStyleChangeInfo* from, KRSStyle* style,
                                                         Ref<Set> changedProperties)
{
    Ref<KRSStyleChangeInfo> info = make();
    if (!from) {
        AssertionHandler::currentHandler().handleFailureInMethod(
            Selector("initCascadedFromStyleChangeInfo:withStyle:changedProperties:"), info.get(),
            QStringLiteral(__FILE__), __LINE__,
            formatted("-[KRSStyleChangeInfo %@] -- Failed to initialize <%p> from nil KRWPStyleChangeInfo.",
                      QStringLiteral("initCascadedFromStyleChangeInfo:withStyle:changedProperties:"),
                      static_cast<const void*>(info.get())));
    }
    info->m_style = Ref<KRSStyle>::retain(style);
    info->m_originalStyle = from->m_originalStyle;
    info->m_changedProperties = changedProperties ? objectCast<Set>(changedProperties->copy()) : Set::make();
    info->m_originalChangedProperties = from->m_originalChangedProperties;
    info->m_equalValuedProperties = from->m_equalValuedProperties;
    info->m_unequalValuedProperties = from->m_unequalValuedProperties;
    info->m_oldPropertyMap = from->m_oldPropertyMap;
    info->m_unchangedVariation = from->m_unchangedVariation;
    return info;
}

Ref<Dictionary> KRSStyleChangeInfo::unchangedPropertyMapForProperties(const Set& keys)
{
    Ref<MutableDictionary> result;
    bool tookAny = false;
    for (Object* key : keys) {
        if (!m_changedProperties || !m_changedProperties->containsObject(key))
            continue;
        if (m_equalValuedProperties && m_equalValuedProperties->containsObject(key))
            continue;
        const Ref<Object> old = m_oldPropertyMap ? m_oldPropertyMap->objectForKey(key) : nullptr;
        bool take = m_unequalValuedProperties && m_unequalValuedProperties->containsObject(key);
        if (!take) {
            const Ref<Object> current
                = m_originalStyle ? m_originalStyle->p_valueForProperty(key->description()) : nullptr;
            const bool equal = old.get() == current.get() || (old && current && old->isEqual(current.get()));
            Ref<MutableSet>& cache = equal ? m_equalValuedProperties : m_unequalValuedProperties;
            if (!cache)
                cache = MutableSet::make();
            cache->addObject(Ref<Object>::retain(key));
            take = !equal;
        }
        if (!take)
            continue;
        tookAny = true;
        if (old) {
            if (!result)
                result = MutableDictionary::make();
            result->setObject(old, Ref<Object>::retain(key));
        }
    }
    if (!tookAny)
        return nullptr;
    return result;
}

Ref<KRSStyle> KRSStyleChangeInfo::unchangedVariation()
{
    if (m_unchangedVariation || !m_style)
        return m_unchangedVariation;
    Ref<Dictionary> unchanged = m_changedProperties ? unchangedPropertyMapForProperties(*m_changedProperties) : nullptr;
    Ref<MutableDictionary> map = krs_detail::withoutStylesOfOtherStylesheets(unchanged.get(), m_style->stylesheet());
    if (KRSStylesheet* stylesheet = m_style->stylesheet())
        m_unchangedVariation = stylesheet->variationOfStyle(m_style.get(), QString(), map.get(), nullptr,
                                                            m_style->isLocked(), true, false);
    return m_unchangedVariation;
}

QString KRSStyleChangeInfo::description() const
{
    return formatted(
        "<%@ %p \n\tstyle=%p \n\toriginalStyle=%p \n\tchangedProperties=%@ \n\toriginalChangedProperties=%@ "
        "\n\tequalValuedProperties=%@ \n\tunequalValuedProperties=%@ \n\toldPropertyMap=%@ "
        "\n\tunchangedVariation=%p\n>",
        className(), static_cast<const void*>(this), static_cast<const void*>(m_style.get()),
        static_cast<const void*>(m_originalStyle.get()), m_changedProperties, m_originalChangedProperties,
        m_equalValuedProperties, m_unequalValuedProperties, m_oldPropertyMap,
        static_cast<const void*>(m_unchangedVariation.get()));
}
