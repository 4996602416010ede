#include "KRSDowngradeStylesheet.h"

#include "KRSAggregateStyle.h"
#include "KRSStyle.h"

#include "KRAXMLArchiver.h"

#include "KRUAssert.h"
#include "KRUMutablePointerSet.h"
#include "KRUMutableRetainedPointerSet.h"

#include "MutableDictionary.h"
#include "String.h"

TV_DEFINE_CLASS(KRSDowngradeStylesheet, KRSStylesheet)

KRSDowngradeStylesheet::~KRSDowngradeStylesheet() = default;

Ref<KRSDowngradeStylesheet> KRSDowngradeStylesheet::make(KRSStylesheet& stylesheet, KRAXMLArchiver& archiver)
{
    Ref<KRSDowngradeStylesheet> shadow = Ref<KRSDowngradeStylesheet>::adopt(new KRSDowngradeStylesheet);
    shadow->p_initForDowngradeWithStylesheet(stylesheet, archiver);
    return shadow;
}

void KRSDowngradeStylesheet::p_initForDowngradeWithStylesheet(KRSStylesheet& live, KRAXMLArchiver& archiver)
{
    if (KRSStylesheet* liveParent = live.parent())
        p_setParent(liveParent->overrideDowngradeStylesheetWithArchiver(archiver));
    setIsChangeCommunicationEnabled(false);
    m_archiver = &archiver;
    m_originalStylesheet = Ref<KRSStylesheet>::retain(&live);

    std::vector<Ref<KRSStyle>> copies;
    auto shadow = [&](KRSStyle& style, bool identified) {
        Ref<KRSStyle> styleCopy = style.downgradeCopy();
        if (!styleCopy)
            return;
        if (identified)
            storeIdentifiedStyle(styleCopy.get());
        else
            storeAnonymousStyle(styleCopy.get());
        archiver.setEncoder(styleCopy, &style);
        styleCopy->setStylesheet(this);
        copies.push_back(styleCopy);
    };
    forEachIdentifiedStyleParentsFirst(
        live, [&live](const KRSStyle& style) { return !style.parent() || !live.containsStyle(style.parent()); },
        [&live](const KRSStyle& child) { return live.containsStyle(&child); },
        [&shadow](KRSStyle& style) { shadow(style, true); });
    for (const Ref<KRSStyle>& style : live.anonymousStyleList())
        shadow(*style, false);
    // Shadows reference shadows.
    for (const Ref<KRSStyle>& styleCopy : copies) {
        auto* aggregate = objectCast<KRSAggregateStyle>(styleCopy.get());
        if (!aggregate)
            continue;
        for (const QString& key : aggregate->referencedStyleProperties()) {
            const Ref<Object> value = aggregate->valueForProperty(key);
            if (Object* encoder = value ? archiver.encoderForObject(value.get()) : nullptr)
                aggregate->setValue(Ref<Object>::retain(encoder), key);
        }
    }
}

KRSStyle* KRSDowngradeStylesheet::replacementForStyle(KRSStyle* style) const
{
    KRSStyle* shadow = style && m_archiver ? objectCast<KRSStyle>(m_archiver->encoderForObject(style)) : nullptr;
    KRU_ASSERT(shadow, "Could not find replacement style.");
    return shadow;
}

bool KRSDowngradeStylesheet::hasReplacementForStyle(KRSStyle* style) const
{
    return style && m_archiver && m_archiver->encoderForObject(style);
}

void KRSDowngradeStylesheet::removeStyle(KRSStyle* style)
{
    if (style && m_originalStylesheet && m_originalStylesheet->containsStyle(style) && hasReplacementForStyle(style)) {
        Ref<KRSStyle> shadow = Ref<KRSStyle>::retain(objectCast<KRSStyle>(m_archiver->encoderForObject(style)));
        m_archiver->removeEncoderForObject(style);
        KRSStylesheet::removeStyle(shadow.get());
        return;
    }
    KRSStylesheet::removeStyle(style);
}

void KRSDowngradeStylesheet::replaceStyle(KRSStyle* oldStyle, KRSStyle* newStyle)
{
    if (!oldStyle || !newStyle || !m_archiver)
        return;
    removeStyle(oldStyle);
    addStyle(newStyle);
    m_archiver->setEncoder(Ref<Object>::retain(newStyle), oldStyle);
}

void KRSDowngradeStylesheet::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    // While writing, the parent is the live parent (which the archiver maps to its shadow) and
    // the host is the live host, so the unused-style questions reach the document.
    Ref<KRSStylesheet> ownParent = m_parent;
    KRSStylesheet* liveParent = m_originalStylesheet ? m_originalStylesheet->parent() : nullptr;
    p_setParent(liveParent);
    setHost(m_originalStylesheet ? m_originalStylesheet->host() : nullptr);
    try {
        KRSStylesheet::encodeWithXMLArchiver(archiver, node, version);
    } catch (...) {
        setHost(nullptr);
        p_setParent(ownParent.get());
        throw;
    }
    setHost(nullptr);
    p_setParent(ownParent.get());
}
