#pragma once

#include "ButtonCell.h"

#include <QString>

/// The cell of a picture pop-up button: the button cell's drawing with the disclosure glyph in
/// its corner, read by assistive clients as a menu button without a value whose press clicks
/// the button.
class KRCImagePopUpButtonCell : public ButtonCell {
    TV_OBJECT(KRCImagePopUpButtonCell)
public:
    static Ref<KRCImagePopUpButtonCell> create();
    KRCImagePopUpButtonCell() = default;

    Ref<Object> copy() const override;

    Image* disclosureGlyph() const { return m_disclosureGlyph.get(); }
    void setDisclosureGlyph(Image* glyph) { m_disclosureGlyph = Ref<Image>::retain(glyph); }
    QString accessibilityTitle() const { return m_accessibilityTitle; }
    void setAccessibilityTitle(const QString& title) { m_accessibilityTitle = title; }
    /// Where the glyph's lower-left corner goes in the frame; the zero point without a glyph.
    Point disclosureGlyphPositionInFrame(const Rect& frame) const;

    void drawInteriorWithFrame(const Rect& cellFrame, View* controlView) override;

    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    void accessibilityPerformAction(const QString& action) override;

protected:
    KRCImagePopUpButtonCell(const KRCImagePopUpButtonCell& other) = default;
    ~KRCImagePopUpButtonCell() override = default;

private:
    QString m_accessibilityTitle;
    Ref<Image> m_disclosureGlyph;
};
