// The shell window list module's class, served by the module entry points. libatspi's connection
// and its objects cannot be taken down again, so the module is never unloaded.
#include "browser/shellwindows/ShellWindowsObjects.h"
#include "com/ClassFactory.h"
#include "com/ModuleEntry.h"

const ModuleTable& ThisModule()
{
    static TClassFactory<ShellWindowList> factory;
    static const ModuleClass classes[] = {{CLSID_ShellWindows, factory, "ShellWindows", ""}};
    static const ModuleTable table{classes};
    return table;
}
