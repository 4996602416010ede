#pragma once

// The archive of a test object as XML text, for the tests of the site tree's archive forms.

#include "Ref.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <vector>

#include <libxml/tree.h>

#include <functional>

class KRAXMLArchiver;
class KRAXMLUnarchiver;
class Object;

namespace archivetest {

/// The object written as the root of a new archive under the element name, as text, indented
/// when `formatted`. `prepare` may set the archiver's metadata before anything is encoded. The
/// caller has set up archiving.
QByteArray archiveAsRoot(Object& root, const char* elementName, bool formatted,
                         const std::function<void(KRAXMLArchiver&)>& prepare = {});

/// An XML text opened for reading: its parsed tree and an unarchiver on it, in a folder of its
/// own, both kept until the reader goes (what is read may still point into the tree).
class TextUnarchiver {
public:
    TextUnarchiver() = default;
    ~TextUnarchiver();
    TextUnarchiver(const TextUnarchiver&) = delete;
    TextUnarchiver& operator=(const TextUnarchiver&) = delete;

    /// The unarchiver on the text, or null, with a failed expectation, when the text does not
    /// parse. The caller has set up archiving. A reader may open several texts: each stays open,
    /// with its unarchiver, until the reader goes.
    KRAXMLUnarchiver* open(const QByteArray& text);

private:
    QTemporaryDir m_folder;
    std::vector<xmlDocPtr> m_docs;
    std::vector<Ref<KRAXMLUnarchiver>> m_unarchivers;
};

} // namespace archivetest
