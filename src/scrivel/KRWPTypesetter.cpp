#include "KRWPTypesetter.h"

#include "AttributedStringDrawing.h"

#include "Array.h"
#include "AttributedString.h"
#include "Dictionary.h"
#include "Font.h"
#include "String.h"

namespace {
bool typesetterUsesTypeweft = false;
} // namespace

bool KRWPTypesetter::useTypeweftTypesetter()
{
    return typesetterUsesTypeweft;
}

void KRWPTypesetter::setUseTypeweftTypesetterForTesting(bool use)
{
    typesetterUsesTypeweft = use;
}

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
