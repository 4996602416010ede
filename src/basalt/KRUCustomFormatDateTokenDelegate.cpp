#include "KRUCustomFormatDateTokenDelegate.h"

#include "KRUBundle.h"
#include "KRUCustomFormatSheetController.h"
#include "PlatformDateFormatter.h"

#include "Menu.h"
#include "MenuItem.h"
#include "TokenFieldEditor.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "Locale.h"
#include "MutableArray.h"
#include "MutableString.h"
#include "Pasteboard.h"
#include "PropertyList.h"

TV_DEFINE_CLASS(KRUCustomFormatDateTokenDelegate, Object)

namespace {

[[maybe_unused]] const bool dateTokenDelegateActions = [] {
    KRUCustomFormatDateTokenDelegate::staticClass().addMethod(
        Selector("didTokenPopupChange:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            static_cast<KRUCustomFormatDateTokenDelegate&>(self).didTokenPopupChange(
                arguments.empty() ? nullptr : arguments.front().get());
            return nullptr;
        });
    return true;
}();

bool dateTokenIsLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QString dateTokenText(const Object* token)
{
    auto* string = objectCast<const String>(token);
    return string ? string->string() : QString();
}

std::unique_ptr<PlatformDateFormatter> dateTokenFormatter(const QString& localeIdentifier)
{
    auto formatter = std::make_unique<PlatformDateFormatter>(localeIdentifier, PlatformDateFormatter::FullStyle,
                                                             PlatformDateFormatter::FullStyle);
    formatter->setTimeZoneGMT();
    return formatter;
}

} // namespace

Ref<KRUCustomFormatDateTokenDelegate> KRUCustomFormatDateTokenDelegate::create(KRUCustomFormatSheetController* sheetController)
{
    return Ref<KRUCustomFormatDateTokenDelegate>::adopt(new KRUCustomFormatDateTokenDelegate(sheetController));
}

KRUCustomFormatDateTokenDelegate::KRUCustomFormatDateTokenDelegate(KRUCustomFormatSheetController* sheetController)
    : mSheetController(sheetController)
    , mFormatter(dateTokenFormatter(QString()))
    , mPatternCharacters(CharacterSet::fromPredicate([](char32_t c) { return c < 0x80 && dateTokenIsLetter(QChar(c)); }))
    , mNeedsQuoting(CharacterSet::fromPredicate([](char32_t c) {
        return c == U'\'' || (c < 0x80 && dateTokenIsLetter(QChar(c)));
    }))
{
}

KRUCustomFormatDateTokenDelegate::~KRUCustomFormatDateTokenDelegate() = default;

void KRUCustomFormatDateTokenDelegate::setLocale(const Locale* locale)
{
    mFormatter = dateTokenFormatter(locale ? locale->identifier() : QString());
}

bool KRUCustomFormatDateTokenDelegate::isFieldToken(const QString& token) const
{
    return !token.isEmpty() && mPatternCharacters.contains(token.at(0).unicode());
}

Ref<Array> KRUCustomFormatDateTokenDelegate::representedObjectsForPattern(const QString& pattern) const
{
    if (pattern.isEmpty())
        return nullptr;
    Ref<MutableArray> tokens = MutableArray::make();
    QString current;
    bool hasPrevious = false;
    QChar previous;
    bool previousIsField = false;
    bool inQuotes = false;
    const QString marked = pattern + QChar(0);
    for (qsizetype i = 0; i < marked.size(); ++i) {
        const QChar c = marked.at(i);
        const bool endMark = i == marked.size() - 1;
        bool secondOfEscapedPair = false;
        if (hasPrevious && previous == QLatin1Char('\'')) {
            if (c == QLatin1Char('\''))
                secondOfEscapedPair = true;
            else
                inQuotes = !inQuotes;
        }
        const bool isField = !inQuotes && !endMark && dateTokenIsLetter(c);
        if (hasPrevious && !secondOfEscapedPair &&
            (isField != previousIsField || (isField && previousIsField && c != previous) || endMark)) {
            tokens->addObject(MutableString::make(current));
            current.clear();
        }
        if (!endMark)
            current += c;
        // The second apostrophe of an escaped pair counts as no character at all.
        hasPrevious = !secondOfEscapedPair;
        previous = c;
        previousIsField = isField;
    }
    if (!current.isEmpty())
        tokens->addObject(MutableString::make(current));
    return tokens->isEmpty() ? nullptr : Ref<Array>(tokens);
}

QString KRUCustomFormatDateTokenDelegate::patternForRepresentedObjects(const Array* tokens)
{
    QString pattern = QString(QLatin1String(""));
    if (tokens) {
        for (const Ref<Object>& token : *tokens)
            pattern += dateTokenText(token.get());
    }
    return pattern;
}

QString KRUCustomFormatDateTokenDelegate::displayValueForPattern(const QString& pattern) const
{
    mFormatter->setPattern(pattern);
    return mFormatter->stringFromMoment(mTime);
}

void KRUCustomFormatDateTokenDelegate::prepareTokenField(TokenField* field, const QString& pattern)
{
    if (!field)
        return;
    field->setDelegate(this);
    field->setTokenizingCharacterSet(mSeparators);
    field->setTokenStyle(TokenStyle::PlainText);
    if (!pattern.isEmpty())
        setStringValueForTokenField(pattern, field);
}

QString KRUCustomFormatDateTokenDelegate::stringValueForTokenField(TokenField* field) const
{
    return field ? patternForRepresentedObjects(field->tokens().get()) : QString();
}

void KRUCustomFormatDateTokenDelegate::setStringValueForTokenField(const QString& pattern, TokenField* field)
{
    setObjectValueForTokenField(representedObjectsForPattern(pattern).get(), field);
}

void KRUCustomFormatDateTokenDelegate::setObjectValueForTokenField(Array* tokens, TokenField* field)
{
    if (!field)
        return;
    field->setObjectValue(tokens);
    // Patterns read left to right whatever the user's language.
    if (field->isEditable())
        field->setBaseWritingDirection(WritingDirection::LeftToRight);
}

Dictionary* KRUCustomFormatDateTokenDelegate::localizedStrings()
{
    if (!mLocalizedStrings) {
        const Bundle* bundle = GetKRUBundle();
        const QString path = bundle ? bundle->pathForResource(QStringLiteral("KRUCustomFormatDateTokenDelegate"),
                                                              QStringLiteral("strings"))
                                    : QString();
        mLocalizedStrings = path.isNull() ? nullptr : PropertyList::readStringsFile(path);
        if (!mLocalizedStrings)
            mLocalizedStrings = Dictionary::make();
    }
    return mLocalizedStrings.get();
}

QString KRUCustomFormatDateTokenDelegate::tokenFieldDisplayStringForRepresentedObject(TokenField*,
                                                                                      Object* representedObject)
{
    return displayValueForPattern(dateTokenText(representedObject));
}

QString KRUCustomFormatDateTokenDelegate::tokenFieldEditingStringForRepresentedObject(TokenField* tokenField,
                                                                                      Object* representedObject)
{
    if (isFieldToken(dateTokenText(representedObject)))
        return QString();
    return tokenFieldDisplayStringForRepresentedObject(tokenField, representedObject);
}

Ref<Object> KRUCustomFormatDateTokenDelegate::tokenFieldRepresentedObjectForEditingString(TokenField*,
                                                                                          const QString& text)
{
    if (text.isEmpty())
        return MutableString::make(QString(QLatin1String("")));
    bool needsQuoting = false;
    bool onlyApostrophes = true;
    for (QChar c : text) {
        needsQuoting = needsQuoting || mNeedsQuoting.contains(c.unicode());
        onlyApostrophes = onlyApostrophes && c == QLatin1Char('\'');
    }
    if (!needsQuoting)
        return MutableString::make(text);
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (!onlyApostrophes)
        quoted = QLatin1Char('\'') + quoted + QLatin1Char('\'');
    return MutableString::make(quoted);
}

TokenStyle KRUCustomFormatDateTokenDelegate::tokenFieldStyleForRepresentedObject(TokenField*, Object* representedObject)
{
    return isFieldToken(dateTokenText(representedObject)) ? TokenStyle::Default : TokenStyle::PlainText;
}

bool KRUCustomFormatDateTokenDelegate::tokenFieldHasMenuForRepresentedObject(TokenField* tokenField,
                                                                             Object* representedObject)
{
    const QString token = dateTokenText(representedObject);
    if (!tokenField || !tokenField->isEditable() || !isFieldToken(token))
        return false;
    const QChar letter = token.at(0);
    return letter != QLatin1Char('W') && letter != QLatin1Char('F') && letter != QLatin1Char('a') &&
           letter != QLatin1Char('G');
}

Ref<Menu> KRUCustomFormatDateTokenDelegate::tokenFieldMenuForRepresentedObject(TokenField* tokenField,
                                                                               Object* representedObject)
{
    const QString token = dateTokenText(representedObject);
    if (!isFieldToken(token))
        return nullptr;
    const QChar letter = token.at(0);
    auto repeated = [](QChar c, std::initializer_list<int> counts) {
        QStringList patterns;
        for (int count : counts)
            patterns.append(QString(count, c));
        return patterns;
    };
    QStringList patterns;
    bool hourTitles = false;
    switch (letter.unicode()) {
    case u'A': case u'S': case u'e': case u'g':
        patterns = repeated(letter, {1, 2, 3, 4, 5});
        break;
    case u'D':
        patterns = repeated(letter, {1, 2, 3});
        break;
    case u'E': case u'c':
        patterns = repeated(QLatin1Char('E'), {3, 4});
        break;
    case u'L': case u'M':
        patterns = repeated(QLatin1Char('M'), {1, 2, 3, 4});
        break;
    case u'Q': case u'q':
        patterns = repeated(QLatin1Char('Q'), {1, 2, 3, 4});
        break;
    case u'Y': case u'u': case u'y':
        patterns = repeated(letter, {2, 4});
        break;
    case u'H': case u'K': case u'h': case u'k':
        patterns = {QStringLiteral("h"), QStringLiteral("hh"), QStringLiteral("H"), QStringLiteral("HH"),
                    QStringLiteral("K"), QStringLiteral("KK"), QStringLiteral("k"), QStringLiteral("kk")};
        hourTitles = true;
        break;
    case u'Z': case u'v': case u'z':
        patterns = {QStringLiteral("z"), QStringLiteral("zzzz"), QStringLiteral("v"), QStringLiteral("vvvv"),
                    QStringLiteral("Z")};
        break;
    default:
        patterns = repeated(letter, {1, 2});
        break;
    }
    Ref<Menu> menu = Menu::create();
    for (const QString& pattern : patterns) {
        QString title;
        if (hourTitles) {
            Ref<Object> entry = localizedStrings()->objectForKey(pattern);
            title = entry ? entry->description() : pattern;
        } else {
            title = displayValueForPattern(pattern);
        }
        Ref<MenuItem> item = MenuItem::create(title, Selector("didTokenPopupChange:"));
        item->setTarget(this);
        item->setRepresentedObject(
            Array::make({Ref<Object>::retain(tokenField), Ref<Object>::retain(representedObject), String::make(pattern)}).get());
        menu->addItem(item.get());
    }
    return menu;
}

bool KRUCustomFormatDateTokenDelegate::tokenFieldWriteRepresentedObjectsToPasteboard(TokenField*, Array* objects,
                                                                                     Pasteboard* pasteboard)
{
    if (!pasteboard)
        return false;
    pasteboard->declareTypes({PasteboardType::String}, nullptr);
    pasteboard->setString(patternForRepresentedObjects(objects), PasteboardType::String);
    return true;
}

Ref<Array> KRUCustomFormatDateTokenDelegate::tokenFieldReadFromPasteboard(TokenField*, Pasteboard* pasteboard)
{
    if (!pasteboard)
        return nullptr;
    return representedObjectsForPattern(pasteboard->stringForType(PasteboardType::String));
}

void KRUCustomFormatDateTokenDelegate::controlTextDidChange(Notification*)
{
    if (mSheetController)
        mSheetController->updateSampleFormattedDate();
}

void KRUCustomFormatDateTokenDelegate::didTokenPopupChange(Object* sender)
{
    auto* item = objectCast<MenuItem>(sender);
    auto* triple = item ? objectCast<Array>(item->representedObject()) : nullptr;
    if (!triple || triple->count() != 3)
        return;
    auto* field = objectCast<TokenField>(triple->objectAtIndex(0).get());
    auto* token = objectCast<MutableString>(triple->objectAtIndex(1).get());
    if (!field || !token)
        return;
    Ref<Array> kept = field->tokens();
    TokenFieldEditor* editor = field->currentEditor();
    const bool keepSelection = editor && editor->isSelectable();
    const Range selection = keepSelection ? editor->selectedRange() : Range();
    setObjectValueForTokenField(Array::make().get(), field);
    token->setString(dateTokenText(triple->objectAtIndex(2).get()));
    setObjectValueForTokenField(kept.get(), field);
    if (keepSelection && field->currentEditor())
        field->currentEditor()->setSelectedRange(selection);
    if (mSheetController)
        mSheetController->updateSampleFormattedDate();
}
