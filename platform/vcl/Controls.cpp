/*
 * Binds form events to handler methods through Qt's meta-object system: dynamic properties named
 * On... hold a handler's name, and BindHandlers walks a form's objects, connecting each such
 * signal to the target's method of that name.
 */
#include "vcl/Controls.h"

#include <QMetaMethod>

TNonVisualComponent::TNonVisualComponent(QWidget* parent) : QWidget(parent)
{
    // Explicitly hidden: the parent's show leaves it hidden, a layout gives it no room.
    setVisible(false);
    setFixedSize(0, 0);
}

AnsiString TNonVisualComponent::Name() const { return objectName().toStdString(); }

static AnsiString NameOf(const QObject* object)
{
    const QString name = object->objectName();
    return name.isEmpty() ? AnsiString(object->metaObject()->className()) : name.toStdString();
}

void BindHandler(QObject* component, const char* eventName, QObject* target, const AnsiString& handlerName)
{
    const QMetaObject* source = component->metaObject();
    QMetaMethod signal;
    for (int i = 0; i < source->methodCount(); ++i) {
        const QMetaMethod m = source->method(i);
        // The first signal of that name in method order wins; methodCount includes inherited
        // signals.
        if (m.methodType() == QMetaMethod::Signal && m.name() == eventName) {
            signal = m;
            break;
        }
    }
    if (!signal.isValid())
        throw Exception(NameOf(component) + " hat kein Ereignis " + eventName);

    const QMetaObject* handlers = target->metaObject();
    for (int i = 0; i < handlers->methodCount(); ++i) {
        const QMetaMethod m = handlers->method(i);
        // Only methods the meta-object knows (signals, slots, Q_INVOKABLE methods) can match, and
        // their parameter type list must equal the signal's exactly.
        if (m.name() == handlerName.c_str() && m.parameterTypes() == signal.parameterTypes()) {
            // Direct: the handler runs inside the emit, before the control goes on.
            QObject::connect(component, signal, target, m, Qt::DirectConnection);
            return;
        }
    }
    throw Exception("Ereignisbehandlung " + handlerName + "(" +
                    signal.parameterTypes().join(',').toStdString() + ") für " + NameOf(component) + "." +
                    eventName + " fehlt in " + target->metaObject()->className());
}

static void BindProperties(QObject* object, QObject* target)
{
    for (const QByteArray& name : object->dynamicPropertyNames()) {
        if (!name.startsWith("On"))
            continue;
        // A property OnClick with the value "Button1Click" connects OnClick to the target's
        // Button1Click; an empty value binds nothing.
        const AnsiString handler = object->property(name.constData()).toString().toStdString();
        if (!handler.empty())
            BindHandler(object, name.constData(), target, handler);
    }
}

void BindHandlers(QObject* root, QObject* target)
{
    BindProperties(root, target);
    // The first binding that fails raises and stops the walk; connections made before it stay.
    for (QObject* child : root->findChildren<QObject*>())
        BindProperties(child, target);
}
