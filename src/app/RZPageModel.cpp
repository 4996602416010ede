#include "RZPageModel.h"

TV_DEFINE_CLASS(RZPageModel, RZNodeModel)

namespace rzpage {

const bool pageFactoryInstalled = [] {
    RZPageModel::staticClass().setFactory([] { return Ref<Object>(RZPageModel::createWithName(QString())); });
    return true;
}();

} // namespace rzpage

using namespace rzpage;

RZPageModel::RZPageModel(const QString& name) : RZNodeModel(name) {}

RZPageModel::RZPageModel() = default;

Ref<RZPageModel> RZPageModel::createWithName(const QString& name)
{
    return Ref<RZPageModel>::adopt(new RZPageModel(name));
}
