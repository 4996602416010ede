#include "RZDocumentModel.h"

#include "Document.h"

TV_DEFINE_CLASS(RZDocumentModel, RZNodeModel)

Ref<RZDocumentModel> RZDocumentModel::createWithName(const QString& name)
{
    return Ref<RZDocumentModel>::adopt(new RZDocumentModel(name));
}

void RZDocumentModel::documentChangeWasDone()
{
    if (mDocument)
        mDocument->updateChangeCount(ChangeType::Done);
}
