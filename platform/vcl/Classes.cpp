/*
 * Keeps components in ownership trees and strings in lists. A component made with an owner joins
 * the owner's list; deleting the owner deletes each child, whose destructor takes it out of that
 * list again. TStrings holds its lines in items_ and calls the virtual Changed after every change,
 * so subclasses can react.
 */
#include "vcl/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Children are deleted newest first; each delete ends in RemoveComponent, which shrinks
    // components_, so the loop ends with the list empty.
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw Exception("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
    return components_[static_cast<size_t>(index)];
}

void TComponent::DestroyComponents()
{
    while (!components_.empty())
        delete components_.back(); // removes itself from the list
}

void TComponent::InsertComponent(TComponent* c)
{
    c->owner_ = this;
    components_.push_back(c);
}

void TComponent::RemoveComponent(TComponent* c)
{
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end())
        components_.erase(it);
    c->owner_ = nullptr;
}

static void CheckIndex(int index, int limit)
{
    // The limit is inclusive: Insert passes Count, so index Count appends; Delete and Strings pass
    // Count - 1, so on an empty list every index raises.
    if (index < 0 || index > limit)
        throw Exception("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
}

int TStrings::Add(const std::string& s)
{
    items_.push_back(s);
    Changed();
    return Count() - 1;
}

void TStrings::Insert(int index, const std::string& s)
{
    CheckIndex(index, Count());
    items_.insert(items_.begin() + index, s);
    Changed();
}

void TStrings::Delete(int index)
{
    CheckIndex(index, Count() - 1);
    items_.erase(items_.begin() + index);
    Changed();
}

void TStrings::Clear()
{
    items_.clear();
    Changed();
}

const std::string& TStrings::Strings(int index) const
{
    CheckIndex(index, Count() - 1);
    return items_[static_cast<size_t>(index)];
}

int TStrings::IndexOf(const std::string& s) const
{
    auto it = std::find(items_.begin(), items_.end(), s);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

std::string TStrings::Text() const
{
    std::string out;
    for (const auto& line : items_)
        out += line + "\r\n";
    return out;
}

void TStrings::SetText(const std::string& text)
{
    // Lines go straight into items_, so an overridden Add never runs, and Changed is called once
    // for the whole text.
    items_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            items_.push_back(text.substr(start));
            break;
        }
        items_.push_back(text.substr(start, end - start));
        // CR LF counts as one break, a lone CR or LF as one each: "a\r\nb\n\nc" gives "a", "b",
        // "", "c", and a break at the very end adds no empty line.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    Changed();
}
