#include "KRAUIDNamespace.h"

#include "KRAInternal.h"
#include "KRAObjectTable.h"
#include "KRAXMLCoding.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

TV_DEFINE_CLASS(KRAUIDNamespace, Object)

namespace {

/// The text of every name of a namespace, in blocks that are never moved or freed before the
/// namespace: a document's names are short, and a heap block per name cost as much again as the
/// name and as many allocations as objects.
class NameTexts {
public:
    /// A lasting copy of the text with a terminating NUL.
    const char* copy(std::string_view text)
    {
        const std::size_t needed = text.size() + 1;
        if (needed > m_left) {
            const std::size_t size = std::max(needed, BlockSize);
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            m_next = m_blocks.back().get();
            m_left = size;
        }
        char* copied = m_next;
        std::memcpy(copied, text.data(), text.size());
        copied[text.size()] = '\0';
        m_next += needed;
        m_left -= needed;
        return copied;
    }

private:
    static constexpr std::size_t BlockSize = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    std::size_t m_left = 0;
};

/// A name's record. Records never move, so the name's text and the identifier handed out stay
/// where they are.
struct NameEntry {
    NameEntry(const char* text, std::size_t length, std::uint32_t hash, KRAUIDNamespace* owner)
        : name(text), length(std::uint32_t(length)), hash(hash)
    {
        uid.uidNamespace = owner;
        uid.name = name;
    }
    NameEntry(const NameEntry&) = delete;
    NameEntry& operator=(const NameEntry&) = delete;

    std::string_view text() const { return std::string_view(name, length); }

    const char* const name; // in the namespace's NameTexts
    const std::uint32_t length;
    const std::uint32_t hash;
    // The tables hand out records as constant; what is not the name changes in place.
    mutable Ref<Object> object;
    mutable KRAUID uid;
};

/// A name being looked up, with its hash taken once for every table operation of the lookup.
struct NameProbe {
    explicit NameProbe(std::string_view text) : text(text), hash(kraxml_detail::hashBytes(text)) {}
    std::string_view text;
    std::uint32_t hash;
};

struct NameSlot {
    const NameEntry* entry = nullptr; // null: free
    std::uint32_t hash = 0;
};

constexpr std::size_t InitialSlots = 256;

} // namespace

// The name and object tables are open-addressed arrays probed linearly: a document's tables hold
// an entry per object, and looking one up in an array costs one cache line where a node table
// costs a bucket and a chain of nodes. The object table is the archiver's kind of object set, with
// each object's record beside it. Records live in a deque in the order made, so they never
// move and are released in that order.
struct KRAUIDNamespace::Tables {
    explicit Tables(KRAUIDNamespace* owner) : owner(owner), nameSlots(InitialSlots), objects(InitialSlots)
    {
        baseNumbers.reserve(100);
    }
    const NameEntry* find(const NameProbe& probe) const
    {
        const std::size_t mask = nameSlots.size() - 1;
        for (std::size_t i = kraHomeSlot(probe.hash, mask);; i = (i + 1) & mask) {
            const NameSlot& slot = nameSlots[i];
            if (!slot.entry)
                return nullptr;
            if (slot.hash == probe.hash && slot.entry->text() == probe.text)
                return slot.entry;
        }
    }
    const NameEntry* find(std::string_view name) const { return find(NameProbe(name)); }
    const NameEntry* findOrMake(const char* name)
    {
        const NameProbe probe(name);
        const NameEntry* entry = find(probe);
        if (!entry)
            entry = add(probe);
        lastFound = entry;
        return entry;
    }
    /// A new entry for the name, or null when the name has one already.
    const NameEntry* makeIfFree(std::string_view name)
    {
        const NameProbe probe(name);
        if (find(probe))
            return nullptr;
        lastFound = add(probe);
        return lastFound;
    }
    /// The entry of a name that has none.
    const NameEntry* add(const NameProbe& probe)
    {
        const NameEntry* entry = &names.emplace_back(texts.copy(probe.text), probe.text.size(), probe.hash, owner);
        if ((names.size() + 1) * 2 > nameSlots.size()) {
            // Rebuilt from the records, in the order made, rather than from the old slots.
            std::vector<NameSlot> grown(nameSlots.size() * 2);
            const std::size_t mask = grown.size() - 1;
            for (const NameEntry& named : names) {
                std::size_t i = kraHomeSlot(named.hash, mask);
                while (grown[i].entry)
                    i = (i + 1) & mask;
                grown[i] = NameSlot{&named, named.hash};
            }
            nameSlots.swap(grown);
        } else {
            const std::size_t mask = nameSlots.size() - 1;
            std::size_t i = kraHomeSlot(probe.hash, mask);
            while (nameSlots[i].entry)
                i = (i + 1) & mask;
            nameSlots[i] = NameSlot{entry, probe.hash};
        }
        return entry;
    }

    const NameEntry* entryOfObject(const Object* object) const
    {
        const NameEntry* const* entry = objects.find(object);
        return entry ? *entry : nullptr;
    }
    /// Adds the object with its entry; answers the entry it has when it is there already.
    const NameEntry* addObject(Object* object, const NameEntry* entry) { return *objects.insert(object, entry).first; }

    // Records name their owner, so that they stay valid however short-lived a view over the
    // tables is.
    KRAUIDNamespace* owner;
    NameTexts texts;
    std::deque<NameEntry> names;
    std::vector<NameSlot> nameSlots;
    KRAObjectTable<const NameEntry*> objects;
    std::unordered_map<std::string, std::uint32_t, kraxml_detail::NameHash, kraxml_detail::NameEqual> baseNumbers;
    std::unordered_set<const Object*> canonicalized;
    // The identifier base of each class for coding, cut to its first 31 bytes once rather than at
    // every object of the class.
    std::unordered_map<const Class*, std::string> classBases;
    // The entry last found or made by name: registering an object under the name of the record
    // just read or made finds its entry by the name's address instead of hashing it again.
    const NameEntry* lastFound = nullptr;
};

namespace {

/// "%.32s-%u" into a buffer of at least `UIDNameCapacity` bytes, without the formatter: the
/// archiver names every object it writes this way. Answers the length.
constexpr std::size_t UIDNameCapacity = 32 + 1 + 10 + 1;

std::size_t formatUIDNameInto(char* buffer, const char* base, std::uint32_t number)
{
    const std::size_t baseLength = base ? strnlen(base, 32) : 0;
    std::memcpy(buffer, base ? base : "", baseLength);
    char* end = buffer + baseLength;
    *end++ = '-';
    end = std::to_chars(end, buffer + UIDNameCapacity - 1, number).ptr;
    *end = '\0';
    return std::size_t(end - buffer);
}

} // namespace

QByteArray kraFormatUIDName(const char* base, std::uint32_t number)
{
    char buffer[UIDNameCapacity];
    const std::size_t length = formatUIDNameInto(buffer, base, number);
    return QByteArray(buffer, qsizetype(length));
}

QByteArray kraUtf8Prefix(const QString& text, int maxBytes)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return utf8;
    int cut = maxBytes;
    // Never end inside a character: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    utf8.truncate(cut);
    return utf8;
}

Ref<KRAUIDNamespace> KRAUIDNamespace::make()
{
    return Ref<KRAUIDNamespace>::adopt(new KRAUIDNamespace);
}

KRAUIDNamespace::KRAUIDNamespace() : m_tables(std::make_shared<Tables>(this)), m_ownsTables(true) {}

KRAUIDNamespace::KRAUIDNamespace(std::shared_ptr<Tables> shared) : m_tables(std::move(shared)), m_ownsTables(false) {}

KRAUIDNamespace::~KRAUIDNamespace()
{
    // The consistency walk visits every name and object: a check for development builds, not a
    // cost every save pays.
#ifndef NDEBUG
    if (m_ownsTables)
        checkDebug();
#endif
}

// ---- own tables ---------------------------------------------------------------------------------

KRAUID* KRAUIDNamespace::ownUidForName(const char* name)
{
    return name ? &m_tables->findOrMake(name)->uid : nullptr;
}

bool KRAUIDNamespace::ownReadUID(KRAUID** uid, Object** object, const char* name) const
{
    const NameEntry* entry = name ? m_tables->find(name) : nullptr;
    if (!entry)
        return false;
    if (uid)
        *uid = &entry->uid;
    if (object)
        *object = entry->object.get();
    return true;
}

KRAUID* KRAUIDNamespace::ownUidForObject(const Object* object) const
{
    const NameEntry* entry = m_tables->entryOfObject(object);
    return entry ? &entry->uid : nullptr;
}

bool KRAUIDNamespace::ownHasObjectForName(const char* name) const
{
    Object* object = nullptr;
    return ownReadUID(nullptr, &object, name) && object;
}

void KRAUIDNamespace::ownRegisterName(const char* name, Object* object, bool canonicalized)
{
    if (!object || !name)
        return;
    if (canonicalized)
        m_tables->canonicalized.insert(object);
    const NameEntry* last = m_tables->lastFound;
    const NameEntry* entry = last && last->name == name ? last : m_tables->find(name);
    if (entry && entry->object && entry->object.get() != object)
        KRU_CASSERT(false,
                    "Attempted to register object (%p of class %@) to a name (\"%s\") already registered to a different "
                    "object (%p of class %@)",
                    static_cast<const void*>(object), object->className(), name,
                    static_cast<const void*>(entry->object.get()), entry->object->className());
    if (!entry)
        entry = m_tables->findOrMake(name);
    entry->object = Ref<Object>::retain(object);

    const NameEntry* registered = m_tables->addObject(object, entry);
    if (registered != entry && !canonicalized) {
        KRULog(1, "Object (%p of class %@) named \"%s\" was already registered with another name \"%s\".",
               static_cast<const void*>(object), object->className(), registered->name, name);
    }
}

// ---- interface ----------------------------------------------------------------------------------

KRAUID* KRAUIDNamespace::uidForName(const char* name)
{
    return ownUidForName(name);
}

bool KRAUIDNamespace::getUID(KRAUID** uid, Object** object, const char* name)
{
    if (!name)
        return false;
    const NameEntry* entry = m_tables->findOrMake(name);
    if (uid)
        *uid = &entry->uid;
    if (object)
        *object = entry->object.get();
    return true;
}

bool KRAUIDNamespace::p_readUID(KRAUID** uid, Object** object, const char* name)
{
    return ownReadUID(uid, object, name);
}

KRAUID* KRAUIDNamespace::p_readUIDForName(const char* name)
{
    KRAUID* uid = nullptr;
    return ownReadUID(&uid, nullptr, name) ? uid : nullptr;
}

Object* KRAUIDNamespace::objectForName(const char* name)
{
    Object* object = nullptr;
    return ownReadUID(nullptr, &object, name) ? object : nullptr;
}

Object* KRAUIDNamespace::objectForUID(const KRAUID* uid)
{
    if (!uid)
        return nullptr;
    if (uid->uidNamespace != m_tables->owner) {
        KRULog(1, "Attempt to look up an object using a UID not in this namepsace");
        return nullptr;
    }
    return objectForName(uid->name);
}

KRAUID* KRAUIDNamespace::uidForObject(const Object* object)
{
    return object ? ownUidForObject(object) : nullptr;
}

void KRAUIDNamespace::registerName(const char* name, Object* object, bool canonicalized)
{
    ownRegisterName(name, object, canonicalized);
}

void KRAUIDNamespace::unregisterName(const char* name, Object* object)
{
    // Keep the object alive until the tables no longer mention it.
    Ref<Object> keep = Ref<Object>::retain(object);
    m_tables->objects.erase(object);
    m_tables->canonicalized.erase(object);
    const NameEntry* entry = name ? m_tables->find(name) : nullptr;
    if (entry) {
        entry->object = nullptr;
        return;
    }
    KRULog(1, "Attempted to unregister an name (\"%s\") for object (%p of class %@) that is not registered to this "
              "namespace",
           name ? name : "", static_cast<const void*>(object), object ? object->className() : QString());
}

KRAUID* KRAUIDNamespace::generateUniqueIDFromBase(const QString& base)
{
    return generateUniqueIDFromBaseName(kraUtf8Prefix(base, 31).constData());
}

KRAUID* KRAUIDNamespace::generateUniqueIDFromBaseName(const char* base)
{
    if (!base)
        return nullptr;
    auto next = m_tables->baseNumbers.find(std::string_view(base));
    if (next == m_tables->baseNumbers.end())
        next = m_tables->baseNumbers.emplace(std::string(base), 0).first;
    std::uint32_t n = next->second;
    char candidate[UIDNameCapacity];
    const NameEntry* entry = nullptr;
    while (!entry) {
        const std::size_t length = formatUIDNameInto(candidate, base, n++);
        entry = m_tables->makeIfFree(std::string_view(candidate, length));
    }
    next->second = n;
    return &entry->uid;
}

KRAUID* KRAUIDNamespace::retrieveOrCreateUIDForObject(Object* object)
{
    if (!object)
        return nullptr;
    if (KRAUID* uid = uidForObject(object))
        return uid;
    const Class& coderClass = kraClassForCoder(*object);
    auto base = m_tables->classBases.find(&coderClass);
    if (base == m_tables->classBases.end())
        base = m_tables->classBases.emplace(&coderClass, kraUtf8Prefix(coderClass.name(), 31).toStdString()).first;
    KRAUID* uid = generateUniqueIDFromBaseName(base->second.c_str());
    if (uid)
        registerName(uid->name, object, false);
    return uid;
}

std::uint32_t KRAUIDNamespace::p_hashedBaseNumberFromBaseName(const char* base) const
{
    auto it = m_tables->baseNumbers.find(std::string_view(base ? base : ""));
    return it == m_tables->baseNumbers.end() ? 0 : it->second;
}

std::uint32_t KRAUIDNamespace::p_baseNumberFromBaseName(const char* base, std::uint32_t start) const
{
    std::uint32_t n = start;
    while (m_tables->find(kraFormatUIDName(base, n).constData()))
        ++n;
    return n;
}

KRAUID* KRAUIDNamespace::p_generateUniqueIDFromBaseName(const char* base, std::uint32_t number)
{
    const QByteArray name = kraFormatUIDName(base, number);
    if (m_tables->find(name.constData()))
        return nullptr;
    m_tables->baseNumbers[std::string(base ? base : "")] = number;
    return ownUidForName(name.constData());
}

void KRAUIDNamespace::checkDebug() const
{
    const Tables& t = *m_tables;
    for (const NameEntry& named : t.names) {
        const NameEntry* entry = &named;
        if (!entry->object)
            continue;
        const NameEntry* objectEntry = t.entryOfObject(entry->object.get());
        if (!objectEntry) {
            KRULog(1, "NameKeyHashSet and ObjectHashMap out of sync: object map does not contain an entry for (\"%s\", "
                      "%@ %p)",
                   entry->name, entry->object->className(), static_cast<const void*>(entry->object.get()));
        } else if (objectEntry != entry && !t.canonicalized.count(entry->object.get())) {
            KRULog(1, "NameKeyHashSet and ObjectHashMap out of sync: object map entry for %@ %p references name \"%s\" "
                      "instead of \"%s\"",
                   entry->object->className(), static_cast<const void*>(entry->object.get()),
                   objectEntry->name, entry->name);
        }
    }
    t.objects.forEach([](const Ref<Object>& object, const NameEntry* objectEntry) {
        Object* named = objectEntry->object.get();
        if (named != object.get())
            KRULog(1, "NameKeyHashSet and ObjectHashMap out of sync: Object map object %@ %p does not match referenced "
                      "name entry object %@ %p.",
                   object->className(), static_cast<const void*>(object.get()), named ? named->className() : QString(),
                   static_cast<const void*>(named));
    });
}
