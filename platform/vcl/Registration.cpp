/*
 * A process-wide table of palette pages, each an ordered list of component classes: registering
 * appends to a page, and lookup returns a copy of it.
 */
#include "vcl/Registration.h"

#include <map>

namespace {
std::map<std::string, std::vector<TComponentClass>>& Palette()
{
    static std::map<std::string, std::vector<TComponentClass>> pages;
    return pages;
}
} // namespace

void RegisterComponents(const std::string& Page, const std::vector<TComponentClass>& Classes)
{
    auto& page = Palette()[Page];
    for (const auto& c : Classes) {
        bool known = false;
        for (const auto& existing : page)
            known = known || existing.ClassName == c.ClassName;
        if (!known)
            page.push_back(c);
    }
}

std::vector<TComponentClass> RegisteredComponents(const std::string& Page)
{
    auto it = Palette().find(Page);
    return it == Palette().end() ? std::vector<TComponentClass>{} : it->second;
}
