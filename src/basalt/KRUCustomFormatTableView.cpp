#include "KRUCustomFormatTableView.h"

TV_DEFINE_CLASS(KRUCustomFormatTableView, TableView)

Ref<KRUCustomFormatTableView> KRUCustomFormatTableView::create(const Rect& frame)
{
    return makeRef<KRUCustomFormatTableView>(frame);
}
