#pragma once
// Registration of component classes on a page of the development environment's palette.
#include "vcl/Classes.h"

#include <functional>
#include <string>
#include <vector>

struct TComponentClass {
    std::string ClassName;
    std::function<TComponent*(TComponent* Owner)> Create;
};

template <class T>
TComponentClass ComponentClassOf(const std::string& className)
{
    return {className, [](TComponent* owner) -> TComponent* { return new T(owner); }};
}

void RegisterComponents(const std::string& Page, const std::vector<TComponentClass>& Classes);
// The classes registered on a page, in registration order.
std::vector<TComponentClass> RegisteredComponents(const std::string& Page);
