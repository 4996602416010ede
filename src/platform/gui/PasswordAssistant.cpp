#include "PasswordAssistant.h"

#include "Button.h"
#include "ProgressIndicator.h"
#include "TextField.h"
#include "View.h"
#include "Window.h"

#include "NotificationCenter.h"

#include <QRandomGenerator>
#include <QSet>

#include <cctype>
#include <cmath>
#include <mutex>

TV_DEFINE_CLASS(PasswordAssistant, Object)

namespace {

const QString& passwordAssistantAlphabet()
{
    static const QString alphabet = QStringLiteral("abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    return alphabet;
}

constexpr int PasswordAssistantSuggestionLength = 16;
constexpr double PasswordAssistantFullStrengthBits = 80.0;

void passwordAssistantRegisterActions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        PasswordAssistant::staticClass().addMethod(Selector("suggest:"), [](Object& self, const Arguments&) {
            static_cast<PasswordAssistant&>(self).suggest();
            return Ref<Object>();
        });
        PasswordAssistant::staticClass().addMethod(Selector("useSuggestion:"), [](Object& self, const Arguments&) {
            static_cast<PasswordAssistant&>(self).useSuggestion();
            return Ref<Object>();
        });
    });
}

} // namespace

Ref<PasswordAssistant> PasswordAssistant::create()
{
    return Ref<PasswordAssistant>::adopt(new PasswordAssistant);
}

PasswordAssistant::~PasswordAssistant()
{
    if (mPanel && mPanel->isVisible())
        mPanel->orderOut(nullptr);
}

QString PasswordAssistant::generatePassword(int length)
{
    const QString& alphabet = passwordAssistantAlphabet();
    QString password;
    password.reserve(qMax(0, length));
    for (int i = 0; i < length; ++i)
        password.append(alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))));
    return password;
}

int PasswordAssistant::qualityOfPassword(const QString& password)
{
    if (password.isEmpty())
        return 0;
    bool lower = false, upper = false, digit = false, other = false;
    QSet<char32_t> distinct;
    for (char32_t c : password.toUcs4()) {
        distinct.insert(c);
        if (c < 128 && std::islower(int(c)))
            lower = true;
        else if (c < 128 && std::isupper(int(c)))
            upper = true;
        else if (c < 128 && std::isdigit(int(c)))
            digit = true;
        else
            other = true;
    }
    const int pool = (lower ? 26 : 0) + (upper ? 26 : 0) + (digit ? 10 : 0) + (other ? 33 : 0);
    const double bits = double(distinct.size()) * std::log2(double(qMax(pool, 2)));
    return int(std::lround(qMin(100.0, 100.0 * bits / PasswordAssistantFullStrengthBits)));
}

void PasswordAssistant::attachToWindow(Window* window, TextField* newPasswordField, TextField* verifyField,
    TextField* oldPasswordField)
{
    detach();
    mWindow = WeakRef<Window>(window);
    mNewField = WeakRef<TextField>(newPasswordField);
    mVerifyField = WeakRef<TextField>(verifyField);
    mOldField = WeakRef<TextField>(oldPasswordField);
    if (newPasswordField) {
        mTyping = NotificationCenter::defaultCenter().addObserver(ControlNotification::TextDidChange, newPasswordField,
            [this](Notification&) { updateMeter(); });
    }
    updateMeter();
}

void PasswordAssistant::detach()
{
    mTyping.reset();
    mWindow = WeakRef<Window>();
    mNewField = WeakRef<TextField>();
    mVerifyField = WeakRef<TextField>();
    mOldField = WeakRef<TextField>();
    mSuggestion.clear();
    if (mSuggestionField)
        mSuggestionField->setStringValue(QString());
    if (mPanel && mPanel->isVisible())
        mPanel->orderOut(nullptr);
}

Panel* PasswordAssistant::panel()
{
    if (mPanel)
        return mPanel.get();
    mPanel = Panel::create(Rect::makeXYWH(0, 0, 320, 120), WindowStyle::Titled | WindowStyle::Closable | WindowStyle::UtilityWindow);
    mPanel->setTitle(QStringLiteral("Password Assistant"));
    mPanel->setHidesOnDeactivate(false);
    View* content = mPanel->contentView();

    Ref<TextField> suggestion = TextField::create(Rect::makeXYWH(20, 78, 280, 22));
    suggestion->setEditable(false);
    suggestion->setSelectable(true);
    content->addSubview(suggestion.get());
    mSuggestionField = suggestion.get();

    Ref<ProgressIndicator> meter = ProgressIndicator::create(Rect::makeXYWH(20, 52, 280, 16));
    meter->setIndeterminate(false);
    meter->setMaxValue(100);
    content->addSubview(meter.get());
    mMeter = meter.get();

    passwordAssistantRegisterActions();
    auto button = [content, this](const Rect& frame, const QString& title, const char* action) {
        Ref<Button> made = Button::create(frame);
        made->setTitle(title);
        made->setTarget(this);
        made->setAction(Selector(action));
        content->addSubview(made.get());
    };
    button(Rect::makeXYWH(116, 12, 92, 32), QStringLiteral("Suggest"), "suggest:");
    button(Rect::makeXYWH(208, 12, 92, 32), QStringLiteral("Use"), "useSuggestion:");
    updateMeter();
    return mPanel.get();
}

void PasswordAssistant::showPanel()
{
    Panel* shown = panel();
    suggest();
    if (Ref<Window> window = mWindow.lock()) {
        const Rect frame = window->frame();
        shown->setFrameOrigin(Point{frame.maxX() + 8, frame.maxY() - shown->frame().size.height});
    }
    shown->orderFront(nullptr);
}

void PasswordAssistant::suggest()
{
    mSuggestion = generatePassword(PasswordAssistantSuggestionLength);
    if (mSuggestionField)
        mSuggestionField->setStringValue(mSuggestion);
}

void PasswordAssistant::useSuggestion()
{
    if (mSuggestion.isEmpty())
        return;
    for (const WeakRef<TextField>* weak : {&mNewField, &mVerifyField}) {
        if (Ref<TextField> field = weak->lock()) {
            field->setStringValue(mSuggestion);
            NotificationCenter::defaultCenter().postNotificationName(ControlNotification::TextDidChange, field.get());
        }
    }
    updateMeter();
}

int PasswordAssistant::quality() const
{
    Ref<TextField> field = mNewField.lock();
    return field ? qualityOfPassword(field->stringValue()) : 0;
}

void PasswordAssistant::updateMeter()
{
    if (mMeter)
        mMeter->setDoubleValue(quality());
}
