// The atom walker given a movie file from outside: it lists the data references of every track,
// reads the poster time and the user data, and replaces references. Damaged records give fewer
// answers, never reads or writes outside the bytes.
//
// A reference it replaced reads back as written, and the records around it still parse.

#include "FuzzSupport.h"

#include "MovieAtoms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tolvanefuzz::bytesOf(data, size);
    const QList<QList<MovieDataReference>> references = MovieAtoms::dataReferences(bytes);
    (void)MovieAtoms::posterTime(bytes);
    (void)MovieAtoms::userDataItem(bytes, fourCharCode("nsav"));
    for (int track = 0; track < references.size(); ++track)
        for (int index = 0; index < references[track].size(); ++index) {
            MovieDataReference replacement;
            replacement.type = MovieDataReference::URLType;
            replacement.data = QByteArray("file:///replaced/by/the/fuzzer.aif", 35);
            QByteArray changed = bytes;
            if (!MovieAtoms::replaceDataReference(changed, track, index, replacement))
                continue;
            const QList<QList<MovieDataReference>> after = MovieAtoms::dataReferences(changed);
            TOLVANE_FUZZ_CHECK(after.size() == references.size());
            TOLVANE_FUZZ_CHECK(after[track].size() == references[track].size());
            TOLVANE_FUZZ_CHECK(after[track][index] == replacement);
        }
    return 0;
}
