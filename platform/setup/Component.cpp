/*
 * Keeps the components that each file's static registration adds in a function-local static, which
 * is built on first use whatever order the files' statics are constructed in, and returns a copy
 * sorted by order.
 */
#include "setup/Component.h"

#include <algorithm>

static std::vector<SetupComponent>& Registered()
{
    static std::vector<SetupComponent> components;
    return components;
}

SetupComponentRegistration::SetupComponentRegistration(SetupComponent component)
{
    Registered().push_back(std::move(component));
}

std::vector<SetupComponent> SetupComponents()
{
    std::vector<SetupComponent> components = Registered();
    std::stable_sort(components.begin(), components.end(),
                     [](const SetupComponent& a, const SetupComponent& b) {
                         // Equal orders fall back to the name: agent and p2tdll are both 200, so
                         // agent runs first.
                         return a.order != b.order ? a.order < b.order : a.name < b.name;
                     });
    return components;
}
