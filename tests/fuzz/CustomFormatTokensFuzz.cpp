// Custom number-format tokens pasted or dropped from elsewhere: a property list of token
// strings read from the pasteboard, shown and turned into a format, whose sample is written.

#include "KRUCustomFormatNumberTokenDelegate.h"
#include "KRUNumberFormat.h"

#include "FuzzSupport.h"

#include "Array.h"
#include "Pasteboard.h"
#include "String.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    static const Ref<KRUCustomFormatNumberTokenDelegate> delegate = KRUCustomFormatNumberTokenDelegate::create();
    pasteboard->declareTypes({KRUCustomFormatTokensPboardType}, nullptr);
    pasteboard->setData(tolvanefuzz::bytesOf(data, size), KRUCustomFormatTokensPboardType);
    const Ref<Array> tokens = delegate->tokenFieldReadFromPasteboard(nullptr, pasteboard.get());
    if (!tokens)
        return 0;
    for (const Ref<Object>& token : *tokens) {
        TOLVANE_FUZZ_CHECK(objectCast<String>(token.get()));
        (void)KRUCustomFormatNumberTokenDelegate::displayStringForToken(objectCast<String>(token.get())->string());
    }
    if (const Ref<KRUNumberFormat> format = KRUCustomFormatNumberTokenDelegate::numberFormatForTokens(tokens.get(), QString())) {
        if (format->isTextFormat())
            (void)format->stringFromString(QStringLiteral("text"));
        else
            (void)format->stringFromDouble(-1234.5678);
    }
    return 0;
}
