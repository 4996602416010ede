// A zip archive held in memory: a pasted or downloaded package.

#include "ZipReading.h"

#include "Data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Ref<Data> bytes = Data::make(tolvanefuzz::bytesOf(data, size));
    for (const bool collapse : {false, true}) {
        try {
            const Ref<KRUZipArchive> archive = KRUZipArchive::create(bytes, collapse);
            TOLVANE_FUZZ_CHECK(archive);
            tolvanefuzz::readArchive(*archive);
        } catch (const Exception&) {
        }
    }
    return 0;
}
