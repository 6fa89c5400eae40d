// The notification-area icon shown instead of the character, its menu, and the message map.
#include "Reader1.h"

#include "base/Environment.h"
#include "shell/ShellApi.h"
#include "vcl/Menus.h"
#include "vcl/Resources.h"

#include <cstring>

namespace {

constexpr UINT TrayIconID = 1111;
// The size of the structure's first form.
constexpr DWORD TrayDataSize = 88;

} // namespace

void TReaderForm::FormCreate(QObject*)
{
    if (!NoAgent)
        return;
    // A run that already ended (a failed check at start) shows no icon.
    if (Closing)
        return;
    if (!TrayIcon(NIM_ADD)) {
        // The notification area may not be there yet: one more try a second later.
        Sleep(1000);
        TrayIcon(NIM_ADD);
        TrayIcon(NIM_MODIFY);
    }
    TrayIcon(NIM_MODIFY);
}

bool TReaderForm::TrayIcon(DWORD message)
{
    NOTIFYICONDATAA data;
    std::memset(&data, 0, sizeof data);
    data.cbSize = TrayDataSize;
    data.hWnd = Handle();
    data.uID = TrayIconID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_READER_TRAYICON;
    if (message == NIM_MODIFY) {
        data.hIcon = LoadTrayIcon();
        std::strncpy(data.szTip, ProductTitle().c_str(), sizeof data.szTip - 1);
        data.szTip[sizeof data.szTip - 1] = '\0';
    }
    return Shell_NotifyIconA(message, &data) != FALSE;
}

AnsiString TReaderForm::ProductTitle() { return "Tonwick"; }

HICON TReaderForm::LoadTrayIcon() { return LoadIcon(HInstance, "TASKICON1"); }

void TReaderForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_DRAWITEM: WMDrawItem(Message); break;
    case WM_READER_TRAYICON: WMTrayIcon(Message); break;
    default: TForm::Dispatch(Message); break;
    }
}

void TReaderForm::WMTrayIcon(TMessage& Message)
{
    POINT cursor;
    if (Message.LParam == WM_RBUTTONUP && GetCursorPos(&cursor)) {
        SetForegroundWindow(Handle());
        PopupMenu1->Popup(cursor.x, cursor.y);
        PostMessage(Handle(), WM_NULL, 0, 0);
    }
    TForm::Dispatch(Message);
}

void TReaderForm::WMDrawItem(TMessage& Message)
{
    DrawMenuIcon(reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam));
    TForm::Dispatch(Message);
}

// Owner-drawn items show the program's icon whose number is the item's id.
bool TReaderForm::DrawMenuIcon(DRAWITEMSTRUCT* item)
{
    if (!item)
        return false;
    HICON icon = static_cast<HICON>(
        LoadImageA(HInstance, MAKEINTRESOURCE(item->CtlID), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    if (!icon)
        return false;
    DrawIconEx(item->hDC, item->rcItem.left, item->rcItem.top, icon, 16, 16, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
    return true;
}
