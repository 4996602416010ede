#pragma once

// Writing a value as the root of an archive and reading it back, for the tests of the archive
// forms of values.

#include "CofferTestSupport.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"

#include <QByteArray>

#include <memory>

namespace coffertest {

/// ensureArchiving, and the element names that the program's higher libraries register for the
/// platform's values ("array", "number", "string", "date").
void ensureValueNames();

class ValueForms {
public:
    ValueForms();

    /// The root element's attributes after the versions and its content, as written by the
    /// archive's writer without formatting: ` kra:ID="Array-1"><kr:number …/></kr:document>`.
    QByteArray write(Object* value, KRAArchivedVersions versions = KRACurrentArchivedVersions);
    /// Reads a root "document" element whose attributes and content follow the versions, as
    /// `write` answers them, as an object of the class.
    Ref<Object> read(const QByteArray& rest, const Class* cls);
    /// write, then read as the object's own class for coding.
    Ref<Object> roundTrip(Object* value);

    KRAXMLUnarchiver& unarchiver() { return *m_unarchiver; }
    /// Makes the unarchiver for the next read in advance, so metadata can be set on it.
    KRAXMLUnarchiver& prepare(const QByteArray& rest);
    Ref<Object> readPrepared(const Class* cls);

    /// The errors reported while the last value was written.
    Array* writeErrors() const { return m_lastErrors.get(); }

private:
    Ref<Array> m_lastErrors;
    std::unique_ptr<DocumentHolder> m_document;
    Ref<KRAXMLUnarchiver> m_unarchiver;
};

} // namespace coffertest
