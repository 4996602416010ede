#include "KRUStringFile.h"

#include "KRUStringFileEntry.h"

#include <QSaveFile>

#include <algorithm>

TV_DEFINE_CLASS(KRUStringFile, Object)

KRUStringFile::KRUStringFile() = default;
KRUStringFile::~KRUStringFile() = default;

Ref<KRUStringFile> KRUStringFile::make()
{
    return Ref<KRUStringFile>::adopt(new KRUStringFile);
}

void KRUStringFile::addString(const QString& string, const QString& comment)
{
    m_entries.push_back(KRUStringFileEntry::entryWithKey(string, string, comment));
    m_sorted = false;
}

bool KRUStringFile::writeToFile(const QString& path)
{
    if (!m_sorted) {
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Ref<KRUStringFileEntry>& a, const Ref<KRUStringFileEntry>& b) { return a->compare(b.get()) < 0; });
        m_sorted = true;
    }
    QString text;
    for (const Ref<KRUStringFileEntry>& entry : m_entries)
        text += entry->description();

    // The byte-order mark and the bytes after it are both little-endian, whatever the machine.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
