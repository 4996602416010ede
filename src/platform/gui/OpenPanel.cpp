#include "OpenPanel.h"

#include "Presenter.h"

TV_DEFINE_CLASS(OpenPanel, Object)

OpenPanel::~OpenPanel() = default;

Ref<OpenPanel> OpenPanel::create()
{
    return Ref<OpenPanel>::adopt(new OpenPanel);
}

int OpenPanel::runModalForTypes(const QStringList& types)
{
    m_filenames.clear();
    return Presenter::current().runOpenPanel(*this, types);
}
