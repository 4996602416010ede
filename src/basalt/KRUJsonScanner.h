#pragma once

#include "Object.h"
#include "Range.h"

#include "CharacterSet.h"
#include "Dictionary.h"

#include <QString>

#include <array>
#include <vector>

class Array;
class Dictionary;
class MutableString;
class String;

/// A recursive-descent reader of JSON text over its UTF-16 units. Every parse operation answers
/// null when the text is not valid at that point, and the failure travels up to the caller; the
/// position after a failure is of no use.
class KRUJsonScanner : public Object {
    TV_OBJECT(KRUJsonScanner)
public:
    /// Objects and arrays nested deeper than this are refused, so hostile text cannot exhaust
    /// the stack.
    static constexpr int MaximumNestingDepth = 512;

    static Ref<KRUJsonScanner> make(const QString& string);

    /// The next unit, advancing past it; 0 at the end, without advancing.
    char16_t nextCharacter();
    void skipWhitespace()
    {
        // Most tokens follow one another without white space: only a unit that may be white
        // space takes the call.
        if (!atEnd() && m_characters[m_offset] > u' ' && m_characters[m_offset] < 0x80)
            return;
        skipWhitespaceRun();
    }
    /// Any value, after white space; null at the end of the text.
    Ref<Object> parseObject();
    Ref<Dictionary> parseDictionary();
    Ref<Array> parseArray();
    Ref<MutableString> parseString();
    /// "-"?, digits, ("." digits)?, ((e|E) (+|-)? digits)?, the digits being ASCII ones; the
    /// unit after the number is left to be read.
    Ref<Object> parseNumber();
    Ref<Object> parseTrue();
    Ref<Object> parseFalse();
    Ref<Object> parseNull();
    /// Matches the ASCII word unit by unit.
    bool parseConstantString(const char* word);
    /// Four hexadecimal digits (either case) to one UTF-16 unit; false when they are not there.
    bool parseHexCharacter(char16_t& unit);
    /// Appends a run of the text.
    void appendCharactersInRange(Range range, MutableString& string) const;

private:
    explicit KRUJsonScanner(const QString& string);
    /// Reads a string into text (an empty string leaves it null); false when it is malformed.
    bool scanString(QString& text);
    /// Reads a dictionary's key and a hash of its units; null when it is malformed.
    Ref<String> scanKey(std::size_t& hash);
    /// Makes the dictionary of the entries pending from that one on.
    Ref<Dictionary> makeDictionary(std::size_t first);
    /// Objects of up to this many keys have their keys' hashes paired.
    static constexpr std::size_t MaximumPairedKeys = 32;
    bool atEnd() const { return m_offset >= m_length; }
    void skipWhitespaceRun();
    char16_t peek() const { return atEnd() ? 0 : m_characters[m_offset]; }

    QString m_string;
    const char16_t* m_characters = nullptr; // the units of m_string, which it keeps alive
    std::uint32_t m_length = 0;
    std::uint32_t m_offset = 0;
    CharacterSet m_whitespaceCharacterSet;
    int m_depth = 0;
    /// Keys already made, by a hash of their units: the records of a JSON text repeat the same
    /// few keys, and an immutable key can serve every dictionary that has it.
    static constexpr std::size_t KeyCacheSize = 64;
    // A key's place is its hash's top six bits, and its second place the one beside it.
    static_assert(KeyCacheSize == 64, "the key cache's places are six bits of the hash");
    std::array<Ref<String>, KeyCacheSize> m_keyCache;
    /// Short values already read, by a hash of their units, for the same reason: a number is
    /// immutable, so one object serves every place with the same spelling; a string value is
    /// mutable, so each place gets its own object over the same shared text, which a change
    /// copies first.
    struct RepeatedValue {
        static constexpr std::size_t MaximumLength = 24;
        std::array<char16_t, MaximumLength> units{};
        std::uint32_t length = 0;
        Ref<Object> number;
        QString text;
    };
    static constexpr std::size_t ValueCacheSize = 64;
    std::array<RepeatedValue, ValueCacheSize> m_numberCache;
    std::array<RepeatedValue, ValueCacheSize> m_stringCache;
    /// The members of the arrays being read, innermost last: an array is made at its end with
    /// room for exactly its members.
    std::vector<Ref<Object>> m_pendingMembers;
    /// The entries of the dictionaries being read, in the same way, and a hash of each key's
    /// units: keys whose hashes differ are different keys, so a dictionary whose hashes all
    /// differ is made without comparing its keys.
    std::vector<KeyValue> m_pendingEntries;
    std::vector<std::size_t> m_pendingKeyHashes;
protected:
    ~KRUJsonScanner() override = default;
};
