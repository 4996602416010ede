#pragma once

#include "Object.h"

#include <QString>

#include <vector>

class AttributedString;
class Button;
class Image;
class ImageView;
class KRUNibLoader;
class MutableAttributedString;
class Panel;
class TextField;

/// An application-modal alert panel with a message, an informative text (plain or attributed),
/// an icon and one or two buttons, whose panel grows to fit its texts and can be given a minimum
/// width. Its interface is "KRUAlertPanel" of this library's bundle; the default button answers
/// 1000 and the alternate one 1001. Running it goes through the platform's presenter, which shows
/// the panel (or, in tests, answers it). Main thread only.
class KRUAlert : public Object {
    TV_OBJECT(KRUAlert)
public:
    /// Loads the interface with the alert as its owner.
    static Ref<KRUAlert> create();
    KRUAlert();

    void setMessageString(const QString& message) { m_messageString = message; }
    void setInformativeTextString(const QString& text) { m_informativeTextString = text; }
    void setAttributedInformativeTextString(const AttributedString* text);
    void setDefaultButtonTitle(const QString& title) { m_defaultButtonTitle = title; }
    void setAlternateButtonTitle(const QString& title) { m_alternateButtonTitle = title; }
    void setIcon(Image* icon);
    /// Gives the attributed informative text the informative field's font, over the whole text.
    void setUseFontFromNib(bool useFontFromNib) { m_useFontFromNib = useFontFromNib; }
    void setMinWidth(float minWidth) { m_minWidth = minWidth; }

    // The interface's objects; callers may adjust them before running.
    Panel* panel() const noexcept { return m_panel; }
    TextField* messageTextField() const noexcept { return m_messageTextField; }
    TextField* informativeTextTextField() const noexcept { return m_informativeTextTextField; }
    Button* defaultButton() const noexcept { return m_defaultButton; }
    Button* alternateButton() const noexcept { return m_alternateButton; }
    ImageView* iconImageView() const noexcept { return m_iconImageView; }

    /// Sets the controls up, runs the panel modally and orders it out; answers 1000 for the
    /// default button and 1001 for the alternate one.
    int runModal();
    /// The buttons' actions: they end the modal run with 1000 and 1001.
    void defaultButtonPressed(Object* sender);
    void aleternateButtonPressed(Object* sender);

    /// A copy of the attributed informative text with the informative field's font over all of it.
    Ref<MutableAttributedString> informativeTextStringWithFontFromNib() const;

    // The steps of `runModal`, which a subclass may change.
    /// Fills the fields, the icon and the buttons, then lays the panel out.
    virtual void setupControls();
    /// The icon set, or the application's icon ("NSApplicationIcon").
    virtual void setupIcon();
    /// The titles given (the interface's default title stays without one); no alternate title
    /// hides the alternate button.
    virtual void setupButtons();
    /// Grows the text fields to their texts (downward) and the panel with them, keeping its top.
    /// The panel widens with the texts and the minimum width, and never narrows.
    virtual void layout();
    /// Sizes each button to its title (at least 91 wide, 21 more than the title otherwise) and
    /// places them touching, right to left from the first button's right edge.
    virtual void layoutButtons(const std::vector<Button*>& buttons);

    /// The name of the interface in this library's bundle.
    static const QString& nibName();

protected:
    ~KRUAlert() override;

private:
    friend struct KRUAlertInterface;

    // Outlets, owned by the interface's top-level panel.
    Panel* m_panel = nullptr;
    TextField* m_messageTextField = nullptr;
    TextField* m_informativeTextTextField = nullptr;
    ImageView* m_iconImageView = nullptr;
    Button* m_defaultButton = nullptr;
    Button* m_alternateButton = nullptr;
    Ref<KRUNibLoader> m_nibLoader;
    QString m_messageString;
    QString m_informativeTextString;
    Ref<AttributedString> m_attributedInformativeTextString;
    Ref<Image> m_iconImage;
    QString m_defaultButtonTitle;
    QString m_alternateButtonTitle;
    bool m_useFontFromNib = false;
    float m_minWidth = 0;
};
