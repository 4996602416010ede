#include "KRUJson.h"

#include "KRUJsonAdditions.h"
#include "KRUJsonScanner.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableString.h"

TV_DEFINE_CLASS(KRUJson, Object)

Ref<Dictionary> KRUJson::dictionaryFromString(const QString& string)
{
    const Ref<KRUJsonScanner> scanner = KRUJsonScanner::make(string);
    scanner->skipWhitespace();
    return scanner->parseDictionary();
}

Ref<Array> KRUJson::arrayFromString(const QString& string)
{
    const Ref<KRUJsonScanner> scanner = KRUJsonScanner::make(string);
    scanner->skipWhitespace();
    return scanner->parseArray();
}

Ref<MutableString> KRUJson::stringFromObject(const Object& object)
{
    Ref<MutableString> string = MutableString::make();
    appendJsonStringToString(object, *string);
    return string;
}
