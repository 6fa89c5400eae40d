#pragma once
// The program's resources: icons and pictures registered by name or number at start, and the
// handles through which the program loads and draws them (HICON over a QIcon, HDC over a QPainter).
#include "base/WinTypes.h"

#include <QIcon>
#include <QPixmap>
#include <QSize>

#include <functional>
#include <memory>
#include <string>

class QPainter;

typedef void* HANDLE;
typedef uintptr_t ULONG_PTR;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;

// A resource named by number travels in the name pointer, as on the original platform.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#define LR_DEFAULTCOLOR 0x0000
#define LR_DEFAULTSIZE 0x0040
#define LR_SHARED 0x8000

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_DEFAULTSIZE 0x0008

// Owner-drawn items.
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* PDRAWITEMSTRUCT;
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

// The program's own module.
extern HINSTANCE HInstance;

// Registration, before the first load. The producer runs on the first load (a QGuiApplication
// exists by then); an icon producer returns one QIcon with an image per size. Names are
// case-insensitive; a number is the same resource as the name "#<number>".
void RegisterIconResource(const std::string& name, std::function<QIcon()> producer);
void RegisterIconResource(int id, std::function<QIcon()> producer);
void RegisterPictureResource(const std::string& name, std::function<QPixmap()> producer);

// The registered picture, or a null pixmap when there is none of that name.
QPixmap LoadPictureResource(const std::string& name);

// The program's icon at the standard icon size (32 x 32), shared: never destroyed.
// Null when the module is not the program's or there is no such icon.
HICON LoadIcon(HINSTANCE instance, const char* nameOrIntResource);
HICON LoadIconA(HINSTANCE instance, const char* nameOrIntResource);

// An icon at cx x cy (0 with LR_DEFAULTSIZE: 32; 0 without it: the largest image), the image of
// that size or else the nearest one scaled. LR_SHARED hands out one handle per icon and size that
// is never destroyed; otherwise every call loads a handle of its own for DestroyIcon.
// Only IMAGE_ICON is supported; anything else and unknown names give null.
HANDLE LoadImageA(HINSTANCE instance, const char* nameOrIntResource, UINT type, int cx, int cy, UINT flags);
HANDLE LoadImage(HINSTANCE instance, const char* nameOrIntResource, UINT type, int cx, int cy, UINT flags);

// Releases a loaded icon. TRUE for a loaded or shared icon (a shared one stays), FALSE for a
// handle that is no icon or was already released.
BOOL DestroyIcon(HICON icon);

// Draws the icon at (x, y), scaled to cx x cy (0: the icon's own size, or 32 with DI_DEFAULTSIZE).
// The step and the flicker-free brush are not used. FALSE for an unknown icon or context.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH brush, UINT flags);

// The Qt side of an icon handle (null for an unknown handle): the loaded image first, then the
// other sizes of the same icon; and the size it was loaded at.
QIcon IconToQIcon(HICON icon);
QSize IconSize(HICON icon);

// A device context over a painter, valid while this object lives.
class TPainterDC {
public:
    explicit TPainterDC(QPainter& painter);
    ~TPainterDC();
    TPainterDC(const TPainterDC&) = delete;
    TPainterDC& operator=(const TPainterDC&) = delete;

    HDC Handle() const;

private:
    std::unique_ptr<HDC__> dc_;
};

// The painter behind a device context (null for an unknown one).
QPainter* PainterOf(HDC dc);
