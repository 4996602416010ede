#pragma once

#include "Cell.h"

#include <QString>

class AttributedString;

/// The kinds of button; `setButtonType` sets the highlight and state-display masks of each. The
/// numbers are the system's.
enum class ButtonType {
    MomentaryLight = 0,
    PushOnPushOff = 1,
    Toggle = 2,
    Switch = 3,
    Radio = 4,
    MomentaryChange = 5,
    OnOff = 6,
    MomentaryPushIn = 7,
};

/// Where a button's image stands against its title; the numbers are the system's.
enum class ImagePosition { NoImage = 0, ImageOnly = 1, ImageLeft = 2, ImageRight = 3, ImageBelow = 4, ImageAbove = 5, ImageOverlaps = 6 };

/// The bits of a button's highlight and state-display masks.
namespace CellMask {
constexpr unsigned NoCell = 0;
constexpr unsigned Contents = 1;         // the alternate title and image
constexpr unsigned PushIn = 2;           // the bezel pressed in
constexpr unsigned ChangeGray = 4;       // the bezel darkened
constexpr unsigned ChangeBackground = 8; // the background changed
} // namespace CellMask

/// The looks of a bordered button's bezel; the numbers are the system's.
enum class BezelStyle { Rounded = 1, RegularSquare = 2, ThickSquare = 3, ThickerSquare = 4, Disclosure = 5, ShadowlessSquare = 6, Circular = 7, TexturedSquare = 8, HelpButton = 9, SmallSquare = 10, TexturedRounded = 11, RoundRect = 12, Recessed = 13, RoundedDisclosure = 14 };

/// The cell of a button: a title and an alternate title, an image and an alternate image placed
/// by the image position, a state shown and a highlight drawn as the masks say, and a key
/// equivalent.
///
/// The object value of a button cell is its state (a number); the title is kept apart. The
/// alternate title and image show while the cell is highlighted when `highlightsBy` has the
/// contents bit, and while it is on when `showsStateBy` has it. A click moves the state on for
/// the types that show a state (toggle, switch, radio, push-on-push-off, on-off); momentary ones
/// keep theirs, and a radio button stays on.
///
/// Standard look: switches and radio buttons are Qt's check box and radio button; a bordered
/// button is Qt's push-button bevel, pressed while highlighted by push-in or grey change and while
/// on with grey or background change shown; then image and title.
class ButtonCell : public ActionCell {
    TV_OBJECT(ButtonCell)
public:
    /// A bordered momentary push-in button with the title.
    static Ref<ButtonCell> createTextCell(const QString& title);
    static Ref<ButtonCell> createImageCell(Image* image);

    ButtonCell();
    explicit ButtonCell(const QString& title);
    explicit ButtonCell(Image* image);

    Ref<Object> copy() const override;

    void setButtonType(ButtonType type);
    /// The type last given to `setButtonType` (a momentary push-in button until then).
    ButtonType buttonType() const noexcept { return m_buttonType; }
    virtual unsigned highlightsBy() const { return m_highlightsBy; }
    void setHighlightsBy(unsigned mask) { m_highlightsBy = mask; }
    virtual unsigned showsStateBy() const { return m_showsStateBy; }
    void setShowsStateBy(unsigned mask) { m_showsStateBy = mask; }

    QString title() const override { return m_title; }
    void setTitle(const QString& title) override;
    /// The title with its attributes, when one was given; null otherwise.
    AttributedString* attributedTitle() const;
    /// Sets the title to the text and keeps the attributes for callers that read them back.
    void setAttributedTitle(AttributedString* title);
    QString alternateTitle() const { return m_alternateTitle; }
    void setAlternateTitle(const QString& title) { m_alternateTitle = title; }
    Image* alternateImage() const;
    void setAlternateImage(Image* image);
    /// The title stays; an image position of none becomes image-only or image-left.
    void setImage(Image* image) override;
    ImagePosition imagePosition() const noexcept { return m_imagePosition; }
    void setImagePosition(ImagePosition position) { m_imagePosition = position; }
    BezelStyle bezelStyle() const noexcept { return m_bezelStyle; }
    void setBezelStyle(BezelStyle style) { m_bezelStyle = style; }
    bool isTransparent() const noexcept { return m_transparent; }
    void setTransparent(bool transparent) { m_transparent = transparent; }
    bool imageDimsWhenDisabled() const noexcept { return m_imageDimsWhenDisabled; }
    void setImageDimsWhenDisabled(bool dims) { m_imageDimsWhenDisabled = dims; }

    QString keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(const QString& key) { m_keyEquivalent = key; }
    unsigned keyEquivalentModifierMask() const noexcept { return m_keyEquivalentModifiers; }
    void setKeyEquivalentModifierMask(unsigned mask) { m_keyEquivalentModifiers = mask; }

    /// Whether the alternate title and image show now.
    bool showsAlternate() const;

    // The value is the state.
    void setState(int state) override;
    void setObjectValue(Object* value) override;
    void setStringValue(const QString& value) override;
    void setIntValue(int value) override;
    void setFloatValue(float value) override;
    void setDoubleValue(double value) override;
    int nextState() const override;

    Rect titleRectForBounds(const Rect& bounds) const override;
    Rect imageRectForBounds(const Rect& bounds) const override;
    Size cellSizeForBounds(const Rect& bounds) const override;
    void drawWithFrame(const Rect& cellFrame, View* controlView) override;
    void drawInteriorWithFrame(const Rect& cellFrame, View* controlView) override;

    /// The title drawn in the rectangle in the cell's font, centred, dimmed when disabled.
    virtual void drawTitle(const QString& title, const Rect& rect, View* controlView);
    /// The image drawn in the rectangle, dimmed when disabled and `imageDimsWhenDisabled`.
    virtual void drawImage(Image* image, const Rect& rect, View* controlView);
    /// The bezel of a bordered button.
    virtual void drawBezelWithFrame(const Rect& frame, View* controlView);

    // Accessibility: a button (a check box for a switch, a radio button for a radio, whose value
    // is the state) with its title; pressing it clicks it when it is enabled.
    QStringList accessibilityAttributeNames() override;
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;
    QStringList accessibilityActionNames() override;
    void accessibilityPerformAction(const QString& action) override;

protected:
    ButtonCell(const ButtonCell& other);
    ~ButtonCell() override;

private:
    bool isCheckLike() const noexcept { return m_buttonType == ButtonType::Switch || m_buttonType == ButtonType::Radio; }
    Size titleSize() const;
    Image* shownImage() const;
    void layOut(const Rect& bounds, Rect* imageRect, Rect* titleRect) const;

    QString m_title;
    Ref<AttributedString> m_attributedTitle;
    QString m_alternateTitle;
    Ref<Image> m_alternateImage;
    ButtonType m_buttonType = ButtonType::MomentaryPushIn;
    unsigned m_highlightsBy = CellMask::PushIn | CellMask::ChangeGray | CellMask::ChangeBackground;
    unsigned m_showsStateBy = CellMask::NoCell;
    ImagePosition m_imagePosition = ImagePosition::NoImage;
    BezelStyle m_bezelStyle = BezelStyle::Rounded;
    bool m_transparent = false;
    bool m_imageDimsWhenDisabled = true;
    QString m_keyEquivalent;
    unsigned m_keyEquivalentModifiers = 0;
};
