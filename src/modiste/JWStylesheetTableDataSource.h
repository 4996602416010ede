#pragma once

#include "Object.h"

#include <QString>

class KRSStylesheet;

/// Shows one stylesheet as one row of a debugging table; cells are chosen by column identifier.
class JWStylesheetTableDataSource : public Object {
    TV_OBJECT(JWStylesheetTableDataSource)
public:
    static Ref<JWStylesheetTableDataSource> make();

    KRSStylesheet* stylesheet() const { return m_stylesheet.get(); }
    void setStylesheet(KRSStylesheet* stylesheet);
    int numberOfRowsInTableView(Object* tableView) const { return 1; }
    /// "address", "parentAddress"; any other identifier answers a message naming it.
    Ref<Object> objectValue(Object* tableView, const QString& columnIdentifier, int row) const;

private:
    JWStylesheetTableDataSource() = default;
    ~JWStylesheetTableDataSource() override;

    Ref<KRSStylesheet> m_stylesheet;
};
