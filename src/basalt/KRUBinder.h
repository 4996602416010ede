#pragma once

#include "Class.h"
#include "Object.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Pasteboard;

/// The process-wide registry of which model class takes a file, pasteboard or MIME type. A class
/// binds itself once at start-up; importers then ask the binder instead of knowing every class.
/// The last binding of a type wins. Main thread only: binding happens at start-up, lookups on the
/// main thread, so nothing is locked.
class KRUBinder : public Object {
    TV_OBJECT(KRUBinder)
public:
    /// What a bound class tells about itself: the types it reads and whether it can open a file
    /// that no type maps.
    struct Binding {
        const Class* boundClass = nullptr;
        QStringList pasteboardTypes;
        QStringList fileTypes;
        QStringList MIMETypes;
        std::function<bool(const QString& path)> canOpenFile;
    };

    static KRUBinder& instance();

    /// Binds a class that answers the static members `pasteboardTypes()`, `fileTypes()`,
    /// `MIMETypes()` and `canOpenFile(path)`.
    template <class T>
    void bindClass()
    {
        bindClass(Binding { &T::staticClass(), T::pasteboardTypes(), T::fileTypes(), T::MIMETypes(),
            [](const QString& path) { return T::canOpenFile(path); } });
    }
    void bindClass(Binding binding);

    /// The class of the first of the pasteboard's types, in its order, that has one; null when none.
    const Class* classForPasteboard(const Pasteboard* pasteboard) const;
    /// The class mapped to the file's lower-cased extension or, without one, to its type code
    /// string; failing that the most recently bound class that can open the file; null when none.
    const Class* classForFile(const QString& path) const;
    const Class* classForMIMEType(const QString& MIMEType) const;

    QStringList pasteboardTypes() const { return m_pasteboardToClassMap.keys(); }
    QStringList fileTypes() const { return m_fileTypeToClassMap.keys(); }
    QStringList MIMETypes() const { return m_MIMETypeToClassMap.keys(); }

    /// A binder of its own, for tests that must not disturb the shared one.
    static Ref<KRUBinder> createForTesting();

    /// Keeps the shared binder's bindings as they stand and puts them back when it goes, so that a
    /// test that binds classes, or runs code that does, leaves the process as it found it.
    class ScopedRestoreForTesting {
    public:
        ScopedRestoreForTesting();
        ~ScopedRestoreForTesting();
        ScopedRestoreForTesting(const ScopedRestoreForTesting&) = delete;
        ScopedRestoreForTesting& operator=(const ScopedRestoreForTesting&) = delete;

    private:
        std::vector<Binding> m_boundClasses;
        QHash<QString, const Class*> m_MIMETypeToClassMap;
        QHash<QString, const Class*> m_fileTypeToClassMap;
        QHash<QString, const Class*> m_pasteboardToClassMap;
    };

protected:
    KRUBinder();
    ~KRUBinder() override;

private:
    std::vector<Binding> m_boundClasses; // most recently bound first
    QHash<QString, const Class*> m_MIMETypeToClassMap;
    QHash<QString, const Class*> m_fileTypeToClassMap;
    QHash<QString, const Class*> m_pasteboardToClassMap;
};
