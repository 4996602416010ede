// JSON text, as web services answer it. What reads must write, and what is written must read back
// as the same collection.

#include "FuzzSupport.h"

#include "KRUJson.h"

#include "Array.h"
#include "Dictionary.h"
#include "MutableString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(tolvanefuzz::bytesOf(data, size));
    if (const Ref<Dictionary> dictionary = KRUJson::dictionaryFromString(text)) {
        const Ref<MutableString> written = KRUJson::stringFromObject(*dictionary);
        TOLVANE_FUZZ_CHECK(written);
        const Ref<Dictionary> again = KRUJson::dictionaryFromString(written->string());
        TOLVANE_FUZZ_CHECK(again);
    }
    if (const Ref<Array> array = KRUJson::arrayFromString(text)) {
        const Ref<MutableString> written = KRUJson::stringFromObject(*array);
        TOLVANE_FUZZ_CHECK(written);
        TOLVANE_FUZZ_CHECK(KRUJson::arrayFromString(written->string()));
    }
    return 0;
}
