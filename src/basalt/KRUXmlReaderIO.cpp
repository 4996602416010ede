#include "KRUXmlReaderIO.h"

#include "KRUInputStream.h"

#include "Exception.h"
#include "Log.h"

int KRUXmlReaderIORead(void* context, char* buffer, int length)
{
    auto* stream = static_cast<KRUInputStream*>(context);
    if (!stream || length < 0)
        return -1;
    try {
        return int(stream->readToBuffer(buffer, std::uint32_t(length)));
    } catch (const Exception& exception) {
        logString(QStringLiteral("Exception while reading XML: %1").arg(exception.reason()));
        return -1;
    }
}

int KRUXmlReaderIOClose(void* context)
{
    auto* stream = static_cast<KRUInputStream*>(context);
    if (!stream)
        return 0;
    stream->closeLocalStream();
    stream->release();
    return 0;
}
