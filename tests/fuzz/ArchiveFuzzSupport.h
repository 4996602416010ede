#pragma once

// What the archive targets share beyond parsing: the archive set up once, the walk over the
// elements under a root, a read whose unarchiver is gone before the checks begin, and writing a
// read tree again (a tree the reader built must write).

#include "XmlFuzzSupport.h"

#include "KRACommon.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"
#include "Object.h"

#include <QString>

#include <libxml/tree.h>

namespace tolvanefuzz {

/// The application object and the archive's own class names; each target then registers the
/// element names of the libraries it reads.
inline void ensureArchiving()
{
    ensureApplication();
    if (!KRAHasBeenInitialized())
        KRAInit();
}

/// Calls `each(child)` for every element directly under `parent`, in document order; text,
/// comments and the like are passed over.
template <typename Each>
void forEachChildElement(xmlNodePtr parent, Each each)
{
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            each(child);
    }
}

/// What `read(unarchiver)` reads from the document through an unarchiver of its own, which has
/// also listed its errors and is gone when this returns, so that the object read stands alone.
template <typename Read>
Ref<Object> readAlone(xmlDocPtr doc, Read read)
{
    const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
    Ref<Object> object = read(*unarchiver);
    unarchiver->errors();
    return object;
}

/// The object the element stands for, read as the class its name is registered for.
inline Ref<Object> readObjectAlone(xmlDocPtr doc, xmlNodePtr element)
{
    return readAlone(doc, [element](KRAXMLUnarchiver& unarchiver) { return unarchiver.createObjectFromNode(element); });
}

/// The object the element stands for, read as `cls` whatever its name.
inline Ref<Object> readObjectAlone(xmlDocPtr doc, const Class* cls, xmlNodePtr element)
{
    return readAlone(doc,
                     [cls, element](KRAXMLUnarchiver& unarchiver) { return unarchiver.createObjectOfClass(cls, element); });
}

/// Writes the object as the root element `name` of a fresh document, as a save of the current
/// version does; `path` is the package the writer believes it writes. Answers the writer, which
/// holds the document written.
inline Ref<KRAXMLArchiver> writeAsRoot(Object* object, const char* name, xmlNsPtr ns, const QString& path = QString())
{
    Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(path, KRACurrentArchivedVersions, KRASaveAsType, 0);
    archiver->encodeObjectAsRootNodeNamed(object, name, ns);
    return archiver;
}

/// The package path the writes of the text and shape targets name; nothing is written there.
inline QString unusedPackagePath()
{
    return QStringLiteral("/tmp/unused.tvpkg");
}

} // namespace tolvanefuzz
