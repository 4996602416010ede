#include "Printer.h"

TV_DEFINE_CLASS(Printer, Object)

Printer::Printer(const QString& printerID, const QString& name, bool favorite, std::vector<Ref<Paper>> papers)
    : m_printerID(printerID), m_name(name), m_favorite(favorite), m_papers(std::move(papers))
{
}

Printer::~Printer() = default;

Ref<Printer> Printer::create(const QString& printerID, const QString& name, bool favorite, std::vector<Ref<Paper>> papers)
{
    return Ref<Printer>::adopt(new Printer(printerID, name, favorite, std::move(papers)));
}

QString Printer::description() const
{
    return QStringLiteral("<Printer %1 \"%2\">").arg(m_printerID, m_name);
}
