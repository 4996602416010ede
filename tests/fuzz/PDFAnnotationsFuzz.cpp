// PDF files as any program writes them, given destinations and links and read back: nothing may
// crash, and a file that takes the additions must show them where it has the page.

#include "FuzzSupport.h"

#include "PDFAnnotationWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray pdf = tolvanefuzz::bytesOf(data, size);
    PDFAnnotationWriter::readNamedDestinations(pdf);
    PDFAnnotationWriter::readLinkAnnotations(pdf);
    const std::vector<PDFNamedDestination> destinations{{QStringLiteral("fuzz"), 0, {10, 20}}};
    const std::vector<PDFLinkAnnotation> links{
        {0, Rect::makeXYWH(1, 2, 3, 4), QStringLiteral("https://example.org/"), QString()}};
    const QByteArray written = PDFAnnotationWriter::addAnnotations(pdf, destinations, links);
    if (!written.isEmpty()) {
        // Both need the first page: either both are there or neither is.
        bool hasLink = false;
        for (const PDFLinkAnnotation& link : PDFAnnotationWriter::readLinkAnnotations(written))
            hasLink = hasLink || (link.pageIndex == 0 && link.url == links[0].url);
        bool hasDestination = false;
        for (const PDFNamedDestination& destination : PDFAnnotationWriter::readNamedDestinations(written))
            hasDestination = hasDestination || (destination.pageIndex == 0 && destination.name == QStringLiteral("fuzz"));
        TOLVANE_FUZZ_CHECK(hasLink == hasDestination);
    }
    return 0;
}
