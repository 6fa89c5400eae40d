#pragma once
// The Qt application of a program of the class library: exceptions that escape an event
// handler go to Application->HandleException instead of ending the process.
#include <QApplication>

class TVclApplication : public QApplication {
    Q_OBJECT
public:
    // The arguments are the program's own: Qt is given the program name (argv[0]) only, so that
    // none of them is taken as one of Qt's options (-platform, -style, -reverse, ...); argc and
    // argv stay as they are. The faces the forms name are mapped to installed ones (FontAliases.h).
    // Qt's messages go to the debug channel "qt" (QtMessages.h), its dialogs speak German
    // (QtTranslation.h). When no display is named (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
    // unset) the application runs on Qt's offscreen platform and WithoutDisplay() is true.
    TVclApplication(int& argc, char** argv);
    // Whether the running application has no display to show forms on.
    static bool WithoutDisplay();
    bool notify(QObject* receiver, QEvent* event) override;
};
