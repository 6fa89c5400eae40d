// The interfaces the transport knows from type libraries.
#include "com/TypeCatalog.h"

#include <mutex>
#include <set>

#include "base/CommandLine.h"
#include "base/Trace.h"
#include "com/ClassesKeys.h"
#include "com/ComPtr.h"
#include "com/TypeLibObjects.h"

namespace {

// Guards interfaces, libraries and ownLoaded. Each public function below takes it before touching
// them, and the helpers whose names end in Locked expect the caller to hold it already.
std::mutex lock;
// One entry per dispatch type of each added library, in the order added. Lookups scan it front to
// back, so the earliest entry wins when two match.
std::vector<ComInterfacePtr> interfaces;
// GUIDs of the libraries already added. A library reached twice, for example by its file and then
// through the registry, adds its interfaces only once.
std::set<GUID> libraries;
// Set before the load is tried, so a program file without a library is read once and never
// retried.
bool ownLoaded = false;

// Replaces each byte that is not alphanumeric with '_' and prefixes '_' when the result is empty
// or starts with a digit. For example, "3D Lib" becomes "3D_Lib" and then "_3D_Lib".
QString BusPart(const AnsiString& name)
{
    QString part;
    for (char c : name)
        part += std::isalnum(static_cast<unsigned char>(c)) ? QChar::fromLatin1(c) : QLatin1Char('_');
    if (part.isEmpty() || part[0].isDigit())
        part.prepend(QLatin1Char('_'));
    return part;
}

// Ignores a null library and one whose GUID is already known. Only TKIND_DISPATCH types become
// interfaces, and dual interfaces are among them.
void AddLocked(const std::shared_ptr<const TlLibrary>& lib)
{
    if (!lib || !libraries.insert(lib->guid).second)
        return;
    for (size_t i = 0; i < lib->types.size(); ++i) {
        const TlType& t = lib->types[i];
        if (t.kind != TKIND_DISPATCH)
            continue;
        // The entry holds the library by shared pointer, so the type that Type() indexes and the
        // TlFunc pointers in funcs stay valid as long as the entry does.
        auto c = std::make_shared<ComInterface>(ComInterface{lib, int(i), t.guid, {}, {}});
        c->busName =
            QLatin1String("org.tonwick.COM.") + BusPart(lib->name) + QLatin1Char('.') + BusPart(t.name);
        c->funcs = AllFuncs(*lib, int(i));
        interfaces.push_back(c);
    }
}

// Null when LoadTypeLib fails. The path is widened first because LoadTypeLib takes a UTF-16 name.
std::shared_ptr<const TlLibrary> LoadFile(const AnsiString& path)
{
    std::u16string wide = AnsiToWide(path);
    ComPtr<ITypeLib> lib;
    if (FAILED(LoadTypeLib(wide.c_str(), &lib)))
        return nullptr;
    return TypeLibContent(lib.Get());
}

void LoadOwnLocked()
{
    if (ownLoaded)
        return;
    ownLoaded = true;
    AddLocked(LoadFile(ProgramPath()));
}

ComInterfacePtr FindLocked(REFIID iid)
{
    for (const ComInterfacePtr& c : interfaces)
        if (c->iid == iid)
            return c;
    return nullptr;
}

std::shared_ptr<const TlLibrary> RegisteredLibraryOf(REFIID iid)
{
    // The key's default value holds the library's GUID as a string, and its Version value holds
    // the version. Null is returned if either is missing.
    AnsiString key = "Interface\\" + GUIDToString(iid) + "\\TypeLib", libid, version;
    if (!ReadClassesString(key, "", libid) || !ReadClassesString(key, "Version", version))
        return nullptr;
    GUID guid;
    unsigned major = 0, minor = 0;
    try {
        guid = StringToGUID(libid);
    } catch (const Exception&) {
        return nullptr;
    }
    // Both parts are read as hex, so "1.a" gives major 1 and minor 10. Anything that does not
    // yield two numbers gives null.
    if (std::sscanf(version.c_str(), "%x.%x", &major, &minor) != 2)
        return nullptr;
    ComPtr<ITypeLib> lib;
    if (FAILED(LoadRegTypeLib(guid, WORD(major), WORD(minor), 0, &lib)))
        return nullptr;
    return TypeLibContent(lib.Get());
}

} // namespace

// One parameter means only the [retval] of a getter or only the value of a put. For example, a
// getter Item(index, [retval]) has two parameters, so it becomes the method GetItem.
BusMember BusMemberOf(const TlFunc& f)
{
    QString name = QString::fromStdString(f.name);
    switch (f.kind) {
    case INVOKE_PROPERTYGET:
        if (f.params.size() == 1)
            return {name, true};
        return {QStringLiteral("Get") + name, false};
    case INVOKE_PROPERTYPUT:
        if (f.params.size() == 1)
            return {name, true};
        return {QStringLiteral("Set") + name, false};
    case INVOKE_PROPERTYPUTREF:
        if (f.params.size() == 1)
            return {name, true};
        return {QStringLiteral("SetRef") + name, false};
    default: return {name, false};
    }
}

ComInterfacePtr FindComInterface(REFIID iid)
{
    // These two are never looked up in the libraries; null is returned without loading anything.
    if (iid == IID_IUnknown || iid == IID_IDispatch)
        return nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        LoadOwnLocked();
        if (ComInterfacePtr c = FindLocked(iid))
            return c;
    }
    // The lock is released here, so another thread may add the same library in the meantime.
    // AddLocked's GUID check makes the second add do nothing. The library found may also not
    // describe iid, which leaves c null.
    std::shared_ptr<const TlLibrary> lib = RegisteredLibraryOf(iid); // outside the lock: reads files
    std::lock_guard<std::mutex> guard(lock);
    AddLocked(lib);
    ComInterfacePtr c = FindLocked(iid);
    if (!c)
        TW_TRACE(com, "no type library describes %s", GUIDToString(iid).c_str());
    return c;
}

// Different library or type names can map to the same bus name, for example "My-Lib" and "My Lib".
// In that case the interface added first is returned.
ComInterfacePtr FindComInterfaceByBusName(const QString& name)
{
    std::lock_guard<std::mutex> guard(lock);
    LoadOwnLocked();
    for (const ComInterfacePtr& c : interfaces)
        if (c->busName == name)
            return c;
    return nullptr;
}

std::vector<ComInterfacePtr> KnownComInterfaces()
{
    std::lock_guard<std::mutex> guard(lock);
    LoadOwnLocked();
    // Returns a copy, so the caller can walk it without holding the lock.
    return interfaces;
}

void AddTypeLibrary(std::shared_ptr<const TlLibrary> lib)
{
    std::lock_guard<std::mutex> guard(lock);
    AddLocked(lib);
}

void AddTypeLibraryFile(const AnsiString& path) { AddTypeLibrary(LoadFile(path)); }

GUID DefaultInterfaceOf(REFCLSID clsid)
{
    std::lock_guard<std::mutex> guard(lock);
    LoadOwnLocked();
    // Libraries are reached only through their interfaces, so a library without dispatch types is
    // never searched. seen keeps a library with several interfaces from being scanned once per
    // interface.
    std::set<const TlLibrary*> seen;
    for (const ComInterfacePtr& c : interfaces) {
        if (!seen.insert(c->lib.get()).second)
            continue;
        for (const TlType& t : c->lib->types) {
            if (t.kind != TKIND_COCLASS || t.guid != clsid)
                continue;
            for (const TlImpl& impl : t.impls)
                if ((impl.flags & IMPLTYPEFLAG_FDEFAULT) && !(impl.flags & IMPLTYPEFLAG_FSOURCE)) {
                    // The implemented type is found by name in the same library. An unknown name
                    // is skipped and the search goes on.
                    int i = c->lib->IndexOf(impl.name);
                    if (i >= 0)
                        return c->lib->types[size_t(i)].guid;
                }
        }
    }
    return GUID_NULL;
}
