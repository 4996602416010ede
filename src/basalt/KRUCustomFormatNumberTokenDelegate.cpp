#include "KRUCustomFormatNumberTokenDelegate.h"

#include "FormattersBundle.h"
#include "KRUAssert.h"
#include "KRUCustomFormatNumberFormatViewController.h"
#include "KRULog.h"
#include "KRUNumberFormat.h"
#include "KRUNumberFormatter.h"

#include "Application.h"
#include "Event.h"
#include "Menu.h"
#include "MenuItem.h"
#include "TokenFieldEditor.h"

#include "Array.h"
#include "Beep.h"
#include "IndexSet.h"
#include "MutableArray.h"
#include "MutableIndexSet.h"
#include "MutableString.h"
#include "Pasteboard.h"

#include <cstdio>

TV_DEFINE_CLASS(KRUCustomFormatNumberTokenDelegate, Object)

const QString KRUCustomFormatTokensPboardType = QStringLiteral("KRU Custom Format Tokens Pboard Type");
const QString KRUCustomFormatDragMoveWorkaroundPboardType = QStringLiteral("KRU Drag Move Pboard Type");

namespace {

constexpr int kNumberTokenMaxDigits = 350;
constexpr int kNumberTokenShowSeparatorTag = 342;
constexpr int kNumberTokenHideSeparatorTag = 343;
constexpr char16_t kNumberTokenAttachmentCharacter = 0xFFFC;

[[maybe_unused]] const bool numberTokenDelegateActions = [] {
    KRUCustomFormatNumberTokenDelegate::staticClass().addMethod(
        Selector("didTokenPopupChange:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            static_cast<KRUCustomFormatNumberTokenDelegate&>(self).didTokenPopupChange(
                arguments.empty() ? nullptr : arguments.front().get());
            return nullptr;
        });
    return true;
}();

QString numberTokenText(const Object* token)
{
    auto* string = objectCast<const String>(token);
    return string ? string->string() : QString();
}

bool numberTokenIsSpecial(const Object* token)
{
    return KRUIsSpecialCustomNumberFormatToken(numberTokenText(token));
}

bool numberTokenIsOfType(const Object* token, std::int32_t type)
{
    return KRUIsSpecialCustomNumberFormatTokenOfType(numberTokenText(token), type);
}

bool numberTokenIsFlexibleSpace(const QString& token)
{
    return KRUIsSpecialCustomNumberFormatTokenOfType(token, KRUCustomNumberFormatTokenTypeSpace) &&
           KRUSpaceCharacterInCustomNumberFormatSpaceToken(token) == QChar(KRUCustomNumberFormatSpaceFlexibleCharacter);
}

QString numberTokenLocalized(const char* key)
{
    return formattersbundle::localizedString(QString::fromLatin1(key));
}

/// The placeholder as the field shows it: a space placeholder is drawn as a dash.
QString numberTokenVisiblePlaceholder(const QString& placeholder)
{
    return placeholder == QLatin1String("?") ? QStringLiteral("-") : placeholder;
}

QString numberTokenSpaceDisplay(QChar space)
{
    switch (space.unicode()) {
    case KRUCustomNumberFormatSpaceNarrowCharacter:
        return QString(QChar(0x2013));
    case KRUCustomNumberFormatSpaceNormalCharacter:
        return QStringLiteral("-");
    case KRUCustomNumberFormatSpaceWideCharacter:
        return QString(QChar(0x2014));
    case KRUCustomNumberFormatSpaceFlexibleCharacter:
        return QStringLiteral("--");
    default:
        return QString();
    }
}

QString numberTokenIntegerToken(int digits, bool separator, const QString& placeholder)
{
    return KRUCustomNumberFormatIntegerTokenRepresentedString(unsigned(std::max(digits, 0)), separator, placeholder);
}

QString numberTokenDecimalToken(int digits, const QString& placeholder)
{
    return KRUCustomNumberFormatDecimalTokenRepresentedString(unsigned(std::max(digits, 0)), placeholder);
}

/// The three-element represented object of a replacing menu item.
Ref<Array> numberTokenMenuObject(TokenField* field, Object* token, const QString& replacement)
{
    return Array::make({Ref<Object>::retain(field), Ref<Object>::retain(token), String::make(replacement)});
}

} // namespace

QString KRUCustomNumberFormatDisplayNameForScaleCharacter(QChar character)
{
    switch (character.unicode()) {
    case u'%':
        return numberTokenLocalized("Percent");
    case u'C':
        return numberTokenLocalized("Hundreds");
    case u'K':
        return numberTokenLocalized("Thousands");
    case u'M':
        return numberTokenLocalized("Millions");
    case u'B':
        return numberTokenLocalized("Billions");
    case u'T':
        return numberTokenLocalized("Trillions");
    case u'E':
        return numberTokenLocalized("Scientific");
    default:
        return QString(QLatin1String(""));
    }
}

Ref<KRUCustomFormatNumberTokenDelegate> KRUCustomFormatNumberTokenDelegate::create(
    KRUCustomFormatNumberFormatViewController* viewController)
{
    return Ref<KRUCustomFormatNumberTokenDelegate>::adopt(new KRUCustomFormatNumberTokenDelegate(viewController));
}

KRUCustomFormatNumberTokenDelegate::KRUCustomFormatNumberTokenDelegate(
    KRUCustomFormatNumberFormatViewController* viewController)
    : mViewController(viewController)
{
}

QString KRUCustomFormatNumberTokenDelegate::identityText() const
{
    return QString::number(reinterpret_cast<quintptr>(this), 16);
}

void KRUCustomFormatNumberTokenDelegate::prepareTokenField(TokenField* field, Array* tokens)
{
    if (!field)
        return;
    field->setDelegate(this);
    field->setTokenizingCharacterSet(mSeparators);
    field->setTokenStyle(TokenStyle::PlainText);
    if (tokens) {
        field->setObjectValue(nullptr);
        field->setObjectValue(tokens);
    }
}

void KRUCustomFormatNumberTokenDelegate::prepareTokenFieldWithToken(TokenField* field, const QString& token)
{
    Ref<Array> tokens = Array::make({MutableString::make(token)});
    prepareTokenField(field, tokens.get());
}

void KRUCustomFormatNumberTokenDelegate::setObjectValueForTokenField(Array* tokens, TokenField* field)
{
    if (field)
        field->setObjectValue(tokens);
}

void KRUCustomFormatNumberTokenDelegate::setStringValueForTokenField(const QString& text, TokenField* field)
{
    setObjectValueForTokenField(representedObjectsForPattern(text).get(), field);
}

Ref<Array> KRUCustomFormatNumberTokenDelegate::representedObjectsForPattern(const QString& text) const
{
    return Array::make({MutableString::make(text)});
}

std::uint32_t KRUCustomFormatNumberTokenDelegate::selectedTokenIndex(const QString& text, std::uint32_t characterIndex)
{
    if (text.isEmpty() || characterIndex == 0)
        return 0;
    std::uint32_t starts = 0;
    const auto end = std::min<std::uint32_t>(characterIndex, std::uint32_t(text.size()));
    for (std::uint32_t p = 0; p < end; ++p) {
        if (p == 0 || text.at(p).unicode() == kNumberTokenAttachmentCharacter ||
            text.at(p - 1).unicode() == kNumberTokenAttachmentCharacter)
            ++starts;
    }
    return starts;
}

QString KRUCustomFormatNumberTokenDelegate::displayStringForToken(const QString& token)
{
    if (!KRUIsSpecialCustomNumberFormatToken(token))
        return token;
    const QString content = token.mid(2);
    switch (token.at(1).unicode()) {
    case KRUCustomNumberFormatTokenCurrencyIdentifierCharacter:
        return KRUNumberFormatter::currencySymbolForCurrencyCode(KRUCurrencyCodeFromCustomNumberFormatCurrencyToken(token));
    case KRUCustomNumberFormatTokenIntegerIdentifierCharacter:
        return KRUCustomNumberFormatIntegerTokenDisplayString(
            KRUNumberOfDigitsInCustomNumberFormatIntegerToken(token), KRUCustomFormatIntegerTokenUsesSeparator(token),
            numberTokenVisiblePlaceholder(KRUDigitPlaceholderStringInDigitToken(token)));
    case KRUCustomNumberFormatTokenDecimalIdentifierCharacter:
        return KRUCustomNumberFormatDecimalTokenDisplayString(
            KRUNumberOfDigitsInCustomNumberFormatDecimalToken(token),
            numberTokenVisiblePlaceholder(KRUDigitPlaceholderStringInDigitToken(token)));
    case KRUCustomNumberFormatTokenSpaceIdentifierCharacter: {
        const QString shown = numberTokenSpaceDisplay(KRUSpaceCharacterInCustomNumberFormatSpaceToken(token));
        return shown.isEmpty() ? token : shown;
    }
    case KRUCustomNumberFormatTokenFractionIdentifierCharacter:
        return QString(QChar(0x00BD));
    case KRUCustomNumberFormatTokenScaleIdentifierCharacter: {
        const QChar scale = KRUScaleCharacterInCustomNumberFormatScaleToken(token);
        if (scale == QLatin1Char('E'))
            return QStringLiteral("E+00");
        const QString symbol = KRUFormatStringFromCustomNumberFormatScaleToken(token);
        return symbol.isEmpty() ? KRUCustomNumberFormatDisplayNameForScaleCharacter(scale) : symbol;
    }
    case KRUCustomNumberFormatTokenTextIdentifierCharacter:
        return content;
    default:
        return token;
    }
}

QString KRUCustomFormatNumberTokenDelegate::tokenFieldDisplayStringForRepresentedObject(TokenField*,
                                                                                        Object* representedObject)
{
    return displayStringForToken(numberTokenText(representedObject));
}

QString KRUCustomFormatNumberTokenDelegate::tokenFieldEditingStringForRepresentedObject(TokenField*, Object*)
{
    // No token is edited as text: literal text is typed between tokens instead.
    return QString();
}

Ref<Object> KRUCustomFormatNumberTokenDelegate::tokenFieldRepresentedObjectForEditingString(TokenField*,
                                                                                            const QString& text)
{
    return MutableString::make(text);
}

TokenStyle KRUCustomFormatNumberTokenDelegate::tokenFieldStyleForRepresentedObject(TokenField*,
                                                                                   Object* representedObject)
{
    return numberTokenIsSpecial(representedObject) ? TokenStyle::Default : TokenStyle::PlainText;
}

bool KRUCustomFormatNumberTokenDelegate::tokenFieldHasMenuForRepresentedObject(TokenField* tokenField,
                                                                               Object* representedObject)
{
    return tokenField && tokenField->isEditable() && numberTokenIsSpecial(representedObject) &&
           !numberTokenIsOfType(representedObject, KRUCustomNumberFormatTokenTypeText);
}

bool KRUCustomFormatNumberTokenDelegate::tokenFieldWriteRepresentedObjectsToPasteboard(TokenField*, Array* objects,
                                                                                       Pasteboard* pasteboard)
{
    if (!pasteboard)
        return false;
    QStringList texts;
    if (objects) {
        for (const Ref<Object>& token : *objects)
            texts.append(numberTokenText(token.get()));
    }
    pasteboard->declareTypes({KRUCustomFormatTokensPboardType}, nullptr);
    pasteboard->setPropertyList(Array::fromStrings(texts).get(), KRUCustomFormatTokensPboardType);

    // The drag pasteboard says whether these tokens are being dragged out of this delegate's
    // field, so that dropping them back is a move and not a duplicate.
    Ref<Pasteboard> drag = Pasteboard::dragPasteboard();
    const QString marker = pasteboard == drag.get() ? identityText() : QString(QLatin1String(""));
    drag->addTypes({KRUCustomFormatDragMoveWorkaroundPboardType}, nullptr);
    drag->setString(marker, KRUCustomFormatDragMoveWorkaroundPboardType);
    return true;
}

Ref<Array> KRUCustomFormatNumberTokenDelegate::tokenFieldReadFromPasteboard(TokenField*, Pasteboard* pasteboard)
{
    if (!pasteboard)
        return nullptr;
    const QString type = pasteboard->availableTypeFromArray({KRUCustomFormatTokensPboardType, PasteboardType::String});
    if (type == KRUCustomFormatTokensPboardType) {
        const Ref<Object> list = pasteboard->propertyListForType(type);
        auto* stored = objectCast<Array>(list.get());
        Ref<MutableArray> tokens = MutableArray::make();
        if (stored) {
            for (const Ref<Object>& token : *stored) {
                if (auto* text = objectCast<String>(token.get()))
                    tokens->addObject(MutableString::make(text->string()));
            }
        }
        return tokens;
    }
    if (type == PasteboardType::String) {
        const QString text = pasteboard->stringForType(type);
        return Array::make({MutableString::make(text.isNull() ? QString(QLatin1String("")) : text)});
    }
    return nullptr;
}

Ref<Array> KRUCustomFormatNumberTokenDelegate::tokenFieldShouldAddObjectsAtIndex(TokenField* tokenField, Array* tokens,
                                                                                 std::size_t)
{
    if (!tokens)
        return Array::make();

    Ref<Pasteboard> drag = Pasteboard::dragPasteboard();
    if (drag->types().contains(KRUCustomFormatDragMoveWorkaroundPboardType) &&
        drag->stringForType(KRUCustomFormatDragMoveWorkaroundPboardType) == identityText()) {
        drag->setString(QString(QLatin1String("")), KRUCustomFormatDragMoveWorkaroundPboardType);
        const Event* event = Application::shared() ? Application::shared()->currentEvent() : nullptr;
        const bool option = event && (event->modifierFlags() & ModifierFlag::Option);
        if (!option)
            return Ref<Array>::retain(tokens);
    }
    if (mInShouldAddObjects)
        return Ref<Array>::retain(tokens);
    mInShouldAddObjects = true;
    Ref<Array> result = checkedTokensToAdd(tokenField, tokens);
    mInShouldAddObjects = false;
    return result;
}

Ref<Array> KRUCustomFormatNumberTokenDelegate::checkedTokensToAdd(TokenField* field, Array* tokens)
{
    bool anySpecial = false;
    bool anyScale = false;
    bool anyCurrency = false;
    bool anyFlexibleSpace = false;
    bool anyInteger = false;
    bool anyText = false;
    for (const Ref<Object>& token : *tokens) {
        const QString text = numberTokenText(token.get());
        if (!KRUIsSpecialCustomNumberFormatToken(text))
            continue;
        anySpecial = true;
        anyScale = anyScale || KRUIsSpecialCustomNumberFormatTokenOfType(text, KRUCustomNumberFormatTokenTypeScale);
        anyCurrency = anyCurrency || KRUIsSpecialCustomNumberFormatTokenOfType(text, KRUCustomNumberFormatTokenTypeCurrency);
        anyFlexibleSpace = anyFlexibleSpace || numberTokenIsFlexibleSpace(text);
        anyInteger = anyInteger || KRUIsSpecialCustomNumberFormatTokenOfType(text, KRUCustomNumberFormatTokenTypeInteger);
        anyText = anyText || KRUIsSpecialCustomNumberFormatTokenOfType(text, KRUCustomNumberFormatTokenTypeText);
    }
    // Only the first row (the default format) may be a text format.
    if (anyText && mViewController && mViewController->formatNumber() != 0)
        return Array::make();

    Ref<Array> result = Ref<Array>::retain(tokens);
    Ref<MutableArray> adjusted;
    auto adjustable = [&]() -> MutableArray& {
        if (!adjusted) {
            adjusted = MutableArray::make(tokens->objects());
            result = adjusted;
        }
        return *adjusted;
    };
    Ref<Array> existing = field ? field->tokens() : Array::make();
    for (const Ref<Object>& token : *existing) {
        const QString text = numberTokenText(token.get());
        const bool special = KRUIsSpecialCustomNumberFormatToken(text);
        const bool isText = KRUIsSpecialCustomNumberFormatTokenOfType(text, KRUCustomNumberFormatTokenTypeText);
        if ((anySpecial && isText) || (anyText && special))
            return Array::make();
        if (anyScale && KRUIsSpecialCustomNumberFormatTokenOfType(text, KRUCustomNumberFormatTokenTypeScale))
            return Array::make();
        if (anyCurrency && KRUIsSpecialCustomNumberFormatTokenOfType(text, KRUCustomNumberFormatTokenTypeCurrency))
            return Array::make();

        // All integer tokens of a format share one separator setting.
        if (anyInteger && KRUIsSpecialCustomNumberFormatTokenOfType(text, KRUCustomNumberFormatTokenTypeInteger)) {
            const bool separator = KRUCustomFormatIntegerTokenUsesSeparator(text);
            for (std::size_t i = 0; i < result->count(); ++i) {
                const QString candidate = numberTokenText(result->objectAtIndex(i).get());
                if (!KRUIsSpecialCustomNumberFormatTokenOfType(candidate, KRUCustomNumberFormatTokenTypeInteger) ||
                    KRUCustomFormatIntegerTokenUsesSeparator(candidate) == separator)
                    continue;
                adjustable().replaceObjectAtIndex(
                    i, MutableString::make(numberTokenIntegerToken(KRUNumberOfDigitsInCustomNumberFormatIntegerToken(candidate),
                                                                   separator, KRUDigitPlaceholderStringInDigitToken(candidate))));
            }
        }
        // A format has at most one flexible space.
        if (anyFlexibleSpace && numberTokenIsFlexibleSpace(text)) {
            for (std::size_t i = 0; i < result->count(); ++i) {
                if (!numberTokenIsFlexibleSpace(numberTokenText(result->objectAtIndex(i).get())))
                    continue;
                adjustable().replaceObjectAtIndex(
                    i, MutableString::make(KRUCustomNumberFormatTokenStringOfType(
                           KRUCustomNumberFormatTokenTypeSpace, QString(QChar(KRUCustomNumberFormatSpaceNormalCharacter)))));
            }
        }
    }
    return result;
}

template <class Change>
void KRUCustomFormatNumberTokenDelegate::changeTokensInPlace(TokenField* field, Change change)
{
    Ref<Array> kept = field->tokens();
    TokenFieldEditor* editor = field->currentEditor();
    const bool keepSelection = editor && editor->isSelectable();
    const Range selection = keepSelection ? editor->selectedRange() : Range();
    field->setObjectValue(Array::make().get());
    change(*kept);
    field->setObjectValue(kept.get());
    if (keepSelection && field->currentEditor())
        field->currentEditor()->setSelectedRange(selection);
}

void KRUCustomFormatNumberTokenDelegate::askRowToUpdateSample() const
{
    if (mViewController)
        mViewController->updateSample();
}

bool KRUCustomFormatNumberTokenDelegate::controlTextViewDoCommandBySelector(Control* control, TokenFieldEditor* textView,
                                                                            Selector command)
{
    auto* field = objectCast<TokenField>(control);
    if (!field || !textView)
        return false;
    const Range selection = textView->selectedRange();
    const QString text = textView->string();
    if (selection.length != 1 || selection.location >= std::uint32_t(text.size()) ||
        text.at(selection.location).unicode() != kNumberTokenAttachmentCharacter)
        return false;
    const bool up = command == Selector("moveUp:");
    const bool down = command == Selector("moveDown:");
    if (!up && !down)
        return false;
    Ref<Array> tokens = field->tokens();
    const std::uint32_t index = selectedTokenIndex(text, selection.location);
    if (index >= tokens->count())
        return false;
    auto* token = objectCast<MutableString>(tokens->objectAtIndex(index).get());
    if (!token || !KRUIsSpecialCustomNumberFormatToken(token->string())) {
        KRU_ASSERT(false, "Asked to modify wrong kind of token!");
        return false;
    }
    const bool integer = KRUIsSpecialCustomNumberFormatTokenOfType(token->string(), KRUCustomNumberFormatTokenTypeInteger);
    const bool decimal = KRUIsSpecialCustomNumberFormatTokenOfType(token->string(), KRUCustomNumberFormatTokenTypeDecimal);
    if (!integer && !decimal)
        return false;

    changeTokensInPlace(field, [&](Array&) {
        const QString current = token->string();
        const int digits = integer ? KRUNumberOfDigitsInCustomNumberFormatIntegerToken(current)
                                   : KRUNumberOfDigitsInCustomNumberFormatDecimalToken(current);
        if (up) {
            if (digits > kNumberTokenMaxDigits - 1)
                beep();
            else
                token->insertString(KRUDigitPlaceholderStringInDigitToken(current), 2);
        } else if (integer) {
            if (digits <= 1)
                beep();
            else
                token->deleteCharactersInRange(Range::make(2, 1));
        } else {
            if (digits <= 0)
                beep();
            else
                token->deleteCharactersInRange(Range::make(3, 1));
        }
    });
    askRowToUpdateSample();
    return true;
}

void KRUCustomFormatNumberTokenDelegate::controlTextDidChange(Notification*)
{
    askRowToUpdateSample();
}

void KRUCustomFormatNumberTokenDelegate::didTokenPopupChange(Object* sender)
{
    auto* item = objectCast<MenuItem>(sender);
    if (!item)
        return;
    if (item->tag() == kNumberTokenShowSeparatorTag || item->tag() == kNumberTokenHideSeparatorTag) {
        auto* field = objectCast<TokenField>(item->representedObject());
        if (!field)
            return;
        const bool show = item->tag() == kNumberTokenShowSeparatorTag;
        changeTokensInPlace(field, [show](Array& tokens) {
            for (const Ref<Object>& object : tokens) {
                auto* token = objectCast<MutableString>(object.get());
                if (!token || !KRUIsSpecialCustomNumberFormatTokenOfType(token->string(), KRUCustomNumberFormatTokenTypeInteger))
                    continue;
                const bool uses = KRUCustomFormatIntegerTokenUsesSeparator(token->string());
                if (show && !uses)
                    token->appendString(QStringLiteral(","));
                else if (!show && uses)
                    token->deleteCharactersInRange(Range::make(std::uint32_t(token->length() - 1), 1));
            }
        });
        askRowToUpdateSample();
        return;
    }
    auto* triple = objectCast<Array>(item->representedObject());
    if (!triple || triple->count() != 3)
        return;
    auto* field = objectCast<TokenField>(triple->objectAtIndex(0).get());
    auto* token = objectCast<MutableString>(triple->objectAtIndex(1).get());
    const QString replacement = numberTokenText(triple->objectAtIndex(2).get());
    if (!field || !token)
        return;
    changeTokensInPlace(field, [&](Array&) { token->setString(replacement); });
    askRowToUpdateSample();
}

void KRUCustomFormatNumberTokenDelegate::addMenuItem(Menu* menu, const QString& title, TokenField* field, Object* token,
                                                     const QString& replacement, const QString& tokenText) const
{
    Ref<MenuItem> item = MenuItem::create(title, Selector("didTokenPopupChange:"));
    item->setTarget(const_cast<KRUCustomFormatNumberTokenDelegate*>(this));
    item->setRepresentedObject(numberTokenMenuObject(field, token, replacement).get());
    item->setState(tokenText == replacement ? 1 : 0);
    menu->addItem(item.get());
}

Ref<Menu> KRUCustomFormatNumberTokenDelegate::tokenFieldMenuForRepresentedObject(TokenField* tokenField,
                                                                                 Object* representedObject)
{
    const QString text = numberTokenText(representedObject);
    Ref<Menu> menu = Menu::create();
    if (!KRUIsSpecialCustomNumberFormatToken(text)) {
        KRU_ASSERT(false, "Asked for token menu for non-special number format token!");
        return menu;
    }
    auto* self = const_cast<KRUCustomFormatNumberTokenDelegate*>(this);
    auto replacingItem = [&](const QString& title, const QString& replacement) {
        addMenuItem(menu.get(), title, tokenField, representedObject, replacement, text);
        return menu->itemAtIndex(int(menu->numberOfItems()) - 1);
    };
    auto plainItem = [&](const QString& title, const QString& replacement, const QString& keyEquivalent, bool enabled) {
        MenuItem* item = replacingItem(title, replacement);
        item->setState(0);
        item->setKeyEquivalent(keyEquivalent);
        item->setKeyEquivalentModifierMask(0);
        item->setEnabled(enabled);
        return item;
    };
    auto digitsSubmenu = [&](auto tokenWithDigits, int current) {
        Ref<MenuItem> parent = MenuItem::create(numberTokenLocalized("Number of Digits"));
        Ref<Menu> submenu = Menu::create();
        for (int n = 1; n <= 9; ++n) {
            Ref<MenuItem> item = MenuItem::create(QString::asprintf("%d", n), Selector("didTokenPopupChange:"));
            item->setTarget(self);
            item->setRepresentedObject(numberTokenMenuObject(tokenField, representedObject, tokenWithDigits(n)).get());
            item->setState(n == current ? 1 : 0);
            submenu->addItem(item.get());
        }
        parent->setSubmenu(submenu.get());
        menu->addItem(parent.get());
    };
    auto placeholderItems = [&](const char* zerosTitle, const char* spacesTitle) {
        const QString content = text.mid(2);
        const QString placeholder = KRUDigitPlaceholderStringInDigitToken(text);
        const QString head = text.left(2);
        const bool zerosOn = content.contains(QLatin1Char('0'));
        QString zeros = content;
        if (zerosOn)
            zeros.replace(QLatin1Char('0'), QLatin1Char('#'));
        else
            zeros.replace(placeholder, QStringLiteral("0"));
        MenuItem* zerosItem = replacingItem(numberTokenLocalized(zerosTitle), head + zeros);
        zerosItem->setState(zerosOn ? 1 : 0);
        const bool spacesOn = content.contains(QLatin1Char('?'));
        QString spaces = content;
        if (spacesOn)
            spaces.replace(QLatin1Char('?'), QLatin1Char('#'));
        else
            spaces.replace(placeholder, QStringLiteral("?"));
        MenuItem* spacesItem = replacingItem(numberTokenLocalized(spacesTitle), head + spaces);
        spacesItem->setState(spacesOn ? 1 : 0);
    };
    const QString upArrow = QString(QChar(0xF700));
    const QString downArrow = QString(QChar(0xF701));

    switch (text.at(1).unicode()) {
    case KRUCustomNumberFormatTokenScaleIdentifierCharacter: {
        struct ScalePair {
            char16_t character;
            const char* format;
            const char* symbol;
        };
        static constexpr ScalePair pairs[] = {
            {u'%', "%@ (%%)", "%"}, {u'C', "%@ (C)", "C"}, {u'K', "%@ (K)", "K"}, {u'M', "%@ (M)", "M"},
            {u'B', "%@ (B)", "B"},  {u'T', "%@ (T)", "T"}, {u'E', nullptr, nullptr},
        };
        bool first = true;
        for (const ScalePair& pair : pairs) {
            if (!first)
                menu->addItem(MenuItem::separatorItem().get());
            first = false;
            const QString name = KRUCustomNumberFormatDisplayNameForScaleCharacter(QChar(pair.character));
            const QString bare = KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeScale, QString(QChar(pair.character)));
            replacingItem(name, bare);
            if (!pair.format)
                continue;
            QString title = formattersbundle::localizedString(QString::fromLatin1(pair.format));
            title.replace(QStringLiteral("%@"), name).replace(QStringLiteral("%%"), QStringLiteral("%"));
            replacingItem(title, bare + QString::fromLatin1(pair.symbol));
        }
        break;
    }
    case KRUCustomNumberFormatTokenIntegerIdentifierCharacter: {
        menu->setAutoenablesItems(false);
        const int digits = KRUNumberOfDigitsInCustomNumberFormatIntegerToken(text);
        const bool separator = KRUCustomFormatIntegerTokenUsesSeparator(text);
        const QString placeholder = KRUDigitPlaceholderStringInDigitToken(text);
        bool anySeparator = false;
        for (const Ref<Object>& token : *(tokenField ? tokenField->tokens() : Array::make())) {
            const QString other = numberTokenText(token.get());
            anySeparator = anySeparator ||
                           (KRUIsSpecialCustomNumberFormatTokenOfType(other, KRUCustomNumberFormatTokenTypeInteger) &&
                            KRUCustomFormatIntegerTokenUsesSeparator(other));
        }
        Ref<MenuItem> separatorItem = MenuItem::create(numberTokenLocalized(anySeparator ? "Hide Separator" : "Show Separator"),
                                                       Selector("didTokenPopupChange:"));
        separatorItem->setTag(anySeparator ? kNumberTokenHideSeparatorTag : kNumberTokenShowSeparatorTag);
        separatorItem->setTarget(self);
        separatorItem->setRepresentedObject(tokenField);
        menu->addItem(separatorItem.get());
        menu->addItem(MenuItem::separatorItem().get());
        placeholderItems("Show Zeros for Unused Digits", "Use Spaces for Unused Digits");
        menu->addItem(MenuItem::separatorItem().get());
        const bool canAdd = digits + 1 <= kNumberTokenMaxDigits;
        plainItem(numberTokenLocalized("Add Digit"),
                  numberTokenIntegerToken(canAdd ? digits + 1 : kNumberTokenMaxDigits, separator, placeholder), upArrow, canAdd);
        const bool canRemove = digits - 1 != 0 && digits - 1 > 0;
        plainItem(numberTokenLocalized("Remove Digit"),
                  numberTokenIntegerToken(canRemove ? digits - 1 : 1, separator, placeholder), downArrow, canRemove);
        digitsSubmenu([&](int n) { return numberTokenIntegerToken(n, separator, placeholder); }, digits);
        break;
    }
    case KRUCustomNumberFormatTokenDecimalIdentifierCharacter: {
        menu->setAutoenablesItems(false);
        const int digits = KRUNumberOfDigitsInCustomNumberFormatDecimalToken(text);
        const QString placeholder = KRUDigitPlaceholderStringInDigitToken(text);
        replacingItem(numberTokenLocalized("Decimals"), text)->setState(1);
        replacingItem(numberTokenLocalized("Fractions"),
                      KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeFraction, QStringLiteral("2")))
            ->setState(0);
        menu->addItem(MenuItem::separatorItem().get());
        placeholderItems("Show Trailing Zeros", "Use Spaces for Trailing Zeros");
        menu->addItem(MenuItem::separatorItem().get());
        const bool canAdd = digits + 1 <= kNumberTokenMaxDigits;
        plainItem(numberTokenLocalized("Add Digit"), numberTokenDecimalToken(canAdd ? digits + 1 : kNumberTokenMaxDigits, placeholder),
                  upArrow, canAdd);
        const bool canRemove = digits - 1 >= 0;
        plainItem(numberTokenLocalized("Remove Digit"), numberTokenDecimalToken(canRemove ? digits - 1 : 0, placeholder),
                  downArrow, canRemove);
        digitsSubmenu([&](int n) { return numberTokenDecimalToken(n, placeholder); }, digits);
        break;
    }
    case KRUCustomNumberFormatTokenFractionIdentifierCharacter: {
        const std::int32_t accuracy = KRUFractionAccuracyFromCustomNumberFormatFractionToken(text);
        replacingItem(numberTokenLocalized("Decimals"), numberTokenDecimalToken(2, QStringLiteral("#")))->setState(0);
        replacingItem(numberTokenLocalized("Fractions"), text)->setState(1);
        menu->addItem(MenuItem::separatorItem().get());
        struct Accuracy {
            const char* title;
            const char* content;
        };
        static constexpr Accuracy accuracies[] = {
            {"Up to one digit (7/8)", "-1"}, {"Up to two digits (23/24)", "-2"}, {"Up to three digits (445/553)", "-3"},
            {"Halves", "2"}, {"Quarters", "4"}, {"Eighths", "8"}, {"Sixteenths", "16"}, {"Tenths", "10"},
            {"Hundredths", "100"},
        };
        for (const Accuracy& entry : accuracies) {
            const QString content = QString::fromLatin1(entry.content);
            replacingItem(numberTokenLocalized(entry.title),
                          KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeFraction, content))
                ->setState(accuracy == content.toInt() ? 1 : 0);
        }
        break;
    }
    case KRUCustomNumberFormatTokenCurrencyIdentifierCharacter: {
        const QString code = KRUCurrencyCodeFromCustomNumberFormatCurrencyToken(text);
        for (const QString& candidate : KRUNumberFormatter::userVisibleCurrencyCodes()) {
            const QString name = KRUNumberFormatter::displayNameForCurrencyCode(candidate);
            const QString symbol = KRUNumberFormatter::currencySymbolForCurrencyCode(candidate);
            const QString title = name.isEmpty() ? symbol : QStringLiteral("%1 (%2)").arg(name, symbol);
            replacingItem(title, KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeCurrency, candidate))
                ->setState(candidate == code ? 1 : 0);
        }
        break;
    }
    case KRUCustomNumberFormatTokenSpaceIdentifierCharacter: {
        menu->setAutoenablesItems(false);
        const QChar space = KRUSpaceCharacterInCustomNumberFormatSpaceToken(text);
        bool flexibleElsewhere = false;
        for (const Ref<Object>& token : *(tokenField ? tokenField->tokens() : Array::make()))
            flexibleElsewhere = flexibleElsewhere || numberTokenIsFlexibleSpace(numberTokenText(token.get()));
        struct SpaceEntry {
            const char* title;
            char16_t character;
        };
        static constexpr SpaceEntry spaces[] = {
            {"Narrow", KRUCustomNumberFormatSpaceNarrowCharacter},
            {"Normal", KRUCustomNumberFormatSpaceNormalCharacter},
            {"Wide", KRUCustomNumberFormatSpaceWideCharacter},
            {"Flexible", KRUCustomNumberFormatSpaceFlexibleCharacter},
        };
        for (const SpaceEntry& entry : spaces) {
            const QString replacement =
                KRUCustomNumberFormatTokenStringOfType(KRUCustomNumberFormatTokenTypeSpace, QString(QChar(entry.character)));
            MenuItem* item = replacingItem(numberTokenLocalized(entry.title), replacement);
            item->setState(space == QChar(entry.character) ? 1 : 0);
            if (entry.character == KRUCustomNumberFormatSpaceFlexibleCharacter)
                item->setEnabled(space == QChar(entry.character) || !flexibleElsewhere);
        }
        break;
    }
    default:
        KRULog(10, "Asked for a menu for a custom format token, but we didn't create one!");
        break;
    }
    return menu;
}

Ref<KRUNumberFormat> KRUCustomFormatNumberTokenDelegate::numberFormatForTokenField(TokenField* field,
                                                                                   const QString& formatName) const
{
    Ref<Array> tokens = field ? field->tokens() : Array::make();
    return numberFormatForTokens(tokens.get(), formatName);
}

namespace {

/// A literal as the number pattern quotes it: apostrophes doubled and, unless it is all
/// apostrophes, the whole enclosed in apostrophes.
QString numberTokenQuotedLiteral(const QString& literal, bool* enclosed)
{
    QString quoted = literal;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    const bool allApostrophes = !literal.isEmpty() && std::all_of(literal.begin(), literal.end(), [](QChar c) {
        return c == QLatin1Char('\'');
    });
    *enclosed = !allApostrophes;
    return allApostrophes ? quoted : QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

Ref<KRUNumberFormat> KRUCustomFormatNumberTokenDelegate::numberFormatForTokens(const Array* tokenArray,
                                                                              const QString& formatName)
{
    QStringList tokens;
    if (tokenArray) {
        for (const Ref<Object>& token : *tokenArray)
            tokens.append(numberTokenText(token.get()));
    }
    auto isType = [&](int i, std::int32_t type) {
        return KRUIsSpecialCustomNumberFormatTokenOfType(tokens.at(i), type);
    };
    const int n = int(tokens.size());

    // Structure.
    int firstInteger = -1;
    int lastInteger = -1;
    int firstDecimal = -1;
    int lastDecimal = -1;
    bool decimalsClosed = false;
    bool hasText = false;
    bool hasOtherSpecial = false;
    bool scientific = false;
    for (int i = 0; i < n; ++i) {
        const QString& token = tokens.at(i);
        if (KRUIsSpecialCustomNumberFormatToken(token)) {
            if (isType(i, KRUCustomNumberFormatTokenTypeText))
                hasText = true;
            else
                hasOtherSpecial = true;
            if (isType(i, KRUCustomNumberFormatTokenTypeScale) &&
                KRUScaleCharacterInCustomNumberFormatScaleToken(token) == QLatin1Char('E'))
                scientific = true;
        }
        if (isType(i, KRUCustomNumberFormatTokenTypeInteger)) {
            if (firstInteger < 0)
                firstInteger = i;
            lastInteger = i;
            if (decimalsClosed) {
                KRULog(10, "Attempt to create custom number format with integer token appearing after decimal token!");
                return nullptr;
            }
        } else if (isType(i, KRUCustomNumberFormatTokenTypeDecimal)) {
            if (decimalsClosed) {
                KRULog(10, "Attempt to create custom number format with more than 1 batch of contiguous decimal tokens!");
                return nullptr;
            }
            if (firstInteger >= 0 && !(i > 0 && isType(i - 1, KRUCustomNumberFormatTokenTypeInteger))) {
                KRULog(10, "Attempt to create custom number format with space between the integer and decimal tokens!");
                return nullptr;
            }
            firstDecimal = i;
            while (i + 1 < n && isType(i + 1, KRUCustomNumberFormatTokenTypeDecimal))
                ++i;
            lastDecimal = i;
            decimalsClosed = true;
        }
    }
    bool hasInterstitials = false;
    if (firstInteger >= 0) {
        bool seenFixedPlaceholder = false;
        for (int i = firstInteger; i <= lastInteger; ++i) {
            const QString& token = tokens.at(i);
            const bool integer = isType(i, KRUCustomNumberFormatTokenTypeInteger);
            const bool space = isType(i, KRUCustomNumberFormatTokenTypeSpace);
            const bool literal = !KRUIsSpecialCustomNumberFormatToken(token);
            if (!integer && !space && !literal) {
                KRULog(10, "Attempt to create custom number format with a token that is not plain text, space, or integer between the first and last integer tokens!");
                return nullptr;
            }
            if (!integer) {
                hasInterstitials = true;
                continue;
            }
            const QString placeholder = KRUDigitPlaceholderStringInDigitToken(token);
            if (placeholder == QLatin1String("#") && seenFixedPlaceholder) {
                KRULog(10, "Attempt to create custom number format with hash integer placeholder to the right of 0 or ? placeholders!");
                return nullptr;
            }
            seenFixedPlaceholder = seenFixedPlaceholder || placeholder != QLatin1String("#");
        }
    }
    if (hasText && hasOtherSpecial) {
        KRULog(10, "Attempt to create custom number format with entered text token and number tokens!");
        return nullptr;
    }
    const bool makeInterstitials = lastInteger != firstInteger && hasInterstitials;

    // The pattern. Counts are summed wide and checked before they go into the format's 8-bit
    // fields, so that a row of very many digits is refused instead of wrapping.
    QString pattern = QString(QLatin1String(""));
    bool afterDigits = false;
    int quoteCount = 0;
    qsizetype lastDigitIndex = 0;
    QString currencyCode;
    bool showSeparator = false;
    std::int32_t fractionAccuracy = -3;
    double scaleFactor = 1.0;
    QStringList interstitials;
    Ref<MutableIndexSet> insertionIndexes = makeInterstitials ? MutableIndexSet::make() : nullptr;
    long minimumIntegerWidth = 0;
    long decimalWidth = 0;
    long nonSpaceIntegerDigits = 0;
    long nonSpaceDecimalDigits = 0;
    for (int i = 0; i < n; ++i) {
        const QString& token = tokens.at(i);
        if (!KRUIsSpecialCustomNumberFormatToken(token)) {
            if (hasText) {
                pattern += token;
                continue;
            }
            bool enclosed = false;
            pattern += numberTokenQuotedLiteral(token, &enclosed);
            if (enclosed && afterDigits)
                quoteCount += 2;
            continue;
        }
        if (i == firstInteger) {
            QString integerPart;
            long digitsSoFar = 0;
            for (int j = lastInteger; j >= firstInteger; --j) {
                const QString& part = tokens.at(j);
                if (isType(j, KRUCustomNumberFormatTokenTypeInteger)) {
                    const int digits = KRUNumberOfDigitsInCustomNumberFormatIntegerToken(part);
                    QString placeholder = KRUDigitPlaceholderStringInDigitToken(part);
                    showSeparator = KRUCustomFormatIntegerTokenUsesSeparator(part);
                    if (placeholder == QLatin1String("?")) {
                        placeholder = QStringLiteral("0");
                        minimumIntegerWidth += digits;
                    } else if (placeholder == QLatin1String("0")) {
                        minimumIntegerWidth += digits;
                        nonSpaceIntegerDigits += digits;
                    }
                    digitsSoFar += digits;
                    if (makeInterstitials && j != firstInteger && !isType(j - 1, KRUCustomNumberFormatTokenTypeInteger))
                        insertionIndexes->addIndex(std::uint32_t(digitsSoFar));
                    integerPart.prepend(placeholder.repeated(digits));
                } else if (isType(j, KRUCustomNumberFormatTokenTypeSpace)) {
                    if (makeInterstitials)
                        interstitials.append(QString(KRUSpaceCharacterInCustomNumberFormatSpaceToken(part)));
                } else if (makeInterstitials) {
                    interstitials.append(part);
                }
            }
            pattern += scientific ? QStringLiteral("0") : KRUStringByInsertingFormatGroupingSeparators(integerPart);
            lastDigitIndex = pattern.size() - 1;
            afterDigits = true;
            i = lastInteger;
            continue;
        }
        if (i == firstDecimal) {
            long decimalsSoFar = 0;
            bool seenSpacePlaceholder = false;
            for (int j = firstDecimal; j <= lastDecimal; ++j) {
                const QString& part = tokens.at(j);
                const int digits = KRUNumberOfDigitsInCustomNumberFormatDecimalToken(part);
                QString placeholder = KRUDigitPlaceholderStringInDigitToken(part);
                decimalsSoFar += digits;
                if (placeholder == QLatin1String("?")) {
                    placeholder = QStringLiteral("0");
                    seenSpacePlaceholder = true;
                    decimalWidth = decimalsSoFar;
                } else if (placeholder == QLatin1String("0")) {
                    nonSpaceDecimalDigits += digits;
                    if (seenSpacePlaceholder)
                        decimalWidth = decimalsSoFar;
                } else if (seenSpacePlaceholder) {
                    decimalWidth = decimalsSoFar;
                }
                if (j == firstDecimal)
                    pattern += QLatin1Char('.');
                pattern += placeholder.repeated(std::max(digits, 0));
            }
            i = lastDecimal;
            continue;
        }
        switch (token.at(1).unicode()) {
        case KRUCustomNumberFormatTokenScaleIdentifierCharacter: {
            const QChar scale = KRUScaleCharacterInCustomNumberFormatScaleToken(token);
            const QString symbol = KRUFormatStringFromCustomNumberFormatScaleToken(token);
            if (scale == QLatin1Char('E')) {
                pattern += QStringLiteral("E+00");
            } else if (scale == QLatin1Char('%')) {
                if (symbol.isEmpty())
                    scaleFactor = 100.0;
                else
                    pattern += QLatin1Char('%');
            } else {
                pattern += symbol;
                switch (scale.unicode()) {
                case u'C': scaleFactor = 0.01; break;
                case u'K': scaleFactor = 0.001; break;
                case u'M': scaleFactor = 1e-06; break;
                case u'B': scaleFactor = 1e-09; break;
                case u'T': scaleFactor = 1e-12; break;
                default: break;
                }
            }
            break;
        }
        case KRUCustomNumberFormatTokenCurrencyIdentifierCharacter:
            pattern += QChar(0x00A4);
            currencyCode = KRUCurrencyCodeFromCustomNumberFormatCurrencyToken(token);
            break;
        case KRUCustomNumberFormatTokenSpaceIdentifierCharacter:
            pattern += KRUSpaceCharacterInCustomNumberFormatSpaceToken(token);
            break;
        case KRUCustomNumberFormatTokenFractionIdentifierCharacter:
            fractionAccuracy = KRUFractionAccuracyFromCustomNumberFormatFractionToken(token);
            pattern += QChar(KRUCustomNumberFormatFractionReplacementCharacter);
            break;
        case KRUCustomNumberFormatTokenTextIdentifierCharacter:
            pattern += QChar(KRUCustomNumberFormatTextReplacementCharacter);
            break;
        default:
            pattern += token.mid(2);
            break;
        }
    }

    if (minimumIntegerWidth > 255 || decimalWidth > 255 || nonSpaceIntegerDigits > 255 || nonSpaceDecimalDigits > 255) {
        KRULog(10, "Attempt to create custom number format with more than 255 digits of one kind!");
        return nullptr;
    }
    KRU_CASSERT(lastDigitIndex <= 65535, "Custom format indexOfLastDigitPlaceholder out of bounds!");
    const qsizetype fromRight = pattern.size() - lastDigitIndex - quoteCount - 1;
    return KRUNumberFormat::createCustomFormat(
        pattern, currencyCode.isEmpty() ? QString() : currencyCode, showSeparator, fractionAccuracy, scaleFactor,
        interstitials, insertionIndexes, std::uint16_t(std::clamp<qsizetype>(fromRight, 0, 65535)),
        std::uint8_t(minimumIntegerWidth), std::uint8_t(decimalWidth), std::uint8_t(nonSpaceIntegerDigits),
        std::uint8_t(nonSpaceDecimalDigits), hasText, formatName);
}
