/*
 * Reaches the ShellWindows server through TOleServer: each call asks the server's IUnknown for
 * IShellWindows anew and passes every HRESULT through OleServerCheck with the call's name.
 */
#include "browser/shellwrapper/CppShellWindows.h"

#include "base/SysUtils.h"

TCppShellWindows::TCppShellWindows(TComponent* AOwner)
    : TOleServer(AOwner, CLSID_ShellWindows, "ShellWindows")
{
}

ComPtr<IShellWindows> TCppShellWindows::GetDefaultInterface() const
{
    if (!ServerUnknown())
        throw Exception("ShellWindows ist nicht verbunden");
    ComPtr<IShellWindows> windows;
    OleServerCheck(ServerUnknown()->QueryInterface(IShellWindows::uuid, windows.PutVoid()), "IShellWindows");
    return windows;
}

LONG TCppShellWindows::get_Count() const
{
    LONG count = 0;
    OleServerCheck(GetDefaultInterface()->get_Count(&count), "IShellWindows.get_Count");
    return count;
}

ComPtr<IDispatch> TCppShellWindows::Item(const VARIANT& index) const
{
    ComPtr<IDispatch> item;
    OleServerCheck(GetDefaultInterface()->Item(index, &item), "IShellWindows.Item");
    return item;
}
