#include "gui/accessibility.h"

#include <QAccessibleWidget>
#include <QByteArray>
#include <QHash>
#include <QLineEdit>
#include <QMetaObject>

namespace tarvello {

namespace {

// Class name to role, filled by expose_with_role(); read by the factory, which Qt asks
// once for each class of an object's hierarchy, most derived first.
QHash<QByteArray, QAccessible::Role>& roles_by_class()
{
    static QHash<QByteArray, QAccessible::Role> roles;
    return roles;
}

QAccessibleInterface* interface_with_role(const QString& class_name, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Only the most derived class counts: Qt also asks for each base class in turn.
    if (class_name != QLatin1StringView(object->metaObject()->className()))
        return nullptr;
    const auto found = roles_by_class().constFind(class_name.toLatin1());
    if (found == roles_by_class().constEnd())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), *found);
}

} // namespace

void expose_with_role(const QMetaObject& type, QAccessible::Role role)
{
    if (roles_by_class().isEmpty())
        QAccessible::installFactory(interface_with_role);
    roles_by_class().insert(QByteArray(type.className()), role);
}

void settle_caret(QLineEdit* field)
{
    field->clear();
}

} // namespace tarvello
