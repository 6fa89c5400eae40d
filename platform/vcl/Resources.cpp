/*
 * Turns registered icon and picture producers into handles. Icons are found by an upper-cased key
 * and produced once. Each load wraps one image of the wanted size, plus the icon's other sizes, in
 * an HICON__. Shared handles are cached per key and size and never freed; DestroyIcon frees the
 * others. Icon and device-context handles are recorded in the table, so unknown or released ones
 * fail instead of being dereferenced.
 */
#include "vcl/Resources.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

struct HICON__ {
    QPixmap image;
    QIcon family;
    bool shared = false;
};

struct HDC__ {
    QPainter* painter = nullptr;
};

namespace {

// Only its address matters: it gives HInstance a value of its own for this module.
char gModuleTag;

struct IconEntry {
    std::function<QIcon()> producer;
    QIcon icon;
    bool produced = false;
};

struct PictureEntry {
    std::function<QPixmap()> producer;
};

// Lives as long as the process: shared icons are never destroyed, and pixmaps must not be
// released after the application object has gone.
struct ResourceTable {
    std::map<std::string, IconEntry> icons;
    std::map<std::string, PictureEntry> pictures;
    // Keyed by resource key plus requested width and height, so there is one shared handle per
    // combination.
    std::map<std::tuple<std::string, int, int>, HICON__*> shared;
    // Every icon handle not yet destroyed, shared ones included; IsIcon checks membership here.
    std::set<HICON__*> live;
    std::set<HDC__*> dcs;
};

ResourceTable& Table()
{
    static ResourceTable* table = new ResourceTable;
    return *table;
}

std::string Key(const std::string& name)
{
    // Upper-casing touches only ASCII a to z, so "app" and "APP" share a key while other bytes
    // stay as they are.
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

std::string IdKey(int id) { return "#" + std::to_string(id); }

// The key of a name argument: a number in the pointer, or a text.
std::string KeyOf(const char* nameOrIntResource)
{
    // Pointer values below 0x10000 are numbers made by MAKEINTRESOURCE: MAKEINTRESOURCE(7) gives
    // the key "#7", the same entry as RegisterIconResource(7, ...) or the name "#7".
    if (IS_INTRESOURCE(nameOrIntResource))
        return IdKey(static_cast<int>(reinterpret_cast<ULONG_PTR>(nameOrIntResource)));
    return Key(nameOrIntResource);
}

const QIcon* FindIcon(HINSTANCE instance, const char* nameOrIntResource)
{
    // Only the program's own module has resources; any other instance or a null name finds
    // nothing.
    if (instance != HInstance || nameOrIntResource == nullptr)
        return nullptr;
    auto& icons = Table().icons;
    auto it = icons.find(KeyOf(nameOrIntResource));
    if (it == icons.end())
        return nullptr;
    IconEntry& e = it->second;
    // The producer runs once, on the first lookup. A null QIcon is remembered too, so that icon
    // stays unfound without running the producer again.
    if (!e.produced) {
        e.icon = e.producer();
        e.produced = true;
    }
    return e.icon.isNull() ? nullptr : &e.icon;
}

// The icon's image of the given size: that size if the icon has it, else the nearest one
// (larger ones first) scaled. Size 0 x 0 is the largest image as it is.
QPixmap ImageOf(const QIcon& icon, QSize want)
{
    QList<QSize> sizes = icon.availableSizes();
    // An icon reporting no sizes is asked for the wanted size directly, or for 32 x 32 when none
    // was given.
    if (sizes.isEmpty())
        return icon.pixmap(want.isEmpty() ? QSize(32, 32) : want);
    auto area = [](QSize s) { return s.width() * s.height(); };
    if (want.isEmpty()) {
        QSize largest = *std::max_element(sizes.begin(), sizes.end(),
                                          [&](QSize a, QSize b) { return area(a) < area(b); });
        return icon.pixmap(largest);
    }
    QSize best = sizes.front();
    // Sizes at least as large as the wanted one rank first (0 before 1), then the smaller area
    // difference. Example: want 24 x 24 (576) with 16 x 16 and 32 x 32: 32 x 32 ranks (0, 448) and
    // 16 x 16 ranks (1, 320), so 32 x 32 is chosen and scaled down.
    auto rank = [&](QSize s) {
        int diff = std::abs(area(s) - area(want));
        return std::make_pair(area(s) < area(want) ? 1 : 0, diff);
    };
    for (QSize s : sizes)
        if (rank(s) < rank(best))
            best = s;
    QPixmap pm = icon.pixmap(best);
    if (pm.size() != want)
        pm = pm.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pm;
}

HICON NewIcon(const QIcon& family, QSize want, bool shared)
{
    auto* h = new HICON__;
    h->image = ImageOf(family, want);
    // The loaded image goes in first and the family's other sizes follow, which is the order
    // IconToQIcon hands back. A size equal to the loaded image is not added twice.
    h->family.addPixmap(h->image);
    for (QSize s : family.availableSizes())
        if (s != h->image.size())
            h->family.addPixmap(family.pixmap(s));
    h->shared = shared;
    Table().live.insert(h);
    return h;
}

HICON LoadIconSized(HINSTANCE instance, const char* name, QSize want, bool shared)
{
    const QIcon* family = FindIcon(instance, name);
    if (!family)
        return nullptr;
    if (!shared)
        return NewIcon(*family, want, false);
    // Built from the normalized key, so names that differ only in case share one shared handle per
    // size.
    auto key = std::make_tuple(KeyOf(name), want.width(), want.height());
    auto& cache = Table().shared;
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    HICON h = NewIcon(*family, want, true);
    cache.emplace(key, h);
    return h;
}

bool IsIcon(HICON icon) { return icon && Table().live.count(icon) != 0; }

} // namespace

HINSTANCE HInstance = reinterpret_cast<HINSTANCE>(&gModuleTag);

void RegisterIconResource(const std::string& name, std::function<QIcon()> producer)
{
    Table().icons[Key(name)] = IconEntry{std::move(producer), QIcon(), false};
}

void RegisterIconResource(int id, std::function<QIcon()> producer)
{
    RegisterIconResource(IdKey(id), std::move(producer));
}

void RegisterPictureResource(const std::string& name, std::function<QPixmap()> producer)
{
    Table().pictures[Key(name)] = PictureEntry{std::move(producer)};
}

QPixmap LoadPictureResource(const std::string& name)
{
    auto& pictures = Table().pictures;
    auto it = pictures.find(Key(name));
    return it == pictures.end() ? QPixmap() : it->second.producer();
}

HICON LoadIcon(HINSTANCE instance, const char* nameOrIntResource)
{
    return LoadIconSized(instance, nameOrIntResource, QSize(32, 32), true);
}

HICON LoadIconA(HINSTANCE instance, const char* nameOrIntResource)
{
    return LoadIcon(instance, nameOrIntResource);
}

HANDLE LoadImageA(HINSTANCE instance, const char* nameOrIntResource, UINT type, int cx, int cy, UINT flags)
{
    if (type != IMAGE_ICON)
        return nullptr;
    // Example: LoadImageA(..., 0, 0, LR_DEFAULTSIZE) asks for 32 x 32. Without the flag 0 x 0
    // stays, and ImageOf returns the largest image unscaled.
    if (flags & LR_DEFAULTSIZE) {
        if (cx == 0)
            cx = 32;
        if (cy == 0)
            cy = 32;
    }
    // Example: cx 48 and cy 0 become 48 x 48.
    if ((cx == 0) != (cy == 0)) // one side given: a square of it
        cx = cy = std::max(cx, cy);
    QSize want(cx, cy);
    return LoadIconSized(instance, nameOrIntResource, want, (flags & LR_SHARED) != 0);
}

HANDLE LoadImage(HINSTANCE instance, const char* nameOrIntResource, UINT type, int cx, int cy, UINT flags)
{
    return LoadImageA(instance, nameOrIntResource, type, cx, cy, flags);
}

BOOL DestroyIcon(HICON icon)
{
    if (!IsIcon(icon))
        return FALSE;
    // A shared handle stays in live and is not deleted, yet the call reports TRUE; the cache keeps
    // handing it out.
    if (!icon->shared) {
        Table().live.erase(icon);
        delete icon;
    }
    return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT /*step*/, HBRUSH /*brush*/, UINT flags)
{
    QPainter* p = PainterOf(dc);
    if (!p || !IsIcon(icon))
        return FALSE;
    QSize size = icon->image.size();
    // Each zero side is resolved on its own, from the loaded image's size or 32 with
    // DI_DEFAULTSIZE.
    if (cx == 0)
        cx = (flags & DI_DEFAULTSIZE) ? 32 : size.width();
    if (cy == 0)
        cy = (flags & DI_DEFAULTSIZE) ? 32 : size.height();
    p->drawPixmap(QRect(x, y, cx, cy), icon->image);
    return TRUE;
}

QIcon IconToQIcon(HICON icon) { return IsIcon(icon) ? icon->family : QIcon(); }

QSize IconSize(HICON icon) { return IsIcon(icon) ? icon->image.size() : QSize(); }

// The HDC__ points at the caller's painter; entering it in dcs makes PainterOf accept this handle
// until the destructor removes it.
TPainterDC::TPainterDC(QPainter& painter) : dc_(new HDC__{&painter}) { Table().dcs.insert(dc_.get()); }

// Removed before dc_ frees the HDC__, so a Handle() value kept past this object makes PainterOf
// return null.
TPainterDC::~TPainterDC() { Table().dcs.erase(dc_.get()); }

HDC TPainterDC::Handle() const { return dc_.get(); }

QPainter* PainterOf(HDC dc) { return dc && Table().dcs.count(dc) ? dc->painter : nullptr; }
