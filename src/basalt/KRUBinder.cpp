#include "KRUBinder.h"

#include "FileReference.h"
#include "Pasteboard.h"

#include <QFileInfo>

TV_DEFINE_CLASS(KRUBinder, Object)

namespace {

// The file's type code as a type string: the four characters in single quotes, "''" for none.
QString binderHFSTypeStringOfFile(const QString& path)
{
    OSType type = 0;
    OSType creator = 0;
    if (FSGetTypeAndCreator(path, &type, &creator) != 0 || type == 0)
        return QStringLiteral("''");
    QString code;
    for (int shift = 24; shift >= 0; shift -= 8)
        code.append(QChar(char16_t((type >> shift) & 0xFF)));
    return QLatin1Char('\'') + code + QLatin1Char('\'');
}

} // namespace

KRUBinder::KRUBinder() = default;
KRUBinder::~KRUBinder() = default;

KRUBinder& KRUBinder::instance()
{
    static KRUBinder* const shared = Ref<KRUBinder>::adopt(new KRUBinder).leak(); // lives until the process ends
    return *shared;
}

Ref<KRUBinder> KRUBinder::createForTesting()
{
    return Ref<KRUBinder>::adopt(new KRUBinder);
}

KRUBinder::ScopedRestoreForTesting::ScopedRestoreForTesting()
{
    const KRUBinder& shared = instance();
    m_boundClasses = shared.m_boundClasses;
    m_MIMETypeToClassMap = shared.m_MIMETypeToClassMap;
    m_fileTypeToClassMap = shared.m_fileTypeToClassMap;
    m_pasteboardToClassMap = shared.m_pasteboardToClassMap;
}

KRUBinder::ScopedRestoreForTesting::~ScopedRestoreForTesting()
{
    KRUBinder& shared = instance();
    shared.m_boundClasses = std::move(m_boundClasses);
    shared.m_MIMETypeToClassMap = std::move(m_MIMETypeToClassMap);
    shared.m_fileTypeToClassMap = std::move(m_fileTypeToClassMap);
    shared.m_pasteboardToClassMap = std::move(m_pasteboardToClassMap);
}

void KRUBinder::bindClass(Binding binding)
{
    const Class* bound = binding.boundClass;
    for (const QString& type : binding.pasteboardTypes)
        m_pasteboardToClassMap.insert(type, bound);
    for (const QString& type : binding.fileTypes)
        m_fileTypeToClassMap.insert(type, bound);
    for (const QString& type : binding.MIMETypes)
        m_MIMETypeToClassMap.insert(type, bound);
    m_boundClasses.insert(m_boundClasses.begin(), std::move(binding));
}

const Class* KRUBinder::classForPasteboard(const Pasteboard* pasteboard) const
{
    if (!pasteboard)
        return nullptr;
    for (const QString& type : pasteboard->types()) {
        if (const Class* bound = m_pasteboardToClassMap.value(type))
            return bound;
    }
    return nullptr;
}

const Class* KRUBinder::classForFile(const QString& path) const
{
    const QString extension = QFileInfo(path).suffix();
    const QString key = extension.isEmpty() ? binderHFSTypeStringOfFile(path) : extension.toLower();
    if (const Class* bound = m_fileTypeToClassMap.value(key))
        return bound;
    for (const Binding& binding : m_boundClasses) {
        if (binding.canOpenFile && binding.canOpenFile(path))
            return binding.boundClass;
    }
    return nullptr;
}

const Class* KRUBinder::classForMIMEType(const QString& MIMEType) const
{
    return m_MIMETypeToClassMap.value(MIMEType);
}
