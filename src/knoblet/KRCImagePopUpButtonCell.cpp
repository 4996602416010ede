#include "KRCImagePopUpButtonCell.h"

#include "Accessibility.h"
#include "Control.h"
#include "Image.h"
#include "ImageDrawing.h"

#include "String.h"

#include <cmath>

TV_DEFINE_CLASS(KRCImagePopUpButtonCell, ButtonCell)

Ref<KRCImagePopUpButtonCell> KRCImagePopUpButtonCell::create()
{
    return makeRef<KRCImagePopUpButtonCell>();
}

Ref<Object> KRCImagePopUpButtonCell::copy() const
{
    return Ref<Object>::adopt(new KRCImagePopUpButtonCell(*this));
}

Point KRCImagePopUpButtonCell::disclosureGlyphPositionInFrame(const Rect& frame) const
{
    if (!m_disclosureGlyph)
        return Point{};
    Point at{frame.minX() + frame.width() - m_disclosureGlyph->size().width, frame.minY() + frame.height()};
    if (controlSize() == ControlSize::Regular)
        at.y -= 2;
    else
        at.x -= 1;
    return Point{std::round(at.x), std::round(at.y)};
}

void KRCImagePopUpButtonCell::drawInteriorWithFrame(const Rect& cellFrame, View* controlView)
{
    ButtonCell::drawInteriorWithFrame(cellFrame, controlView);
    if (!m_disclosureGlyph)
        return;
    auto* control = objectCast<Control>(controlView);
    const bool enabled = control ? control->isEnabled() : isEnabled();
    compositeImageToPoint(*m_disclosureGlyph, disclosureGlyphPositionInFrame(cellFrame), {}, CompositingOperation::SourceOver,
                          enabled ? 1.0f : 0.5f);
}

QStringList KRCImagePopUpButtonCell::accessibilityAttributeNames()
{
    static const QStringList names = [this] {
        QStringList list = ButtonCell::accessibilityAttributeNames();
        if (!list.contains(AccessibilityAttribute::Value))
            list.append(AccessibilityAttribute::Value);
        return list;
    }();
    return names;
}

Ref<Object> KRCImagePopUpButtonCell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::MenuButton);
    if (attribute == AccessibilityAttribute::RoleDescription)
        return String::make(accessibilityRoleDescription(AccessibilityRole::MenuButton));
    if (attribute == AccessibilityAttribute::Title)
        return String::make(m_accessibilityTitle);
    if (attribute == AccessibilityAttribute::Value)
        return nullptr;
    return ButtonCell::accessibilityAttributeValue(attribute);
}

void KRCImagePopUpButtonCell::accessibilityPerformAction(const QString& action)
{
    if (action != AccessibilityAction::Press)
        return;
    if (auto* control = objectCast<Control>(controlView()))
        control->performClick(nullptr);
}
