// The browser module's class, served by the module entry points.
#include "browser/webbrowser/WebBrowser.h"
#include "com/ClassFactory.h"
#include "com/ModuleEntry.h"

// The web engine cannot be unloaded from a process: the module stays.
const ModuleTable& ThisModule()
{
    static TClassFactory<WebBrowser> factory;
    static const ModuleClass classes[] = {
        {CLSID_InternetExplorer, factory, "Internet Explorer(Ver 1.0)", "InternetExplorer.Application.1"}};
    static const ModuleTable table{classes};
    return table;
}
