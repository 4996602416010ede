#include "ButtonCell.h"

#include "Control.h"
#include "Image.h"
#include "StandardLook.h"
#include "View.h"

#include "AttributedString.h"
#include "Number.h"
#include "String.h"
#include "StringNumbers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(ButtonCell, ActionCell)

namespace {

// The space between a button's image and its title, and around its content inside the bezel.
constexpr float buttonCellImageGap = 2;
constexpr float buttonCellBezelInsetX = 6;
constexpr float buttonCellBezelInsetY = 2;

QStyle::State buttonCellStyleState(bool enabled, bool pressed, int cellState)
{
    QStyle::State state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    if (pressed)
        state |= QStyle::State_Sunken;
    if (cellState == CellState::On)
        state |= QStyle::State_On;
    else if (cellState == CellState::Mixed)
        state |= QStyle::State_NoChange;
    else
        state |= QStyle::State_Off;
    return state;
}

} // namespace

Ref<ButtonCell> ButtonCell::createTextCell(const QString& title)
{
    return makeRef<ButtonCell>(title);
}

Ref<ButtonCell> ButtonCell::createImageCell(Image* image)
{
    return makeRef<ButtonCell>(image);
}

ButtonCell::ButtonCell() : ButtonCell(QStringLiteral("Button"))
{
}

ButtonCell::ButtonCell(const QString& title)
{
    m_title = title;
    setBordered(true);
    setAlignment(TextAlignment::Center);
    Cell::setObjectValue(Number::fromInt(0).get());
}

ButtonCell::ButtonCell(Image* image) : ButtonCell(QString(QLatin1String("")))
{
    setImage(image);
    m_imagePosition = ImagePosition::ImageOnly;
}

ButtonCell::ButtonCell(const ButtonCell& other)
    : ActionCell(other),
      m_title(other.m_title),
      m_attributedTitle(other.m_attributedTitle),
      m_alternateTitle(other.m_alternateTitle),
      m_alternateImage(other.m_alternateImage),
      m_buttonType(other.m_buttonType),
      m_highlightsBy(other.m_highlightsBy),
      m_showsStateBy(other.m_showsStateBy),
      m_imagePosition(other.m_imagePosition),
      m_bezelStyle(other.m_bezelStyle),
      m_transparent(other.m_transparent),
      m_imageDimsWhenDisabled(other.m_imageDimsWhenDisabled),
      m_keyEquivalent(other.m_keyEquivalent),
      m_keyEquivalentModifiers(other.m_keyEquivalentModifiers)
{
}

ButtonCell::~ButtonCell() = default;

Ref<Object> ButtonCell::copy() const
{
    return Ref<Object>::adopt(new ButtonCell(*this));
}

void ButtonCell::setButtonType(ButtonType type)
{
    using namespace CellMask;
    m_buttonType = type;
    switch (type) {
    case ButtonType::MomentaryLight:
        m_highlightsBy = ChangeGray | ChangeBackground;
        m_showsStateBy = NoCell;
        break;
    case ButtonType::PushOnPushOff:
        m_highlightsBy = PushIn | ChangeGray | ChangeBackground;
        m_showsStateBy = ChangeGray | ChangeBackground;
        break;
    case ButtonType::Toggle:
        m_highlightsBy = PushIn | Contents;
        m_showsStateBy = Contents;
        break;
    case ButtonType::Switch:
    case ButtonType::Radio:
        m_highlightsBy = Contents;
        m_showsStateBy = Contents;
        m_imagePosition = ImagePosition::ImageLeft;
        setBordered(false);
        setAlignment(TextAlignment::Natural);
        break;
    case ButtonType::MomentaryChange:
        m_highlightsBy = Contents;
        m_showsStateBy = NoCell;
        break;
    case ButtonType::OnOff:
        m_highlightsBy = ChangeGray | ChangeBackground;
        m_showsStateBy = ChangeGray | ChangeBackground;
        break;
    case ButtonType::MomentaryPushIn:
        m_highlightsBy = PushIn | ChangeGray | ChangeBackground;
        m_showsStateBy = NoCell;
        break;
    }
}

void ButtonCell::setTitle(const QString& title)
{
    m_title = title.isNull() ? QString(QLatin1String("")) : title;
    m_attributedTitle.reset();
}

AttributedString* ButtonCell::attributedTitle() const
{
    return m_attributedTitle.get();
}

void ButtonCell::setAttributedTitle(AttributedString* title)
{
    m_title = title ? title->string() : QString(QLatin1String(""));
    m_attributedTitle = title ? objectCast<AttributedString>(title->copy()) : nullptr;
}

Image* ButtonCell::alternateImage() const
{
    return m_alternateImage.get();
}

void ButtonCell::setAlternateImage(Image* image)
{
    m_alternateImage = Ref<Image>::retain(image);
}

void ButtonCell::setImage(Image* image)
{
    // The title stays beside the image: a button's title is kept apart from the cell's value.
    Cell::setImage(image);
    if (image && m_imagePosition == ImagePosition::NoImage)
        m_imagePosition = m_title.isEmpty() ? ImagePosition::ImageOnly : ImagePosition::ImageLeft;
}

bool ButtonCell::showsAlternate() const
{
    return (isHighlighted() && (highlightsBy() & CellMask::Contents))
        || (state() == CellState::On && (showsStateBy() & CellMask::Contents));
}

void ButtonCell::setState(int state)
{
    Cell::setState(state);
    Cell::setObjectValue(Number::fromInt(this->state()).get());
}

void ButtonCell::setObjectValue(Object* value)
{
    if (auto* number = objectCast<Number>(value))
        setState(number->intValue());
    else
        setState(value ? int(StringNumbers::integerValue(value->description())) : 0);
}

void ButtonCell::setStringValue(const QString& value)
{
    setState(int(StringNumbers::integerValue(value)));
}

void ButtonCell::setIntValue(int value)
{
    setState(value);
}

void ButtonCell::setFloatValue(float value)
{
    setState(int(value));
}

void ButtonCell::setDoubleValue(double value)
{
    setState(int(value));
}

int ButtonCell::nextState() const
{
    switch (m_buttonType) {
    case ButtonType::MomentaryLight:
    case ButtonType::MomentaryChange:
    case ButtonType::MomentaryPushIn:
        return state();
    case ButtonType::Radio:
        return CellState::On;
    case ButtonType::PushOnPushOff:
    case ButtonType::Toggle:
    case ButtonType::Switch:
    case ButtonType::OnOff:
        break;
    }
    return Cell::nextState();
}

Image* ButtonCell::shownImage() const
{
    if (showsAlternate() && m_alternateImage)
        return m_alternateImage.get();
    return image();
}

Size ButtonCell::titleSize() const
{
    const QString text = showsAlternate() && !m_alternateTitle.isEmpty() ? m_alternateTitle : m_title;
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(standardLookFont(font(), standardFontSize()));
    return Size::make(float(std::ceil(metrics.horizontalAdvance(text))), float(std::ceil(metrics.height())));
}

void ButtonCell::layOut(const Rect& bounds, Rect* imageRect, Rect* titleRect) const
{
    const Rect area = drawingRectForBounds(bounds);
    Size imageSize;
    if (isCheckLike()) {
        QStyle& style = standardLookStyle();
        const int side = style.pixelMetric(m_buttonType == ButtonType::Switch ? QStyle::PM_IndicatorWidth
                                                                             : QStyle::PM_ExclusiveIndicatorWidth);
        imageSize = Size::make(float(side), float(side));
    } else if (Image* picture = shownImage()) {
        imageSize = picture->size();
    }
    ImagePosition position = m_imagePosition;
    if (isCheckLike())
        position = ImagePosition::ImageLeft;
    if (imageSize.width <= 0 || imageSize.height <= 0)
        position = ImagePosition::NoImage;
    if (m_title.isEmpty() && m_alternateTitle.isEmpty() && position != ImagePosition::NoImage)
        position = ImagePosition::ImageOnly;
    // An image larger than the area is shown whole, scaled down.
    const float scale = std::min({1.0f, area.width() > 0 ? area.width() / std::max(imageSize.width, 1.0f) : 1.0f,
                                  area.height() > 0 ? area.height() / std::max(imageSize.height, 1.0f) : 1.0f});
    const Size shown = Size::make(imageSize.width * scale, imageSize.height * scale);
    const auto centred = [&](Size size) {
        return Rect::makeXYWH(area.midX() - size.width / 2, area.midY() - size.height / 2, size.width, size.height);
    };
    Rect image;
    Rect title = area;
    switch (position) {
    case ImagePosition::NoImage:
        break;
    case ImagePosition::ImageOnly:
        image = centred(shown);
        title = Rect();
        break;
    case ImagePosition::ImageOverlaps:
        image = centred(shown);
        break;
    case ImagePosition::ImageLeft:
        image = Rect::makeXYWH(area.minX(), area.midY() - shown.height / 2, shown.width, shown.height);
        title = Rect::makeXYWH(image.maxX() + buttonCellImageGap, area.minY(),
                               std::max(0.0f, area.maxX() - image.maxX() - buttonCellImageGap), area.height());
        break;
    case ImagePosition::ImageRight:
        image = Rect::makeXYWH(area.maxX() - shown.width, area.midY() - shown.height / 2, shown.width, shown.height);
        title = Rect::makeXYWH(area.minX(), area.minY(), std::max(0.0f, image.minX() - buttonCellImageGap - area.minX()),
                               area.height());
        break;
    case ImagePosition::ImageBelow:
    case ImagePosition::ImageAbove: {
        // In the control's flipped coordinates "above" is the smaller y.
        const float titleHeight = std::min(area.height(), titleSize().height);
        const float imageHeight = std::min(shown.height, std::max(0.0f, area.height() - titleHeight));
        const bool imageFirst = position == ImagePosition::ImageAbove;
        const float imageY = imageFirst ? area.minY() : area.maxY() - imageHeight;
        image = Rect::makeXYWH(area.midX() - shown.width / 2, imageY, shown.width, imageHeight);
        title = Rect::makeXYWH(area.minX(), imageFirst ? area.maxY() - titleHeight : area.minY(), area.width(), titleHeight);
        break;
    }
    }
    if (imageRect)
        *imageRect = image;
    if (titleRect)
        *titleRect = title;
}

Rect ButtonCell::titleRectForBounds(const Rect& bounds) const
{
    Rect title;
    layOut(bounds, nullptr, &title);
    return title;
}

Rect ButtonCell::imageRectForBounds(const Rect& bounds) const
{
    Rect image;
    layOut(bounds, &image, nullptr);
    return image;
}

Size ButtonCell::cellSizeForBounds(const Rect& bounds) const
{
    const Size title = titleSize();
    Size image;
    if (isCheckLike()) {
        const int side = standardLookStyle().pixelMetric(QStyle::PM_IndicatorWidth);
        image = Size::make(float(side), float(side));
    } else if (Image* picture = shownImage()) {
        image = picture->size();
    }
    Size content;
    switch (image.width > 0 ? (isCheckLike() ? ImagePosition::ImageLeft : m_imagePosition) : ImagePosition::NoImage) {
    case ImagePosition::NoImage:
        content = title;
        break;
    case ImagePosition::ImageOnly:
        content = image;
        break;
    case ImagePosition::ImageOverlaps:
        content = Size::make(std::max(image.width, title.width), std::max(image.height, title.height));
        break;
    case ImagePosition::ImageLeft:
    case ImagePosition::ImageRight:
        content = Size::make(image.width + (title.width > 0 ? buttonCellImageGap + title.width : 0),
                             std::max(image.height, title.height));
        break;
    case ImagePosition::ImageBelow:
    case ImagePosition::ImageAbove:
        content = Size::make(std::max(image.width, title.width), image.height + title.height);
        break;
    }
    if (isBordered())
        content = Size::make(content.width + 2 * buttonCellBezelInsetX, content.height + 2 * buttonCellBezelInsetY);
    return content;
}

void ButtonCell::drawBezelWithFrame(const Rect& frame, View* controlView)
{
    const bool pressed = (isHighlighted() && (highlightsBy() & (CellMask::PushIn | CellMask::ChangeGray | CellMask::ChangeBackground)))
        || (state() == CellState::On && (showsStateBy() & (CellMask::ChangeGray | CellMask::ChangeBackground)));
    const QStyle::State styleState = buttonCellStyleState(isEnabled(), pressed, pressed ? CellState::On : CellState::Off);
    drawStandardLook(frame, [styleState](QPainter& painter, const QRect& area) {
        QStyleOptionButton option;
        option.rect = area;
        option.state = styleState;
        option.palette = standardLookStyle().standardPalette();
        standardLookStyle().drawControl(QStyle::CE_PushButtonBevel, &option, &painter);
    });
}

void ButtonCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    if (m_transparent)
        return;
    if (isBordered() && !isCheckLike())
        drawBezelWithFrame(cellFrame, controlView);
    drawInteriorWithFrame(cellFrame, controlView);
}

void ButtonCell::drawTitle(const QString& title, const Rect& rect, View* controlView)
{
    if (title.isEmpty() || rect.isEmpty())
        return;
    const QFont qfont = standardLookFont(font(), standardFontSize());
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | qtAlignmentFlags();
    const bool enabled = isEnabled();
    drawStandardLook(rect, [&](QPainter& painter, const QRect& box) {
        painter.setFont(qfont);
        QStyle& style = standardLookStyle();
        style.drawItemText(&painter, box, flags, style.standardPalette(), enabled, title, QPalette::ButtonText);
    });
}

void ButtonCell::drawImage(Image* image, const Rect& rect, View* controlView)
{
    if (!image || rect.isEmpty())
        return;
    drawUprightImage(rect, image->bitmap(), !isEnabled() && m_imageDimsWhenDisabled ? 0.5f : 1);
}

void ButtonCell::drawInteriorWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    Rect imageRect;
    Rect titleRect;
    layOut(cellFrame, &imageRect, &titleRect);
    if (isCheckLike()) {
        const bool radio = m_buttonType == ButtonType::Radio;
        const QStyle::State styleState = buttonCellStyleState(isEnabled(), isHighlighted(), state());
        drawStandardLook(imageRect, [radio, styleState](QPainter& painter, const QRect& area) {
            QStyleOptionButton option;
            option.rect = area;
            option.state = styleState;
            option.palette = standardLookStyle().standardPalette();
            standardLookStyle().drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                                              &option, &painter);
        });
    } else {
        drawImage(shownImage(), imageRect, controlView);
    }
    const QString text = showsAlternate() && !m_alternateTitle.isEmpty() ? m_alternateTitle : m_title;
    drawTitle(text, titleRect, controlView);
}

// Accessibility.

QStringList ButtonCell::accessibilityAttributeNames()
{
    static const QStringList names = ActionCell::accessibilityAttributeNames() + QStringList{AccessibilityAttribute::Title};
    return names;
}

Ref<Object> ButtonCell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role) {
        if (m_buttonType == ButtonType::Switch)
            return String::make(AccessibilityRole::CheckBox);
        if (m_buttonType == ButtonType::Radio)
            return String::make(AccessibilityRole::RadioButton);
        return String::make(AccessibilityRole::Button);
    }
    if (attribute == AccessibilityAttribute::Title)
        return String::make(title());
    if (attribute == AccessibilityAttribute::Value)
        return isCheckLike() ? Ref<Object>(Number::fromInt(state())) : nullptr;
    return ActionCell::accessibilityAttributeValue(attribute);
}

QStringList ButtonCell::accessibilityActionNames()
{
    return {AccessibilityAction::Press};
}

void ButtonCell::accessibilityPerformAction(const QString& action)
{
    if (action != AccessibilityAction::Press || !isEnabled())
        return;
    if (auto* control = objectCast<Control>(controlView()))
        control->accessibilityPressCell(this);
    else
        performClick(controlView());
}
