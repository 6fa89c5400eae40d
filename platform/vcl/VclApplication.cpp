#include "vcl/VclApplication.h"
#include "vcl/Forms.h"

#include <cstdio>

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
                std::fprintf(stderr, "%s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "Unbekannte Ausnahme\n");
            }
        }
        return false;
    }
}
