#include "RZNodeModelNameFormatter.h"

#include "RZNodeModel.h"
#include "RZStringAdditions.h"

#include <QStringList>

TV_DEFINE_CLASS(RZNodeModelNameFormatter, Object)

Ref<RZNodeModelNameFormatter> RZNodeModelNameFormatter::create()
{
    return Ref<RZNodeModelNameFormatter>::adopt(new RZNodeModelNameFormatter);
}

void RZNodeModelNameFormatter::validateNamesOfNodes(const std::vector<Ref<RZNodeModel>>& nodes,
    const RZNodeModel& target) const
{
    QStringList taken;
    if (!target.isLeaf()) {
        for (const Ref<RZNodeModel>& child : target.childrenEnumerator())
            taken.append(child->name());
    }
    for (const Ref<RZNodeModel>& node : nodes) {
        if (!node)
            continue;
        QString name = node->name().trimmed();
        if (name.isEmpty())
            name = programLocalizedString(QStringLiteral("Untitled"));
        if (taken.contains(name, Qt::CaseInsensitive)) {
            const QString stem = stringByDeletingTrailingInteger(name);
            int n = 2;
            QString candidate;
            do {
                candidate = QStringLiteral("%1 %2").arg(stem).arg(n++);
            } while (taken.contains(candidate, Qt::CaseInsensitive));
            name = candidate;
        }
        if (name != node->name())
            node->setName(name);
        taken.append(name);
    }
}
