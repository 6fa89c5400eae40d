#pragma once
// An emulated machine of a test's own in a scratch folder: Root (made by tonwick-setup, or left
// to the test), Capture (the speech capture's folder) and Temp (TEMP, where the reading program
// writes its debug log), side by side in Dir.
#include "support/ScratchFolder.h"

#include <QProcessEnvironment>

#include <string>
#include <vector>

class TestMachine {
public:
    // Root is <Dir>/<rootName>.
    explicit TestMachine(const std::string& rootName = "root");

    // Runs tonwick-setup --root Root [--without NAME ...], then enters the machine; false, with a
    // test failure naming setup's output, when setup fails. Without "agent" the user is taken to
    // have switched the character off (noAgent 1), so the programs speak through the speech control.
    bool Install(const std::vector<std::string>& without = {});
    // Points TONWICK_ROOT, TONWICK_SPEECH_CAPTURE and TEMP of this process (and of the programs
    // it starts from now on) at the machine, making the capture and temp folders.
    void Enter() const;
    // Makes Root as an empty folder (a machine with nothing installed) and enters it.
    void EnterEmpty() const;
    // This process's environment with the same three variables: for a program started with an
    // environment of its own.
    QProcessEnvironment Environment() const;

    // The texts the speech engine was asked to speak, in order.
    std::vector<std::string> Spoken() const;
    // The same, removing them from the capture: the next call gives only what came later.
    std::vector<std::string> TakeSpoken();
    // The reading program's debug log in Temp; "" when there is none.
    std::string DebugLog() const;
    // Writes a file of the test's own, named name, into Dir (WriteFile); its path.
    std::string WriteScratchFile(const std::string& name, const std::string& bytes) const;

private:
    struct Variable {
        std::string name, value;
    };
    std::vector<Variable> Variables() const;

    ScratchFolder folder_;

public:
    const std::string Dir, Root, Capture, Temp;
};
