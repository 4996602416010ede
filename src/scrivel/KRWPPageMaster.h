#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <QString>

/// The header and footer a section style's pages show, named by the identifiers under which the
/// stylesheet's host keeps their storages. The master does not own the storages.
class KRWPPageMaster : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPPageMaster)
public:
    /// Either identifier may be null: no header or no footer.
    static Ref<KRWPPageMaster> make(const QString& headerIdentifier = QString(),
                                    const QString& footerIdentifier = QString());

    QString headerIdentifier() const { return m_header; }
    QString footerIdentifier() const { return m_footer; }
    void setHeaderIdentifier(const QString& identifier) { m_header = identifier; }
    void setFooterIdentifier(const QString& identifier) { m_footer = identifier; }

    Ref<Object> copy() const override;
    /// Equal identifiers, a missing one equal only to a missing one.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// "<KRWPPageMaster: headerIdentifier=…; footerIdentifier=…>".
    QString description() const override;

    /// "header" and "footer", each only when there is one.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPPageMaster() = default;
    ~KRWPPageMaster() override = default;

private:
    QString m_header;
    QString m_footer;
};
