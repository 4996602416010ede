#include "TableColumn.h"

TV_DEFINE_CLASS(TableColumn, Object)

Ref<TableColumn> TableColumn::create(const QString& identifier)
{
    return makeRef<TableColumn>(identifier);
}
