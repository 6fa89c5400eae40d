// The settings program's entry. Every start opens another window.
#include "SettingsForm.h"
#include "SettingsResources.h"
#include "com/ComApi.h"

int WinMain(HINSTANCE, HINSTANCE, char*, int)
{
    try {
        RegisterSettingsResources();
        Application->Initialize();
        // The window uses COM (the speech control, the character server) on this thread.
        CoInitialize(nullptr);
        Application->Title = "Tonwick - Settings";
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& E) {
        Application->ShowException(E);
    } catch (const std::exception& e) {
        Application->ShowException(Exception(e.what()));
    }
    return 0;
}
