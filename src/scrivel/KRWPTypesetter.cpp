#include "KRWPTypesetter.h"

#include "KRWPHyphenationExceptions.h"
#include "KRWPLayoutState.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRHyphenator.h"

#include "KRUTextServices.h"

#include "AttributedStringDrawing.h"

#include "Array.h"
#include "AttributedString.h"
#include "Dictionary.h"
#include "Font.h"
#include "FourCharCode.h"
#include "Number.h"
#include "String.h"

TV_DEFINE_CLASS(KRWPTypesetter, Object)

namespace {

bool typesetterUsesTypeweft = false;

struct KRWPTypesetterRegistration {
    const Class* typesetterClass = nullptr;
    KRWPTypesetter::Factory factory = nullptr;
};

KRWPTypesetterRegistration& typesetterRegistration()
{
    static KRWPTypesetterRegistration registration;
    return registration;
}

const Number* typesetterNumber(KRUTextServices* services, const QString& key)
{
    return services ? objectCast<const Number>(services->valueForProperty(key)) : nullptr;
}

} // namespace

bool KRWPTypesetter::useTypeweftTypesetter()
{
    return typesetterUsesTypeweft;
}

void KRWPTypesetter::setUseTypeweftTypesetterForTesting(bool use)
{
    typesetterUsesTypeweft = use;
}

std::uint32_t KRWPTypesetter::quiverApplicationKind()
{
    return fourCharCode("QVRN");
}

std::uint32_t KRWPTypesetter::wordProcessorApplicationKind()
{
    return KRWPParagraphStyle::fastPathApplicationKind();
}

const Class& KRWPTypesetter::typesetterClass()
{
    const KRWPTypesetterRegistration& registration = typesetterRegistration();
    return registration.typesetterClass ? *registration.typesetterClass : staticClass();
}

void KRWPTypesetter::registerTypesetterClass(const Class& typesetterClass, Factory factory)
{
    typesetterRegistration() = {&typesetterClass, factory};
}

Ref<KRWPTypesetter> KRWPTypesetter::makeTypesetter(KRWPStorage* storage, KRUTextServices* services,
                                                   KRWPLayoutManager* layoutManager, int layoutConfigFlags)
{
    if (const Factory factory = typesetterRegistration().factory)
        return factory(storage, services, layoutManager, layoutConfigFlags);
    return create(storage, services, layoutManager, layoutConfigFlags);
}

Ref<KRWPTypesetter> KRWPTypesetter::create(KRWPStorage* storage, KRUTextServices* services,
                                           KRWPLayoutManager* layoutManager, int layoutConfigFlags)
{
    return Ref<KRWPTypesetter>::adopt(new KRWPTypesetter(storage, services, layoutManager, layoutConfigFlags));
}

KRWPTypesetter::KRWPTypesetter(KRWPStorage* storage, KRUTextServices* services, KRWPLayoutManager* layoutManager,
                               int layoutConfigFlags)
    : mWPStorage(storage),
      mWPKind(storage ? storage->wpKind() : 0),
      mServices(services),
      mHasTrackedChanges(storage && storage->changeTrackingHasChanges()),
      mLayoutManager(layoutManager),
      mLayoutConfigFlags(layoutConfigFlags)
{
    if (const Number* ligatures = typesetterNumber(services, kKRWPUseLigaturesProperty()))
        mAllowLigatures = ligatures->boolValue();
    // This program sets everything without pair kerning; the word processor only its table cells.
    const std::uint32_t kind = services ? services->applicationKind() : 0;
    mNoKerning = kind == quiverApplicationKind() || (kind == wordProcessorApplicationKind() && mWPKind == 5);
    if (const Number* hyphenate = typesetterNumber(services, kKRWPAutoHyphenationProperty()))
        mHyphenateDocument = hyphenate->boolValue();
    if (const Number* zone = typesetterNumber(services, kKRWPHyphenationZoneProperty()))
        mHyphenationZone = zone->floatValue();
    if (mHyphenateDocument)
        mHyphenator = &KRHyphenator::sharedInstance();
    mHyphExceptions = &KRWPHyphenationExceptions::sharedExceptions();
}

KRWPTypesetter::~KRWPTypesetter()
{
    // A subclass frees its own paragraph memory in its destructor, before this one runs; what is
    // left to end here is the base's.
    if (mInLayout)
        endLayout();
}

void KRWPTypesetter::beginLayout(bool ignoreCharacterStyles)
{
    mInLayout = true;
    mParagraphSetUp = false;
    mIgnoreCharacterStyles = ignoreCharacterStyles;
}

void KRWPTypesetter::endLayout()
{
    if (mParagraphSetUp)
        endParagraphLayout();
    mInLayout = false;
}

void KRWPTypesetter::beginParagraphLayout(KRWPLayoutState*, Size, KRWPTopicNumbers*, int) {}

void KRWPTypesetter::endParagraphLayout() {}

std::uint32_t KRWPTypesetter::layoutLine(KRWPLayoutState* state, KRWPLineParamBlock*)
{
    return state ? state->mCharIndex : 0;
}

void KRWPTypesetter::addLineForTable(std::uint32_t) {}

void KRWPTypesetter::backUpToTypesetterCharIndex(std::uint32_t) {}

float KRWPTypesetter::measureWordsInString(const QString& string, const Dictionary* attributes, const Array* words)
{
    Q_UNUSED(string);
    Ref<Object> fontValue = attributes ? attributes->objectForKey(AttributeName::Font) : Ref<Object>();
    const Font* font = objectCast<const Font>(fontValue.get());
    float width = 0;
    if (!words)
        return width;
    for (std::size_t i = 0; i < words->count(); ++i) {
        if (const auto* word = objectCast<const String>(words->objectAtIndex(i).get()))
            width += sizeOfStringInFont(word->string(), font).width;
    }
    return width;
}
