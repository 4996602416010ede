// A gradient as a document holds it ("gradient", "angle-gradient", "transform-gradient" with their
// stops), read with the repair of stops that are missing, alone or out of order. Whatever is read
// keeps at least two stops, answers a colour at every fraction and writes again. A picture frame
// standing in a stroke's place (kra:krclass "frame") is read the same way and must write again.

#include "ArchiveFuzzSupport.h"

#include "KRRColorRGB64.h"
#include "KRRArchiving.h"
#include "KRRFrame.h"
#include "KRRGradient.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KRAXMLSerialization.h"

#include "Array.h"
#include "Color.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureArchiving();
    KRRInitArchivingClassToElementNameMappings(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<Object> read = tolvanefuzz::readObjectAlone(doc, root);
        if (auto* frame = objectCast<KRRFrame>(read.get())) {
            TOLVANE_FUZZ_CHECK(frame->assetScale() >= frame->minimumAssetScale() && frame->assetScale() <= 1.0f);
            const Ref<KRAXMLArchiver> archiver
                = KRAXMLArchiver::create(QString(), KRAArchivedVersions{80000000000ULL, 80000000000ULL}, KRASaveAsType, 0);
            archiver->encodeObjectAsRootNodeNamed(frame, "stroke", KeyrackNamespace);
            return;
        }
        auto* gradient = objectCast<KRRGradient>(read.get());
        if (!gradient)
            return;
        TOLVANE_FUZZ_CHECK(gradient->stopCount() >= 2);
        for (float fraction : {0.0f, 0.25f, 0.5f, 0.999f, 1.0f}) {
            TOLVANE_FUZZ_CHECK(gradient->colorAtFraction(fraction));
            gradient->colorRGB64AtFraction(fraction);
        }
        if (gradient->gradientType() != KRRGradientTypeLinear && gradient->gradientType() != KRRGradientTypeRadial)
            return;
        tolvanefuzz::writeAsRoot(gradient, "gradient", KeyrackNamespace);
    });
    return 0;
}
