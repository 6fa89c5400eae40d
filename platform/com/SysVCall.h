#pragma once
// Internal: calls through a vtable slot, and the arguments a generated vtable slot receives, for
// the argument kinds of type libraries on x86-64 System V.
//
// Integers and pointers take the six integer registers, then 8-byte stack slots; double and
// float the eight vector registers, then stack slots; a VARIANT by value (24 bytes) always goes
// on the stack, three slots in argument order. Every function of this shape can therefore be
// called as, and a slot implemented as, one universal function: six integers, eight doubles and a
// block of stack slots passed by value (a block that large always travels in memory, where the
// stack arguments are).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "com/TypeLibModel.h"

inline constexpr size_t kSysVIntRegs = 6;
inline constexpr size_t kSysVSseRegs = 8;
inline constexpr size_t kSysVStackSlots = 56;

struct SysVStack {
    intptr_t slot[kSysVStackSlots];
};

using SysVFunction = HRESULT (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, double, double,
                                 double, double, double, double, double, double, SysVStack);

// How a parameter travels.
enum class SysVKind { Integer, Sse, Variant };
SysVKind SysVKindOf(const TlParam& p);

// Arguments for a call, pushed in order (the object first).
class SysVArguments {
public:
    // False when the arguments do not fit the stack block.
    bool PushInteger(intptr_t value);
    bool PushSse(double bits);
    bool PushVariant(const VARIANT& value);
    HRESULT Call(void* function) const;

private:
    bool PushStack(intptr_t value);
    intptr_t ints_[kSysVIntRegs] = {};
    double sse_[kSysVSseRegs] = {};
    SysVStack stack_{};
    size_t ni_ = 0, nf_ = 0, ns_ = 0;
};

// The arguments a universal slot function received, read in order (the object first).
class SysVReceived {
public:
    SysVReceived(const intptr_t* ints, const double* sse, const SysVStack* stack)
        : ints_(ints), sse_(sse), stack_(stack)
    {
    }
    intptr_t Integer();
    double Sse();
    // The VARIANT passed by value, bit for bit (the caller still owns what it holds).
    VARIANT Variant();
    // False once more was read than the stack block holds.
    bool Valid() const { return ns_ <= kSysVStackSlots; }

private:
    intptr_t Stack();
    const intptr_t* ints_;
    const double* sse_;
    const SysVStack* stack_;
    size_t ni_ = 0, nf_ = 0, ns_ = 0;
};

// A float travels in the low half of a vector register or stack slot.
inline double FloatBits(float f)
{
    double d = 0;
    std::memcpy(&d, &f, sizeof f);
    return d;
}
inline float BitsFloat(double d)
{
    float f;
    std::memcpy(&f, &d, sizeof f);
    return f;
}
