// The reading program's entry.
#include "AutomationServer.h"
#include "Reader1.h"
#include "ReaderResources.h"
#include "Ueber.h"

int WinMain(HINSTANCE, HINSTANCE, char*, int)
{
    try {
        // Resources are registered before any form is created, so forms created afterwards can
        // find them.
        RegisterReaderResources();
        Application->Initialize();
        Application->Title = "Tonwick";
        // The main form is created but not shown at start.
        Application->ShowMainForm = false;
        Application->CreateForm(ReaderForm);
        Application->CreateForm(Info);
        Application->Run();
    } catch (const Exception& E) {
        Application->ShowException(E);
    } catch (const std::exception& e) {
        Application->ShowException(Exception(e.what()));
    }
    // Reached after the run ends and after a shown exception alike.
    EndAutomationServer();
    return 0;
}
