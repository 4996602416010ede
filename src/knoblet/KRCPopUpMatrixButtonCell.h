#pragma once

#include "ButtonCell.h"

#include <QString>

/// The cell of a pop-up matrix button: unbordered, highlighting by contents, push-in and grey,
/// read by assistive clients as a menu button whose press opens the button's pop-up.
class KRCPopUpMatrixButtonCell : public ButtonCell {
    TV_OBJECT(KRCPopUpMatrixButtonCell)
public:
    static Ref<KRCPopUpMatrixButtonCell> create();
    /// A cell with the other cell's type, image position, images, title, font, target, action
    /// and key equivalent, as a momentary-change button.
    static Ref<KRCPopUpMatrixButtonCell> createWithCell(const ButtonCell& cell);
    KRCPopUpMatrixButtonCell();

    Ref<Object> copy() const override;

    unsigned highlightsBy() const override { return 7; }
    QString accessibilityTitle() const { return m_accessibilityTitle; }
    void setAccessibilityTitle(const QString& title) { m_accessibilityTitle = title; }

    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    /// Press opens the control's pop-up under it and flashes the selected item; nothing else.
    void accessibilityPerformAction(const QString& action) override;

protected:
    KRCPopUpMatrixButtonCell(const KRCPopUpMatrixButtonCell& other) = default;
    ~KRCPopUpMatrixButtonCell() override = default;

private:
    QString m_accessibilityTitle;
};
