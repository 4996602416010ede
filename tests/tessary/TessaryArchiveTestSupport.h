#pragma once

// Writing and reading drawable model objects through the document archive, for round-trip tests.

#include "KRAVersion.h"

#include "Object.h"

#include <QByteArray>
#include <QString>

#include <functional>

class KRAXMLArchiver;
class KRAXMLUnarchiver;

namespace tessarytest {

/// Starts the archiving, rendering and drawable vocabularies once per process.
void ensureTessaryArchiving();
/// The document text of the object written as the root element `name` in the kr namespace at the
/// version; `prepare` may set the archiver's metadata first.
QByteArray writeArchivedObject(Object& object, const char* name, KRAVersion version,
    const std::function<void(class KRAXMLArchiver&)>& prepare = {});
/// The object of the class read from a document's root element; null when it yields nothing.
Ref<Object> readArchivedObject(const QByteArray& text, const Class& cls);
/// As `readArchivedObject`; `prepare` may set the unarchiver's metadata first, `inspect` sees it
/// after the read (its errors, its metadata).
Ref<Object> readArchivedObject(const QByteArray& text, const Class& cls,
    const std::function<void(class KRAXMLUnarchiver&)>& prepare,
    const std::function<void(class KRAXMLUnarchiver&)>& inspect = {});
template <class T>
Ref<T> readArchived(const QByteArray& text)
{
    return objectCast<T>(readArchivedObject(text, T::staticClass()));
}

} // namespace tessarytest
