#include "KRWPHyperlinkField.h"

#include "KRWPController.h"
#include "KRWPStorage.h"
#include "KRWPStyles.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "Dictionary.h"
#include "Format.h"
#include "MutableDictionary.h"

#include "GraphicsContext.h"

#include <algorithm>

TV_DEFINE_CLASS(KRWPHyperlinkField, KRWPSmartField)

namespace {

std::function<Ref<Dictionary>()>& hyperlinkPropertiesProvider()
{
    static std::function<Ref<Dictionary>()> provider;
    return provider;
}

} // namespace

KRWPHyperlinkField::~KRWPHyperlinkField() = default;

Ref<KRWPHyperlinkField> KRWPHyperlinkField::createWithURL(const QUrl& url, const QString& displayString,
                                                          KRSStyle* characterStyle)
{
    if (url.isEmpty())
        return nullptr;
    Ref<KRWPHyperlinkField> field = Ref<KRWPHyperlinkField>::adopt(new KRWPHyperlinkField);
    field->m_url = url;
    field->m_displayString = displayString;
    field->m_characterStyle = Ref<KRSStyle>::retain(characterStyle);
    return field;
}

Ref<KRWPHyperlinkField> KRWPHyperlinkField::createWithURLReference(const QString& reference,
                                                                   const QString& displayString,
                                                                   KRSStyle* characterStyle)
{
    const QUrl url(reference, QUrl::StrictMode);
    if (!url.isValid())
        return nullptr;
    return createWithURL(url, displayString, characterStyle);
}

namespace {

/// The kind of a URL from its string form, its scheme compared exactly.
int schemeKindOfString(const QString& string)
{
    if (string.isEmpty())
        return 6;
    QString scheme;
    const qsizetype colon = string.indexOf(u':');
    if (colon > 0 && string.at(0).isLetter()) {
        const QString candidate = string.left(colon);
        const bool wellFormed = std::all_of(candidate.begin(), candidate.end(), [](QChar c) {
            return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'+' || c == u'-' || c == u'.';
        });
        if (wellFormed)
            scheme = candidate;
    }
    if (scheme == u"http" || scheme == u"https" || scheme == u"qzst")
        return 0;
    if (scheme == u"file" || scheme == u"oratim")
        return 1;
    if (scheme == u"mailto")
        return 2;
    if (scheme == u"folium")
        return 4;
    if (scheme.isEmpty() && string.startsWith(u'#'))
        return 3;
    return 6;
}

bool isValidKind(int kind)
{
    return kind == 0 || kind == 2 || kind == 3 || kind == 4 || kind == 5;
}

} // namespace

int KRWPHyperlinkField::schemeFromURL(const QUrl& url)
{
    // The URL type folds its scheme to lower case when it parses, so an upper-case scheme only
    // shows as such in a reference string.
    return url.isEmpty() ? 6 : schemeKindOfString(url.toString());
}

bool KRWPHyperlinkField::schemeIsValidForURL(const QUrl& url)
{
    return isValidKind(schemeFromURL(url));
}

bool KRWPHyperlinkField::schemeIsValidForURLReference(const QString& reference)
{
    const QUrl url(reference, QUrl::StrictMode);
    return url.isValid() && !url.isEmpty() && isValidKind(schemeKindOfString(reference));
}

void KRWPHyperlinkField::setHyperlinkCharacterPropertiesProvider(std::function<Ref<Dictionary>()> provider)
{
    hyperlinkPropertiesProvider() = std::move(provider);
}

Ref<KRSStyle> KRWPHyperlinkField::hyperlinkStyleFromStorage(KRWPStorage* storage, KRSStyle* characterStyle,
                                                            KRSStyle* paragraphStyle)
{
    if (!storage || !storage->stylesheet() || !paragraphStyle)
        return nullptr;
    Ref<MutableDictionary> properties = MutableDictionary::make();
    if (characterStyle)
        if (const Ref<Dictionary> own = characterStyle->overridePropertyMap())
            for (const auto& [key, value] : *own)
                properties->setObject(value, key->description());
    if (hyperlinkPropertiesProvider())
        if (const Ref<Dictionary> link = hyperlinkPropertiesProvider()())
            for (const auto& [key, value] : *link)
                properties->setObject(value, key->description());
    return KRWPVariationOfCharacterStyle(*storage->stylesheet(), characterStyle, paragraphStyle, properties.get(),
                                         false);
}

Ref<KRSStyle> KRWPHyperlinkField::hyperlinkStyleFromStorage(KRWPStorage* storage, std::uint32_t index)
{
    if (!storage)
        return nullptr;
    auto* characterStyle = dynamic_cast<KRSStyle*>(storage->characterStyleAtCharIndex(index));
    return hyperlinkStyleFromStorage(storage, characterStyle, storage->paragraphStyleAtCharIndex(index));
}

Ref<KRSStyle> KRWPHyperlinkField::hyperlinkStyleFromStorage(KRWPStorage* storage)
{
    if (!storage)
        return nullptr;
    const KRWPController* controller = storage->controller();
    return hyperlinkStyleFromStorage(storage, controller ? controller->insertionCharIndex() : 0);
}

Ref<KRWPSmartField> KRWPHyperlinkField::copyWithStylesheet(KRSStylesheet*, const Dictionary*) const
{
    Ref<KRWPHyperlinkField> copy = Ref<KRWPHyperlinkField>::adopt(new KRWPHyperlinkField);
    copy->m_url = m_url;
    copy->m_characterStyle = m_characterStyle;
    return copy;
}

QString KRWPHyperlinkField::description() const
{
    const Range range = findRange();
    return formatted("<%@ %p>: range={%u, %u}, URL=%@", objectClass().name(), static_cast<const void*>(this),
                     range.location, range.location == Range::NotFound ? 0u : range.length, m_url.toString());
}

void KRWPHyperlinkField::drawPDFLinkForRange(Range, const Rect& rect, KRRCanvas*)
{
    GraphicsContext* context = GraphicsContext::current();
    if (context && !m_url.isEmpty())
        context->setURLForRect(m_url.toString(QUrl::FullyEncoded), rect);
}
