#pragma once

// Writing one archived value as the root of a document and reading it back, for the tests of the
// text classes' XML forms.

#include "KRAVersion.h"
#include "KRAXMLTypes.h"

#include "Object.h"

#include <QByteArray>
#include <QStringList>

class KRAXMLUnarchiver;

namespace scriveltest {

/// Registers the text archive's element names once.
void ensureTextArchiving();

class ValueDocument {
public:
    ValueDocument();
    ~ValueDocument();
    ValueDocument(const ValueDocument&) = delete;
    ValueDocument& operator=(const ValueDocument&) = delete;

    /// The whole document with the value written as its root element "document".
    QByteArray write(Object* value);
    /// Parses a document and reads its root element as an object of the class.
    Ref<Object> read(const QByteArray& text, const Class& cls);
    /// A document whose root "document" element (kra and kr declared) goes on with the text given:
    /// its attributes, the start tag's ">" and the content, as in `kr:amt="2">`.
    static QByteArray wrap(const QByteArray& attributesAndContent);
    /// write, then read as the value's own class.
    Ref<Object> roundTrip(Object* value);
    /// The programming errors logged since the document was made.
    int assertionCount() const;

private:
    struct State;
    State* m_state;
};

} // namespace scriveltest
