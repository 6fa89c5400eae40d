#pragma once
// The Qt application of a program of the class library: exceptions that escape an event
// handler go to Application->HandleException instead of ending the process.
#include <QApplication>

class TVclApplication : public QApplication {
    Q_OBJECT
public:
    TVclApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
