#pragma once
// The desktop's accessibility bus through libatspi: a reference-holding handle of an accessible
// object, and the one connection of the process.
#include <atspi/atspi.h>

#include <string>
#include <utility>

// Holds one reference to an accessible object.
class AtspiRef {
public:
    AtspiRef() = default;
    // Adopts a reference the caller owns (what libatspi hands out).
    static AtspiRef Adopt(AtspiAccessible* owned)
    {
        AtspiRef r;
        r.p_ = owned;
        return r;
    }
    // Takes a reference of its own.
    static AtspiRef Share(AtspiAccessible* object)
    {
        return Adopt(object ? static_cast<AtspiAccessible*>(g_object_ref(object)) : nullptr);
    }
    AtspiRef(const AtspiRef& o) : p_(o.p_ ? static_cast<AtspiAccessible*>(g_object_ref(o.p_)) : nullptr) {}
    AtspiRef(AtspiRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    AtspiRef& operator=(AtspiRef o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~AtspiRef()
    {
        if (p_)
            g_object_unref(p_);
    }

    AtspiAccessible* Get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // libatspi keeps one object for each accessible of an application, so equal objects are the same.
    bool operator==(const AtspiRef& o) const { return p_ == o.p_; }

private:
    AtspiAccessible* p_ = nullptr;
};

// Connects the process to the desktop's accessibility bus (once; later calls return at once).
// False, with the reason in problem, when the bus cannot be reached: libatspi itself would end the
// process then, so nothing else here may be called.
bool ConnectAccessibility(std::string& problem);

// The child at index, or null (errors are dropped).
AtspiRef ChildAt(AtspiAccessible* parent, int index);
// The number of children; 0 when it cannot be read.
int ChildCount(AtspiAccessible* object);
// The role; ATSPI_ROLE_INVALID when it cannot be read.
AtspiRole RoleOf(AtspiAccessible* object);
// The accessible name as UTF-8; "" when it cannot be read.
std::string NameOf(AtspiAccessible* object);
// The first target of the object's relation of this type, or null.
AtspiRef RelationTarget(AtspiAccessible* object, AtspiRelationType type);
