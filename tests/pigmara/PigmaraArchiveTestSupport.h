#pragma once

// Writing and reading the rendering library's style values through the document archive, for
// round-trip tests.

#include "KRAVersion.h"

#include "Object.h"

#include <QByteArray>

namespace pigmaratest {

/// Registers the archive names of the library's values once per process (the archiving library's
/// own set-up first when it has not run).
void ensurePigmaraArchiving();
/// The document text of the object written as the root element `name` in the kr namespace; with
/// `forPasteboard` by an archiver that writes for the pasteboard.
QByteArray writeArchivedObject(Object& object, const char* name, KRAArchivedVersions versions,
                               bool forPasteboard = false);
inline QByteArray writeArchivedObject(Object& object, const char* name, KRAVersion version)
{
    return writeArchivedObject(object, name, KRAArchivedVersions{version, version});
}
/// The object of the class read from a document's root element; null when it yields nothing.
/// With `fromPasteboard` by an unarchiver that reads from the pasteboard.
Ref<Object> readArchivedObject(const QByteArray& text, const Class& cls, bool fromPasteboard = false);
/// The object of whatever class the root element's kra:krclass names, as a container reads a
/// value it knows only by role.
Ref<Object> readArchivedObjectOfAnyClass(const QByteArray& text);
template <class T>
Ref<T> readArchived(const QByteArray& text, bool fromPasteboard = false)
{
    return objectCast<T>(readArchivedObject(text, T::staticClass(), fromPasteboard));
}

} // namespace pigmaratest
