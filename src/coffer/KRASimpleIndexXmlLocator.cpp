#include "KRASimpleIndexXmlLocator.h"

#include "KRAArchivedDocument.h"
#include "KREPathFunctions.h"

TV_DEFINE_CLASS(KRASimpleIndexXmlLocator, Object)

Ref<KRASimpleIndexXmlLocator> KRASimpleIndexXmlLocator::create(const QString& filename)
{
    const QString plain = kre::pathExtension(filename) == QLatin1String("gz") ? kre::deletingPathExtension(filename)
                                                                               : filename;
    return Ref<KRASimpleIndexXmlLocator>::adopt(new KRASimpleIndexXmlLocator(plain));
}

QString KRASimpleIndexXmlLocator::indexPathForArchivedDocument(const KRAArchivedDocument& document) const
{
    const QString compressed = mFilename + QStringLiteral(".gz");
    if (document.hasFileAtDocumentPath(compressed, nullptr))
        return compressed;
    if (document.hasFileAtDocumentPath(mFilename, nullptr))
        return mFilename;
    return QString();
}
