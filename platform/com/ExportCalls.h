#pragma once
// Internal: a call from the bus on an exported object, answered with a reply or an error.
#include <QDBusMessage>

#include "com/ExportedObjects.h"

QDBusMessage AnswerCall(const QDBusMessage& call, const ExportedView& object);
// The introspection data of an exported object, or of a folder of them.
QString IntrospectExported(const QString& path);
