#include "KRUAlert.h"

#include "KRUBundle.h"
#include "KRUNibLoader.h"

#include "Application.h"
#include "Button.h"
#include "Image.h"
#include "ImageView.h"
#include "Nib.h"
#include "Presenter.h"
#include "TextField.h"
#include "TextFieldCell.h"
#include "Window.h"

#include "AttributedString.h"
#include "Bundle.h"
#include "Font.h"

#include <algorithm>
#include <mutex>

TV_DEFINE_CLASS(KRUAlert, Object)

// The alert's interface, built in code: the panel with the icon at the top left, the message and
// the informative text beside it, and the two buttons at the bottom right.
struct KRUAlertInterface {
    static std::vector<Ref<Object>> build(Object* owner)
    {
        Ref<Panel> panel = Panel::create(Rect::makeXYWH(0, 0, 420, 130), WindowStyle::Titled);
        panel->setHidesOnDeactivate(false);
        View* content = panel->contentView();

        Ref<ImageView> icon = ImageView::create(Rect::makeXYWH(20, 50, 64, 64));
        icon->setAutoresizingMask(ViewAutoresizing::MinYMargin);
        content->addSubview(icon.get());

        auto textField = [content](const Rect& frame, Ref<Font> font) {
            Ref<TextField> field = TextField::create(frame);
            field->setEditable(false);
            field->setSelectable(true);
            field->setBezeled(false);
            field->setBordered(false);
            field->setDrawsBackground(false);
            field->setFont(font.get());
            field->cell()->setWraps(true);
            field->setAutoresizingMask(ViewAutoresizing::WidthSizable | ViewAutoresizing::MinYMargin);
            content->addSubview(field.get());
            return field;
        };
        Ref<TextField> message = textField(Rect::makeXYWH(104, 97, 296, 17), Font::boldSystemFont(13));
        Ref<TextField> informative = textField(Rect::makeXYWH(104, 75, 296, 14), Font::systemFont(11));

        auto button = [content, owner](const Rect& frame, const QString& title, const char* action, const QString& key) {
            Ref<Button> made = Button::create(frame);
            made->setTitle(title);
            made->setKeyEquivalent(key);
            made->setTarget(owner);
            made->setAction(Selector(action));
            made->setAutoresizingMask(ViewAutoresizing::MinXMargin | ViewAutoresizing::MaxYMargin);
            content->addSubview(made.get());
            return made;
        };
        Ref<Button> defaultButton = button(Rect::makeXYWH(314, 12, 92, 32), QStringLiteral("OK"), "defaultButtonPressed:",
            QStringLiteral("\r"));
        Ref<Button> alternateButton = button(Rect::makeXYWH(222, 12, 92, 32), QStringLiteral("Cancel"),
            "aleternateButtonPressed:", QStringLiteral("\x1b"));

        if (auto* alert = objectCast<KRUAlert>(owner)) {
            alert->m_panel = panel.get();
            alert->m_messageTextField = message.get();
            alert->m_informativeTextTextField = informative.get();
            alert->m_iconImageView = icon.get();
            alert->m_defaultButton = defaultButton.get();
            alert->m_alternateButton = alternateButton.get();
        }
        return {panel};
    }
};

namespace {

void alertRegisterInterface()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Nib::registerNib(*GetKRUBundle(), KRUAlert::nibName(), &KRUAlertInterface::build);
        KRUAlert::staticClass().addMethod(Selector("defaultButtonPressed:"), [](Object& self, const Arguments& arguments) {
            static_cast<KRUAlert&>(self).defaultButtonPressed(arguments.empty() ? nullptr : arguments.front().get());
            return Ref<Object>();
        });
        KRUAlert::staticClass().addMethod(Selector("aleternateButtonPressed:"), [](Object& self, const Arguments& arguments) {
            static_cast<KRUAlert&>(self).aleternateButtonPressed(arguments.empty() ? nullptr : arguments.front().get());
            return Ref<Object>();
        });
    });
}

} // namespace

const QString& KRUAlert::nibName()
{
    static const QString name = QStringLiteral("KRUAlertPanel");
    return name;
}

Ref<KRUAlert> KRUAlert::create()
{
    return makeRef<KRUAlert>();
}

KRUAlert::KRUAlert() : m_nibLoader(KRUNibLoader::create())
{
    alertRegisterInterface();
    if (Ref<Nib> nib = Nib::createWithNibNamed(nibName(), GetKRUBundle()))
        m_nibLoader->loadNib(*nib, this);
}

KRUAlert::~KRUAlert()
{
    if (m_panel && m_panel->isVisible())
        m_panel->orderOut(nullptr);
}

void KRUAlert::setAttributedInformativeTextString(const AttributedString* text)
{
    if (text == m_attributedInformativeTextString.get())
        return;
    m_attributedInformativeTextString = text ? objectCast<AttributedString>(text->copy()) : nullptr;
}

void KRUAlert::setIcon(Image* icon)
{
    m_iconImage = Ref<Image>::retain(icon);
}

int KRUAlert::runModal()
{
    if (!m_panel)
        return ModalResponse::Aborted;
    setupControls();
    const int code = Presenter::current().runModalWindow(*m_panel);
    m_panel->orderOut(nullptr);
    return code;
}

void KRUAlert::defaultButtonPressed(Object*)
{
    Application::shared()->stopModalWithCode(1000);
}

void KRUAlert::aleternateButtonPressed(Object*)
{
    Application::shared()->stopModalWithCode(1001);
}

Ref<MutableAttributedString> KRUAlert::informativeTextStringWithFontFromNib() const
{
    if (!m_attributedInformativeTextString)
        return nullptr;
    Ref<MutableAttributedString> text = objectCast<MutableAttributedString>(m_attributedInformativeTextString->mutableCopy());
    if (m_informativeTextTextField)
        text->addAttribute(AttributeName::Font, Ref<Object>::retain(m_informativeTextTextField->font()),
            Range{0, text->length()});
    return text;
}

void KRUAlert::setupControls()
{
    if (m_messageTextField && !m_messageString.isNull())
        m_messageTextField->setStringValue(m_messageString);
    if (m_informativeTextTextField) {
        if (m_attributedInformativeTextString) {
            Ref<AttributedString> text = m_attributedInformativeTextString;
            if (m_useFontFromNib)
                text = informativeTextStringWithFontFromNib();
            m_informativeTextTextField->setObjectValue(text.get());
        } else if (!m_informativeTextString.isNull()) {
            m_informativeTextTextField->setStringValue(m_informativeTextString);
        } else {
            m_informativeTextTextField->setStringValue(QStringLiteral(""));
        }
    }
    setupIcon();
    setupButtons();
    layout();
}

void KRUAlert::setupIcon()
{
    if (!m_iconImageView)
        return;
    m_iconImageView->setImage(m_iconImage ? m_iconImage.get() : Image::named(QStringLiteral("NSApplicationIcon")).get());
}

void KRUAlert::setupButtons()
{
    if (m_defaultButton && !m_defaultButtonTitle.isNull())
        m_defaultButton->setTitle(m_defaultButtonTitle);
    if (!m_alternateButton)
        return;
    if (!m_alternateButtonTitle.isNull()) {
        m_alternateButton->setTitle(m_alternateButtonTitle);
        m_alternateButton->setHidden(false);
    } else {
        m_alternateButton->setHidden(true);
    }
}

void KRUAlert::layout()
{
    if (!m_panel || !m_messageTextField || !m_informativeTextTextField)
        return;
    const Rect message = m_messageTextField->frame();
    const Rect informative = m_informativeTextTextField->frame();
    const Rect panelFrame = m_panel->frame();
    float textWidth = std::max(message.size.width, informative.size.width);
    if (m_minWidth > panelFrame.size.width)
        textWidth += m_minWidth - panelFrame.size.width;

    const Size messageSize = m_messageTextField->cell()->cellSizeForBounds(Rect::makeXYWH(0, 0, textWidth, 10000.0f));
    const float messageGrowth = messageSize.height - message.size.height;
    m_messageTextField->setFrame(
        Rect::makeXYWH(message.origin.x, message.origin.y - messageGrowth, message.size.width, messageSize.height));
    const float messageWidening = messageSize.width - message.size.width;

    const Size informativeSize =
        m_informativeTextTextField->cell()->cellSizeForBounds(Rect::makeXYWH(0, 0, textWidth, 10000.0f));
    const float informativeGrowth = informativeSize.height - informative.size.height;
    m_informativeTextTextField->setFrame(Rect::makeXYWH(informative.origin.x,
        informative.origin.y - messageGrowth - informativeGrowth, informative.size.width, informativeSize.height));
    const float informativeWidening = informativeSize.width - informative.size.width;

    std::vector<Button*> buttons;
    if (m_defaultButton)
        buttons.push_back(m_defaultButton);
    if (m_alternateButton && !m_alternateButton->isHidden())
        buttons.push_back(m_alternateButton);
    layoutButtons(buttons);

    // Short texts do not narrow the panel below its interface's width, which would push the
    // buttons onto the icon.
    const float widening = std::max(0.0f, std::max(messageWidening, informativeWidening));
    const float growth = messageGrowth + informativeGrowth;
    m_panel->setFrame(Rect::makeXYWH(panelFrame.origin.x, panelFrame.origin.y - growth, panelFrame.size.width + widening,
                          panelFrame.size.height + growth),
        true);
}

void KRUAlert::layoutButtons(const std::vector<Button*>& buttons)
{
    float previousX = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Button* button = buttons[i];
        const Rect frame = button->frame();
        button->sizeToFit();
        const float fitted = button->frame().size.width;
        const float width = fitted + 9 < 79 ? 91 : fitted + 9 + 12;
        const float x = i == 0 ? frame.origin.x - (width - frame.size.width) : previousX - width;
        button->setFrame(Rect::makeXYWH(x, frame.origin.y, width, frame.size.height));
        previousX = x;
    }
}
