#pragma once

#include "KRSStylesheet.h"

/// The shadow of a live stylesheet that an archiver writes in its place when a document is saved
/// for an older format: copies of the live styles, each registered with the archiver as the
/// encoder of its live style, so that downgrading code can change or swap styles without touching
/// the document. It is written as an ordinary stylesheet.
class KRSDowngradeStylesheet : public KRSStylesheet {
    TV_OBJECT(KRSDowngradeStylesheet)
public:
    /// The shadow of `stylesheet` for `archiver` (which is not retained and must outlive it).
    static Ref<KRSDowngradeStylesheet> make(KRSStylesheet& stylesheet, KRAXMLArchiver& archiver);

    KRSStylesheet* originalStylesheet() const { return m_originalStylesheet.get(); }
    /// A live style's shadow; null (after a report) when it has none.
    KRSStyle* replacementForStyle(KRSStyle* style) const;
    bool hasReplacementForStyle(KRSStyle* style) const;
    /// Removes a live style's shadow (and its encoder registration), or the style itself.
    void removeStyle(KRSStyle* style) override;
    /// Writes `newStyle` wherever the live `oldStyle` would be written.
    void replaceStyle(KRSStyle* oldStyle, KRSStyle* newStyle);

    const Class& classForCoder() const override { return KRSStylesheet::staticClass(); }
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    KRSStylesheet* downgradeStylesheetWithArchiver(KRAXMLArchiver& archiver) override { return this; }

private:
    KRSDowngradeStylesheet() = default;
    ~KRSDowngradeStylesheet() override;
    void p_initForDowngradeWithStylesheet(KRSStylesheet& stylesheet, KRAXMLArchiver& archiver);

    KRAXMLArchiver* m_archiver = nullptr;
    Ref<KRSStylesheet> m_originalStylesheet;
};
