/*
 * Lets a plain widget report a chosen role to assistive technology. SetAccessibleRole stores the
 * role as a dynamic property, and the factory, asked by Qt when a description is needed, builds a
 * RoleAccessible for a widget that carries it. A press action then travels back to the widget as
 * key events.
 */
#include "common/ui/accessible_role.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace brimvale {
namespace {

const char* const kRoleProperty = "brimvaleAccessibleRole";

class RoleAccessible : public QAccessibleWidget {
 public:
  RoleAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (Pressable()) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& action) override {
    if (!Pressable() || action != pressAction()) return QAccessibleWidget::doAction(action);
    // A press and a release make a full keystroke. sendEvent delivers before it returns, so the
    // event can live on the stack.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(widget(), &key);
    }
  }

 private:
  bool Pressable() const { return role() == QAccessible::Button || role() == QAccessible::Link; }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  // Null leaves the object to Qt's other factories, so widgets without the property keep their
  // usual description.
  if (!role.isValid()) return nullptr;
  return new RoleAccessible(static_cast<QWidget*>(object),
                            static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
  widget->setProperty(kRoleProperty, static_cast<int>(role));
}

}  // namespace brimvale
