// A library calling into a library it does not link, declared by hand so that the include check
// has nothing to see: only the link of the library itself can refuse it.
extern "C" unsigned long OpenSSL_version_num();

unsigned long undefinedSymbolProbe()
{
    return OpenSSL_version_num();
}
