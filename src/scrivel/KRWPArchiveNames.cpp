#include "KRWPArchiveNames.h"

#include "KRUAssert.h"

#include <cstring>
#include <mutex>

const char* const sWPKindNames[7] = {"body", "header", "footnote", "textbox", "note", "cell", "unclassified"};

const char* const sKRWPChangeKindNames[20] = {
    "none",     "umbrella",       "original", "new",   "mixed", "insertion", "deletion",
    "del-rpl",  "style",          "style-property", "format", "up-field", "inline", "ins-att",
    "ins-rpl",  "addf",           "rmf",      "updf",  "rplf",  "varf",
};

const KRWPStorageTableIndexName sKRWPStorageTableIndexNames[18] = {
    {"para", 0},  {"char", 1},  {"atch", 2},  {"sfld", 3},  {"book", 4},  {"mrgf", 5},
    {"citf", 6},  {"srch", 7},  {"gvar", 8},  {"spel", 9},  {"gram", 10}, {"bpar", 11},
    {"sect", 12}, {"lout", 13}, {"tocf", 14}, {"foot", 15}, {"plvl", 16}, {"pflg", 17},
};

const char* const sStyleNames[5] = {"none", "short", "medium", "long", "full"};

const char* const sMergeCategoryNames[2] = {"from", "to"};
const char* const kAttrName_openInNewWindow = "new-window";

namespace {

using ElementKindCode = KRWPElementKindEntry;

// Composite codes come first, so a set that holds one is written short; "@" is shadowed by "G".
const ElementKindCode sWPElementKindTable[] = {
    {'G', 0x5F, kKRWPDocVersionCompositeElementKindCodes},
    {'@', 0x7F, kKRWPDocVersionCompositeElementKindCodes},
    {'*', 0x3F00, kKRWPDocVersionCompositeElementKindCodes},
    {'~', 0xF8000, kKRWPDocVersionCompositeElementKindCodes},
    {'m', 0x1, 0},
    {'s', 0x2, 0},
    {'t', 0x4, 0},
    {'c', 0x8, 0},
    {'a', 0x10, 0},
    {'x', 0x20, 0},
    {'q', 0x40, kKRWPDocVersionCompositeElementKindCodes},
    {'h', 0x100, 0},
    {'A', 0x200, 0},
    {'f', 0x400, 0},
    {'M', 0x800, 0},
    {'T', 0x1000, 0},
    {'b', 0x2000, 0},
    {'C', 0x4000, 0},
    {'Y', 0x8000, 0},
    {';', 0x10000, 0},
    {'F', 0x20000, 0},
    {'S', 0x40000, 0},
    {'#', 0x80000, 0},
};

} // namespace

bool KRWPCheckElementKindTable(const KRWPElementKindEntry* entries, std::size_t count)
{
    bool unique = true;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (entries[i].code == entries[j].code) {
                KRU_CFAIL("Duplicate element kind charaacter '%c' in entries %d and %d", entries[i].code, int(i),
                          int(j));
                unique = false;
            }
            if (entries[i].mask == entries[j].mask) {
                KRU_CFAIL("Duplicate element kind mask '0x%06x' in entries %d and %d", entries[i].mask, int(i),
                          int(j));
                unique = false;
            }
        }
    }
    return unique;
}

void KRWPCheckElementKindTableOnce()
{
    static std::once_flag checked;
    std::call_once(checked, [] {
        KRWPCheckElementKindTable(sWPElementKindTable, sizeof sWPElementKindTable / sizeof sWPElementKindTable[0]);
    });
}

QByteArray KRWPElementKindCodes(std::uint32_t kinds, KRAVersion version, std::uint32_t* remaining)
{
    QByteArray codes;
    for (const ElementKindCode& row : sWPElementKindTable) {
        if (row.lowestVersion <= version && (kinds & row.mask) == row.mask) {
            codes.append(row.code);
            kinds &= ~row.mask;
        }
    }
    if (remaining)
        *remaining = kinds;
    return codes;
}

std::uint32_t KRWPElementKindsFromCodes(const char* codes)
{
    std::uint32_t kinds = 0;
    for (const char* p = codes; p && *p; ++p) {
        for (const ElementKindCode& row : sWPElementKindTable) {
            if (row.code == *p) {
                kinds |= row.mask;
                break;
            }
        }
    }
    return kinds;
}
