#pragma once
// A fresh emulated machine for a benchmark, in a temporary folder that goes with the object: Root
// (made by tonwick-setup), Capture (the speech capture's folder) and Temp (TEMP), side by side in
// Dir.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The folder of the running benchmark, where tonwick-setup and the programs lie too.
QString BenchBin();

class BenchMachine {
public:
    BenchMachine();

    // Runs tonwick-setup --root Root [--without NAME ...]; false, with setup's output on stderr,
    // when it fails.
    bool Install(const QStringList& without = {}) const;
    // Points TONWICK_ROOT, TONWICK_SPEECH_CAPTURE and TEMP of this process, and of the programs it
    // starts from now on, at the machine.
    void Enter() const;
    // This process's environment with the same three variables, for a program started with an
    // environment of its own.
    QProcessEnvironment Environment() const;

private:
    QTemporaryDir dir_;

public:
    const QString Dir, Root, Capture, Temp;
};
