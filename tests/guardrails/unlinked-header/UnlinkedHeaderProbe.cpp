// A library that links only PlatformCore reaching for the headers of libraries it does not link.
// Every one of these is on the compiler's default path, so only the build's include check stands
// between this file and a library that quietly depends on whatever its program happens to load.
#include <QString>

#include <QtGui/QImage>
#include <libxml/tree.h>
#include <openssl/evp.h>
#include <unicode/ucol.h>
#include <zlib.h>

int unlinkedHeaderProbe()
{
    return 0;
}
