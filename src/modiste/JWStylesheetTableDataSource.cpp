#include "JWStylesheetTableDataSource.h"

#include "KRSStylesheet.h"

#include "Format.h"
#include "String.h"

TV_DEFINE_CLASS(JWStylesheetTableDataSource, Object)

JWStylesheetTableDataSource::~JWStylesheetTableDataSource() = default;

Ref<JWStylesheetTableDataSource> JWStylesheetTableDataSource::make()
{
    return Ref<JWStylesheetTableDataSource>::adopt(new JWStylesheetTableDataSource);
}

void JWStylesheetTableDataSource::setStylesheet(KRSStylesheet* stylesheet)
{
    m_stylesheet = Ref<KRSStylesheet>::retain(stylesheet);
}

Ref<Object> JWStylesheetTableDataSource::objectValue(Object*, const QString& column, int) const
{
    if (column == QLatin1String("address"))
        return str(formatted("%p", static_cast<const void*>(m_stylesheet.get())));
    if (column == QLatin1String("parentAddress"))
        return str(formatted("%p", static_cast<const void*>(m_stylesheet ? m_stylesheet->parent() : nullptr)));
    return str(formatted("%@ is not a known table column identifier", column));
}
