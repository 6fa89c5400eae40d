#include "vcl/VclApplication.h"
#include "vcl/FontAliases.h"
#include "vcl/Forms.h"
#include "vcl/QtMessages.h"
#include "vcl/QtTranslation.h"

#include "base/Trace.h"

namespace {
// What Qt is given as its command line; QApplication keeps referring to it while it lives.
int qtArgc = 1;
char qtUnnamed[] = "tonwick";
char qtPlatformOption[] = "-platform";
char qtOffscreen[] = "offscreen";
char* qtArgv[] = {qtUnnamed, nullptr, nullptr, nullptr};
bool withoutDisplay = false;

// Neither an X display nor a Wayland one is named, and no platform is chosen: Qt would find no
// display to connect to.
bool NoDisplayNamed()
{
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

char** QtArguments(int argc, char** argv)
{
    // From the first message on: the platform's own start writes some.
    RouteQtMessages();
    // The web engine of a module loaded later shares the application's OpenGL contexts; that can
    // only be asked for before the application exists. Nothing of ours draws with OpenGL (the web
    // engine draws nothing on a GPU), so on X11 no OpenGL driver is loaded for that context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (!qEnvironmentVariableIsSet("QT_QPA_OFFSCREEN_NO_GLX"))
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    qtArgv[0] = argc > 0 && argv && argv[0] ? argv[0] : qtUnnamed;
    qtArgc = 1;
    // Without a display the application starts on the platform that has none, so that a program
    // can do its work before its first form (a server's registration); it shows no form there.
    // The option goes to Qt alone: the programs this one starts keep the environment as it is.
    withoutDisplay = NoDisplayNamed();
    if (withoutDisplay) {
        qtArgv[qtArgc++] = qtPlatformOption;
        qtArgv[qtArgc++] = qtOffscreen;
    }
    qtArgv[qtArgc] = nullptr;
    return qtArgv;
}
} // namespace

TVclApplication::TVclApplication(int& argc, char** argv) : QApplication(qtArgc, QtArguments(argc, argv))
{
    LoadFontAliases();
    LoadQtGermanTranslation();
}

bool TVclApplication::WithoutDisplay()
{
    return withoutDisplay && qobject_cast<TVclApplication*>(instance());
}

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
