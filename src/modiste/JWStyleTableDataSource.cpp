#include "JWStyleTableDataSource.h"

#include "KRSAggregateStyle.h"

#include "Format.h"
#include "MutableArray.h"
#include "String.h"

TV_DEFINE_CLASS(JWStyleTableDataSource, Object)

JWStyleTableDataSource::JWStyleTableDataSource() : m_styles(MutableArray::make()) {}

JWStyleTableDataSource::~JWStyleTableDataSource() = default;

Ref<JWStyleTableDataSource> JWStyleTableDataSource::dataSourceWithStyles(const Array* styles)
{
    Ref<JWStyleTableDataSource> source = Ref<JWStyleTableDataSource>::adopt(new JWStyleTableDataSource);
    source->setStyles(styles);
    return source;
}

void JWStyleTableDataSource::setStyles(const Array* styles)
{
    m_styles = styles ? objectCast<MutableArray>(styles->mutableCopy()) : MutableArray::make();
}

void JWStyleTableDataSource::setStyle(KRSStyle* style)
{
    m_styles = MutableArray::make();
    if (style)
        m_styles->addObject(Ref<Object>::retain(style));
}

void JWStyleTableDataSource::setReferencingStyle(KRSAggregateStyle* style)
{
    m_referencingStyle = Ref<KRSAggregateStyle>::retain(style);
}

QString JWStyleTableDataSource::keyForReferencedStyle(const KRSStyle* style) const
{
    if (m_referencingStyle) {
        for (const QString& key : m_referencingStyle->referencedStyleProperties()) {
            if (m_referencingStyle->valueForProperty(key).get() == style)
                return key;
        }
    }
    return QStringLiteral("no key found");
}

KRSStyle* JWStyleTableDataSource::styleAtIndex(int index) const
{
    return objectCast<KRSStyle>(m_styles->objectAtIndex(std::size_t(index)).get());
}

int JWStyleTableDataSource::numberOfRowsInTableView(Object*) const
{
    return int(m_styles->count());
}

Ref<Object> JWStyleTableDataSource::objectValue(Object*, const QString& column, int row) const
{
    KRSStyle* style = styleAtIndex(row);
    if (column == QLatin1String("class"))
        return str(style ? style->className() : QString());
    if (column == QLatin1String("identifier"))
        return style && style->isIdentified() ? Ref<Object>(str(style->identifier())) : nullptr;
    if (column == QLatin1String("address"))
        return str(formatted("%p", static_cast<const void*>(style)));
    if (column == QLatin1String("key"))
        return str(keyForReferencedStyle(style));
    return str(formatted("%@ is not a known table column identifier", column));
}
