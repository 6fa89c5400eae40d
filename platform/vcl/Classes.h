#pragma once
// Components with an owner, and string lists.
#include "base/SysUtils.h"

#include <string>
#include <vector>

// A component belongs to its owner: the owner deletes what it owns, and a component that is
// deleted first leaves its owner's list.
class TComponent {
public:
    explicit TComponent(TComponent* AOwner);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    virtual ~TComponent();

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;

    std::string Name;

protected:
    // Deletes the owned components now (a form does this before its widgets go away).
    void DestroyComponents();

private:
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
};

class TStrings {
public:
    virtual ~TStrings() = default;

    virtual int Add(const std::string& s);
    virtual void Insert(int index, const std::string& s);
    virtual void Delete(int index);
    virtual void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    int IndexOf(const std::string& s) const;
    // The lines joined, each followed by "\r\n"; setting it splits at any line break.
    std::string Text() const;
    void SetText(const std::string& text);

protected:
    virtual void Changed() {}
    std::vector<std::string> items_;
};

class TStringList : public TStrings {};
