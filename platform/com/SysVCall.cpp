// The universal call shape of vtable slots (see SysVCall.h).
#include "com/SysVCall.h"

// PushVariant and Variant copy exactly three slots, which this size check guarantees.
static_assert(sizeof(VARIANT) == 3 * sizeof(intptr_t), "a VARIANT by value takes three stack slots");
static_assert(sizeof(SysVStack) > 16, "the stack block travels in memory");

// Pointer parameters are integers whatever their vt; only doubles and floats passed by value use
// vector registers.
SysVKind SysVKindOf(const TlParam& p)
{
    if (p.pointer)
        return SysVKind::Integer;
    if (p.vt == VT_R8 || p.vt == VT_R4)
        return SysVKind::Sse;
    if (p.vt == VT_VARIANT)
        return SysVKind::Variant;
    return SysVKind::Integer;
}

bool SysVArguments::PushStack(intptr_t value)
{
    if (ns_ >= kSysVStackSlots)
        return false;
    stack_.slot[ns_++] = value;
    return true;
}

bool SysVArguments::PushInteger(intptr_t value)
{
    if (ni_ < kSysVIntRegs) {
        ints_[ni_++] = value;
        return true;
    }
    return PushStack(value);
}

bool SysVArguments::PushSse(double bits)
{
    if (nf_ < kSysVSseRegs) {
        sse_[nf_++] = bits;
        return true;
    }
    intptr_t slot = 0;
    std::memcpy(&slot, &bits, sizeof bits);
    return PushStack(slot);
}

bool SysVArguments::PushVariant(const VARIANT& value)
{
    // A VARIANT never uses registers and needs three adjacent slots. With ns_ = 54, 54 + 3 > 56,
    // so the push fails.
    if (ns_ + 3 > kSysVStackSlots)
        return false;
    std::memcpy(&stack_.slot[ns_], &value, sizeof value);
    ns_ += 3;
    return true;
}

// All six integer and eight vector registers are always passed. Unused ones hold zero, and the
// callee reads only what its signature uses.
HRESULT SysVArguments::Call(void* function) const
{
    auto f = reinterpret_cast<SysVFunction>(function);
    return f(ints_[0], ints_[1], ints_[2], ints_[3], ints_[4], ints_[5], sse_[0], sse_[1], sse_[2], sse_[3],
             sse_[4], sse_[5], sse_[6], sse_[7], stack_);
}

// The caller filled only the slots its arguments need; the rest of the block is the caller's own
// frame, which the address sanitizer would take for an overflow.
__attribute__((no_sanitize("address"))) intptr_t SysVReceived::Stack()
{
    // Past the block, ns_ still advances so Valid reports the overrun, and 0 is returned instead
    // of reading beyond the block.
    if (ns_ >= kSysVStackSlots) {
        ++ns_;
        return 0;
    }
    return stack_->slot[ns_++];
}

intptr_t SysVReceived::Integer() { return ni_ < kSysVIntRegs ? ints_[ni_++] : Stack(); }

// A float or double passed on the stack occupies a full slot, whose bits are reinterpreted as a
// double.
double SysVReceived::Sse()
{
    if (nf_ < kSysVSseRegs)
        return sse_[nf_++];
    intptr_t slot = Stack();
    double d;
    std::memcpy(&d, &slot, sizeof d);
    return d;
}

VARIANT SysVReceived::Variant()
{
    intptr_t words[3];
    for (intptr_t& w : words)
        w = Stack();
    VARIANT v;
    std::memcpy(&v, words, sizeof v);
    return v;
}
