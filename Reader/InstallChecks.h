#pragma once
// What the loading steps do when an installation check fails: the check's error window, created
// without an owner into its global pointer, shown modally and destroyed, then the main form closed.
#include "vcl/Forms.h"

template <class TWindow>
void ShowMissingComponent(TWindow*& window, TForm& mainForm)
{
    window = new TWindow(nullptr);
    try {
        window->ShowModal();
    } catch (...) {
        delete window;
        window = nullptr;
        throw;
    }
    delete window;
    window = nullptr;
    mainForm.Close();
}
