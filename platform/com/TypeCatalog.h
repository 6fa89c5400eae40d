#pragma once
// Internal: the interfaces the transport can marshal, found in type libraries: those of the
// registry (Interface\{iid}\TypeLib), of this program's own file, and of libraries handed in.
#include <QString>
#include <memory>
#include <vector>

#include "com/TypeLibModel.h"

struct ComInterface {
    std::shared_ptr<const TlLibrary> lib;
    int index;
    GUID iid;
    QString busName;                  // org.tonwick.COM.<library>.<interface>
    std::vector<const TlFunc*> funcs; // with the base interfaces' members, base first
    const TlType& Type() const { return lib->types[size_t(index)]; }
    bool Dual() const { return Type().flags & TYPEFLAG_FDUAL; }
};
using ComInterfacePtr = std::shared_ptr<const ComInterface>;

// How a member appears on the bus: a property for a propget, propput or propputref without
// further parameters, else a method (named Get<name>, Set<name>, SetRef<name> for properties).
struct BusMember {
    QString name;
    bool property;
};
BusMember BusMemberOf(const TlFunc& f);
// Whether a parameter is one the caller sends, or one the reply carries.
inline bool IsInput(const TlParam& p) { return !(p.flags & PARAMFLAG_FOUT); }

// The interface with this IID: null when no known library describes it.
ComInterfacePtr FindComInterface(REFIID iid);
// Among the interfaces of the libraries loaded so far.
ComInterfacePtr FindComInterfaceByBusName(const QString& name);
std::vector<ComInterfacePtr> KnownComInterfaces();
// Makes a library's interfaces known (a server program's library, found through its path).
void AddTypeLibrary(std::shared_ptr<const TlLibrary> lib);
void AddTypeLibraryFile(const AnsiString& path);
// The default interface of a class described by a known library; GUID_NULL when none is.
GUID DefaultInterfaceOf(REFCLSID clsid);
