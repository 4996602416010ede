#pragma once

// Call-backs for maps keyed by libxml2's 8-bit strings: hashed as the archive hashes names,
// compared with libxml2's string equality, described as "(xmlChar*)<text>". The key sets differ in
// who frees a key when the map lets it go.

#include <QString>

#include <cstdint>

struct QPXmlStringKeyCallBacks {
    std::uint32_t (*hash)(const void* key);
    bool (*isEqual)(const void* a, const void* b);
    /// Null for keys the map does not own.
    void (*release)(void* key);
    QString (*describe)(const void* key);
};

struct QPXmlStringValueCallBacks {
    void (*release)(void* value);
    QString (*describe)(const void* value);
};

/// Keys the map does not own.
extern const QPXmlStringKeyCallBacks QPXmlStringNonOwnedKeyCallBacks;
/// Keys released with libxml2's free.
extern const QPXmlStringKeyCallBacks QPXmlStringXmlFreeKeyCallBacks;
/// Keys released with the C library's free.
extern const QPXmlStringKeyCallBacks QPXmlStringCFreeKeyCallBacks;
extern const QPXmlStringValueCallBacks QPXmlStringXmlFreeValueCallBacks;
extern const QPXmlStringValueCallBacks QPXmlStringCFreeValueCallBacks;

/// Hash and equality functors over a key set, for standard unordered containers.
template <const QPXmlStringKeyCallBacks& CallBacks>
struct QPXmlStringKeyHash {
    std::size_t operator()(const char* key) const { return CallBacks.hash(key); }
};
template <const QPXmlStringKeyCallBacks& CallBacks>
struct QPXmlStringKeyEqual {
    bool operator()(const char* a, const char* b) const { return CallBacks.isEqual(a, b); }
};
