#pragma once

#include "Object.h"

#include <QString>

/// One string of a strings file: key, value and an optional comment.
class KRUStringFileEntry : public Object {
    TV_OBJECT(KRUStringFileEntry)
public:
    static Ref<KRUStringFileEntry> entryWithKey(const QString& key, const QString& value, const QString& comment = QString());

    QString key() const { return m_key; }
    QString value() const { return m_value; }
    QString comment() const { return m_comment; }

    /// Case-insensitive order of the keys; anything that is not an entry, or has no key, sorts as "".
    int compare(const Object* other) const;
    /// "/* comment */" and a line break when there is a comment, then "key" = "value"; and two line
    /// breaks. Quotes and backslashes in key and value are escaped, so the file reads back.
    QString description() const override;

protected:
    ~KRUStringFileEntry() override = default;

private:
    KRUStringFileEntry() = default;
    QString m_key;
    QString m_value;
    QString m_comment;
};
