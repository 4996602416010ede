#include "UndoTestObjects.h"

#include "Exception.h"
#include "String.h"
#include "UndoManager.h"

const Class& UndoProbe::staticClass()
{
    static const Class* record = [] {
        auto* cls = new Class("UndoProbe", &Object::staticClass());
        cls->addMethod(noteSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            const Object* argument = arguments.empty() ? nullptr : arguments[0].get();
            journal().append(static_cast<UndoProbe&>(self).name() + QLatin1Char(':')
                             + (argument ? argument->description() : QStringLiteral("nil")));
            return nullptr;
        });
        return cls;
    }();
    return *record;
}

const Class& UndoProbe::objectClass() const
{
    return staticClass();
}

Ref<UndoProbe> UndoProbe::make(QString name)
{
    return Ref<UndoProbe>::adopt(new UndoProbe(std::move(name)));
}

Selector UndoProbe::noteSelector()
{
    return Selector("note:");
}

QStringList& UndoProbe::journal()
{
    static QStringList entries;
    return entries;
}

const Class& PruneProbe::staticClass()
{
    static const Class* record = [] {
        auto* cls = new Class("PruneProbe", &Object::staticClass());
        cls->addMethod(Selector("willBePrunedFromUndo"), [](Object& self, const Arguments&) -> Ref<Object> {
            ++static_cast<PruneProbe&>(self).prunes;
            return nullptr;
        });
        return cls;
    }();
    return *record;
}

const Class& PruneProbe::objectClass() const
{
    return staticClass();
}

Ref<PruneProbe> PruneProbe::make(QString label)
{
    Ref<PruneProbe> probe = Ref<PruneProbe>::adopt(new PruneProbe);
    probe->label = std::move(label);
    return probe;
}

const Class& TitledThing::staticClass()
{
    static const Class* record = [] {
        auto* cls = new Class("TitledThing", &Object::staticClass());
        cls->addMethod(setTitleSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            const auto* title = arguments.empty() ? nullptr : objectCast<String>(arguments[0].get());
            static_cast<TitledThing&>(self).setTitle(title ? title->string() : QString());
            return nullptr;
        });
        return cls;
    }();
    return *record;
}

const Class& TitledThing::objectClass() const
{
    return staticClass();
}

Ref<TitledThing> TitledThing::make(UndoManager* manager, QString title)
{
    return Ref<TitledThing>::adopt(new TitledThing(manager, std::move(title)));
}

Selector TitledThing::setTitleSelector()
{
    return Selector("setTitle:");
}

void TitledThing::setTitle(const QString& title)
{
    if (m_manager)
        m_manager->registerUndo(this, setTitleSelector(), String::make(m_title));
    m_title = title;
}

QString reasonOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return exception.reason();
    }
    return QString();
}
