#include "Paper.h"

TV_DEFINE_CLASS(Paper, Object)

Paper::Paper(const QString& paperID, const QString& name, double width, double height, Margins unprintable)
    : m_paperID(paperID), m_name(name), m_width(width), m_height(height), m_margins(unprintable)
{
}

Paper::~Paper() = default;

Ref<Paper> Paper::create(const QString& paperID, const QString& name, double width, double height, Margins unprintable)
{
    return Ref<Paper>::adopt(new Paper(paperID, name, width, height, unprintable));
}

QString Paper::description() const
{
    return QStringLiteral("<Paper %1 \"%2\" %3x%4>").arg(m_paperID, m_name).arg(m_width).arg(m_height);
}
