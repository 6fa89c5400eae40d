#include "vcl/VclApplication.h"
#include "vcl/Forms.h"

#include "base/Trace.h"

TVclApplication::TVclApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVclApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (Application) {
            Application->HandleException(receiver);
        } else {
            try {
                throw;
            } catch (const std::exception& e) {
                TW_WARN(vcl, "%s", e.what());
            } catch (...) {
                TW_WARN(vcl, "Unbekannte Ausnahme");
            }
        }
        return false;
    }
}
