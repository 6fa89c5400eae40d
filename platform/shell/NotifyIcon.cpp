// The notification-area icons, on QSystemTrayIcon. An icon is named by its window and id; mouse
// actions on it come back as the owner's callback message.
#include "shell/ShellApi.h"

#include "base/AnsiString.h"
#include "vcl/Messages.h"
#include "vcl/Resources.h"

#include <QApplication>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace {

// An icon without a picture holds its place with an empty one.
QIcon PictureOrEmpty(const QIcon& icon)
{
    // A picture that converts to a non-null QIcon is used as it is.
    if (!icon.isNull())
        return icon;
    // A transparent 16×16 pixmap keeps the icon's place in the notification area when no picture
    // has been given or the given one converts to a null QIcon.
    QPixmap empty(16, 16);
    empty.fill(Qt::transparent);
    return QIcon(empty);
}

// One notification-area entry, named by the owner window and id: it owns its QSystemTrayIcon and
// turns Qt's activations into callback messages posted to that window.
class NotifyIcon : public QObject {
public:
    NotifyIcon(HWND window, UINT id) : window_(window), id_(id)
    {
        // Without a context menu Qt leaves the right click to us.
        icon_.setObjectName(QStringLiteral("NotifyIcon"));
        // With this as the connection's context, Qt drops the connection when the object is
        // destroyed, so no activation can reach an erased icon.
        QObject::connect(&icon_, &QSystemTrayIcon::activated, this,
                         [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
    }

    // Only fields whose NIF_ flag is set change. A NIM_MODIFY with only NIF_TIP keeps the earlier
    // picture and callback message.
    void Apply(const NOTIFYICONDATAA& data)
    {
        // hasMessage_ records whether a callback message was ever set, since message_ may
        // legitimately be 0. Post stays silent until it is set.
        if (data.uFlags & NIF_MESSAGE) {
            message_ = data.uCallbackMessage;
            hasMessage_ = true;
        }
        if (data.uFlags & NIF_ICON)
            icon_.setIcon(PictureOrEmpty(IconToQIcon(data.hIcon)));
        if (data.uFlags & NIF_TIP) {
            // The length is bounded by the 64-byte array: an unterminated tip is read as exactly
            // 64 characters and never past the field.
            const std::string_view tip(data.szTip, strnlen(data.szTip, sizeof data.szTip));
            icon_.setToolTip(QString::fromStdU16String(AnsiToWide(tip)));
        }
    }

    // Applying the current picture again puts the placeholder in place when the data had no
    // NIF_ICON.
    void Show()
    {
        icon_.setIcon(PictureOrEmpty(icon_.icon()));
        icon_.show();
    }

private:
    // wParam is the icon's id and lParam the mouse message, as the header describes.
    void Post(UINT mouseMessage)
    {
        if (hasMessage_)
            PostMessage(window_, message_, id_, static_cast<LPARAM>(mouseMessage));
    }

    // Each recognised reason becomes a down/up pair. Other reasons, such as a middle click, post
    // nothing.
    void Activated(QSystemTrayIcon::ActivationReason reason)
    {
        switch (reason) {
        case QSystemTrayIcon::Context:
            Post(WM_RBUTTONDOWN);
            Post(WM_RBUTTONUP);
            break;
        case QSystemTrayIcon::Trigger:
            Post(WM_LBUTTONDOWN);
            Post(WM_LBUTTONUP);
            break;
        case QSystemTrayIcon::DoubleClick:
            Post(WM_LBUTTONDBLCLK);
            Post(WM_LBUTTONUP);
            break;
        default: break;
        }
    }

    HWND window_;
    UINT id_;
    UINT message_ = 0;
    bool hasMessage_ = false;
    // The tray icon is a member, so destroying the NotifyIcon also removes its entry from the
    // notification area.
    QSystemTrayIcon icon_;
};

using IconKey = std::pair<HWND, UINT>;

std::map<IconKey, std::unique_ptr<NotifyIcon>>& Icons()
{
    static std::map<IconKey, std::unique_ptr<NotifyIcon>> icons;
    return icons;
}

// The icons are Qt objects: they go with the application, not at the end of the process.
bool CleanupRegistered = false;

// Runs as a Qt post routine when the application object goes. Resetting the flag lets a later
// application register it again.
void RemoveAllIcons()
{
    Icons().clear();
    CleanupRegistered = false;
}

} // namespace

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data)
{
    // Tray icons need a QApplication, not just a QCoreApplication. Without one, or with null data,
    // nothing changes.
    if (!data || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return FALSE;
    auto& icons = Icons();
    // The same uID under two windows names two separate icons.
    const IconKey key(data->hWnd, data->uID);
    const auto found = icons.find(key);

    switch (message) {
    case NIM_ADD: {
        if (found != icons.end() || !QSystemTrayIcon::isSystemTrayAvailable())
            return FALSE;
        // The cleanup is registered once, on the first successful add.
        if (!CleanupRegistered) {
            qAddPostRoutine(RemoveAllIcons);
            CleanupRegistered = true;
        }
        // The icon is configured and shown before it enters the map.
        auto icon = std::make_unique<NotifyIcon>(data->hWnd, data->uID);
        icon->Apply(*data);
        icon->Show();
        icons.emplace(key, std::move(icon));
        return TRUE;
    }
    case NIM_MODIFY:
        if (found == icons.end())
            return FALSE;
        found->second->Apply(*data);
        return TRUE;
    case NIM_DELETE:
        if (found == icons.end())
            return FALSE;
        // Erasing destroys the NotifyIcon and with it the tray entry.
        icons.erase(found);
        return TRUE;
    default: return FALSE;
    }
}
