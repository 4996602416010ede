#pragma once

// The archive of a test object as XML text, for the tests of the site tree's archive forms.

#include <QByteArray>

#include <functional>

class KRAXMLArchiver;
class Object;

namespace archivetest {

/// The object written as the root of a new archive under the element name, as text, indented
/// when `formatted`. `prepare` may set the archiver's metadata before anything is encoded. The
/// caller has set up archiving.
QByteArray archiveAsRoot(Object& root, const char* elementName, bool formatted,
                         const std::function<void(KRAXMLArchiver&)>& prepare = {});

} // namespace archivetest
