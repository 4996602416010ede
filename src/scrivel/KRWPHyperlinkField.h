#pragma once

#include "KRWPSmartField.h"

#include <QString>
#include <QUrl>

#include <functional>

class Dictionary;
class KRSStyle;

/// A link laid over a run of a storage's text: the characters are the link's visible text, the
/// field holds its target. It lives in the smart-field table.
///
/// Targets are classified by scheme: 0 web ("http", "https", "qzst"), 1 file ("file", "oratim"),
/// 2 mail ("mailto"), 3 a bookmark of this document (no scheme, the string begins with "#"),
/// 4 another word-processor document ("folium"), 6 anything else; 5 is never produced. Schemes
/// compare exactly, so "HTTP" is 6. Kinds 0, 2, 3, 4 and 5 are valid.
class KRWPHyperlinkField : public KRWPSmartField {
    TV_OBJECT(KRWPHyperlinkField)
public:
    /// A link to the URL; none for an empty URL.
    static Ref<KRWPHyperlinkField> createWithURL(const QUrl& url, const QString& displayString,
                                                 KRSStyle* characterStyle);
    /// A link to the URL the stored reference string names; none when it names none.
    static Ref<KRWPHyperlinkField> createWithURLReference(const QString& reference, const QString& displayString,
                                                          KRSStyle* characterStyle);

    const QUrl& URL() const noexcept { return m_url; }
    void setURL(const QUrl& url) { m_url = url; }
    bool respondsToDrawPDFLinkForRange() const override { return true; }
    /// The rectangle opens the field's URL in a PDF viewer.
    void drawPDFLinkForRange(Range range, const Rect& rect, class KRRCanvas* canvas) override;
    /// The kind of the field's own URL.
    int scheme() const { return schemeFromURL(m_url); }
    const QString& displayString() const noexcept { return m_displayString; }
    KRSStyle* characterStyle() const { return m_characterStyle.get(); }

    static int schemeFromURL(const QUrl& url);
    static bool schemeIsValidForURL(const QUrl& url);
    /// False when the string is no URL.
    static bool schemeIsValidForURLReference(const QString& reference);

    /// The link variation of the character style for text of the paragraph style: the style's
    /// own overrides with the application's link properties laid over them; none when that asks
    /// for nothing the styles do not already show.
    static Ref<KRSStyle> hyperlinkStyleFromStorage(KRWPStorage* storage, KRSStyle* characterStyle,
                                                   KRSStyle* paragraphStyle);
    /// The same for the styles at the index.
    static Ref<KRSStyle> hyperlinkStyleFromStorage(KRWPStorage* storage, std::uint32_t index);
    /// The same at the insertion point of the storage's editing controller, else at 0.
    static Ref<KRSStyle> hyperlinkStyleFromStorage(KRWPStorage* storage);
    /// The application's character properties that make text look like a link; none by default.
    static void setHyperlinkCharacterPropertiesProvider(std::function<Ref<Dictionary>()> provider);

    /// The same target and style, in no storage.
    Ref<KRWPSmartField> copyWithStylesheet(KRSStylesheet* stylesheet, const Dictionary* styleMap) const override;
    QString description() const override;

protected:
    KRWPHyperlinkField() = default;
    ~KRWPHyperlinkField() override;

private:
    QUrl m_url;
    QString m_displayString;
    Ref<KRSStyle> m_characterStyle;
};
