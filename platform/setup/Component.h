#pragma once
// The components of the emulated machine. Each one registers itself from its own file, in
// components/ or in the folder of what it installs:
//
//   static void Install(const SetupContext& context) { ... }
//   static const SetupComponentRegistration registration{{"sapi", "speech run time", 100, Install}};
//
// tonwick-setup runs them by ascending order; --without NAME leaves one out.
#include "base/AnsiString.h"

#include <climits>
#include <functional>
#include <set>
#include <vector>

struct SetupContext {
    AnsiString root;                 // the machine's root, without a trailing '/'
    AnsiString windowsFolder;        // root + "/windows": what GetWindowsDirectoryA reports
    AnsiString programFolder;        // the folder of tonwick-setup (the built modules), with a trailing '/'
    std::set<AnsiString> components; // the names of the components this run installs

    bool Installs(const AnsiString& name) const { return components.count(name) != 0; }
};

struct SetupComponent {
    AnsiString name;
    AnsiString description;
    int order = 0;
    // Raises Exception, with a message naming what failed, when the component cannot be installed.
    // Runs again on every setup of the same root, so it replaces what an earlier run left.
    std::function<void(const SetupContext&)> install;
};

// Components that must see everything else installed use this order.
constexpr int kSetupOrderLast = INT_MAX;

struct SetupComponentRegistration {
    explicit SetupComponentRegistration(SetupComponent component);
};

// Every registered component, by ascending order (then name).
std::vector<SetupComponent> SetupComponents();
