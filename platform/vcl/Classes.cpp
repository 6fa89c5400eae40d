#include "vcl/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw Exception("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
    return FComponents[static_cast<size_t>(index)];
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty())
        delete FComponents.back(); // removes itself from the list
}

void TComponent::InsertComponent(TComponent* c)
{
    c->FOwner = this;
    FComponents.push_back(c);
}

void TComponent::RemoveComponent(TComponent* c)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), c);
    if (it != FComponents.end())
        FComponents.erase(it);
    c->FOwner = nullptr;
}

static void CheckIndex(int index, int limit)
{
    if (index < 0 || index > limit)
        throw Exception("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
}

int TStrings::Add(const std::string& s)
{
    FItems.push_back(s);
    Changed();
    return Count() - 1;
}

void TStrings::Insert(int index, const std::string& s)
{
    CheckIndex(index, Count());
    FItems.insert(FItems.begin() + index, s);
    Changed();
}

void TStrings::Delete(int index)
{
    CheckIndex(index, Count() - 1);
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStrings::Clear()
{
    FItems.clear();
    Changed();
}

const std::string& TStrings::Strings(int index) const
{
    CheckIndex(index, Count() - 1);
    return FItems[static_cast<size_t>(index)];
}

int TStrings::IndexOf(const std::string& s) const
{
    auto it = std::find(FItems.begin(), FItems.end(), s);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

std::string TStrings::Text() const
{
    std::string out;
    for (const auto& line : FItems)
        out += line + "\r\n";
    return out;
}

void TStrings::SetText(const std::string& text)
{
    FItems.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            FItems.push_back(text.substr(start));
            break;
        }
        FItems.push_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    Changed();
}
