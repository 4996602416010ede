#pragma once

#include "Object.h"

#include <QString>

#include <vector>

class KRUStringFileEntry;

/// Collects strings with optional comments and writes them as a localizable strings file,
/// sorted by key (case-insensitively).
class KRUStringFile : public Object {
    TV_OBJECT(KRUStringFile)
public:
    static Ref<KRUStringFile> make();

    /// An entry whose key and value are both the string.
    void addString(const QString& string, const QString& comment = QString());
    /// Writes the entries as UTF-16 (little-endian, with the byte-order mark FF FE), atomically.
    bool writeToFile(const QString& path);

protected:
    ~KRUStringFile() override;

private:
    KRUStringFile();
    std::vector<Ref<KRUStringFileEntry>> m_entries;
    bool m_sorted = true;
};
