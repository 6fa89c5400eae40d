#pragma once
// A character server of the test's own, offered to the process's COM clients as the server's
// class (CoRegisterClassObject): it notes every call the settings program makes, refuses to load
// the files it is told to refuse and offers its property sheet or not.
#include "agent/AgentServer.h"

#include <string>
#include <vector>

struct FakeAgentBehaviour {
    // Load fails for a path that contains this text ("" refuses nothing).
    std::string refused;
    bool propertySheet = true;
    LONG left = 0, top = 0;
};

class FakeAgentServerClass {
public:
    // Registers the class; it stays registered while this object lives.
    explicit FakeAgentServerClass(FakeAgentBehaviour behaviour);
    ~FakeAgentServerClass();
    FakeAgentServerClass(const FakeAgentServerClass&) = delete;
    FakeAgentServerClass& operator=(const FakeAgentServerClass&) = delete;

    // The calls in order: "create", "Load()" (default character), "Load(<path>)",
    // "GetCharacterEx(<id>)", "ShowDefaultCharacterProperties(0,0,1)", "PropertySheet",
    // "SetPage(Output)", "SetVisible(1)", "GetPosition", "Unload(<id>)".
    static std::vector<std::string> Calls;
    // Server objects and characters still referenced.
    static int LiveServers, LiveCharacters;

private:
    unsigned long cookie_ = 0;
};
