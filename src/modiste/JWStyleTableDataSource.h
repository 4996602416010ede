#pragma once

#include "Object.h"

#include <QString>

class Array;
class KRSAggregateStyle;
class KRSStyle;
class MutableArray;

/// Shows a list of styles, one row each, in a debugging table; the "key" column names the
/// property through which the referencing style reaches each one.
class JWStyleTableDataSource : public Object {
    TV_OBJECT(JWStyleTableDataSource)
public:
    static Ref<JWStyleTableDataSource> dataSourceWithStyles(const Array* styles);

    MutableArray* styles() const { return m_styles.get(); }
    /// Keeps a mutable copy.
    void setStyles(const Array* styles);
    /// The list becomes that one style, or empty.
    void setStyle(KRSStyle* style);
    KRSAggregateStyle* referencingStyle() const { return m_referencingStyle.get(); }
    void setReferencingStyle(KRSAggregateStyle* style);
    /// The first referenced key of the referencing style whose value is the style, or "no key found".
    QString keyForReferencedStyle(const KRSStyle* style) const;
    KRSStyle* styleAtIndex(int index) const;
    int numberOfRowsInTableView(Object* tableView) const;
    /// "class", "identifier", "address", "key"; any other identifier answers a message naming it.
    Ref<Object> objectValue(Object* tableView, const QString& columnIdentifier, int row) const;

private:
    JWStyleTableDataSource();
    ~JWStyleTableDataSource() override;

    Ref<MutableArray> m_styles;
    Ref<KRSAggregateStyle> m_referencingStyle;
};
