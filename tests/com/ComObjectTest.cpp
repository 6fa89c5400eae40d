// Objects of several interfaces on TComObject, and ComPtr's out parameters.
#include <gtest/gtest.h>

#include "RefCount.h"
#include "com/ComBase.h"

namespace {

// IFirst derives from IDispatch, so Both also has to implement the four IDispatch methods; they
// answer E_NOTIMPL.
struct IFirst : IDispatch {
    static constexpr GUID uuid = {
        0x5E0C4A10, 0x1D2B, 0x4F3A, {0x8C, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01}};
    STDMETHOD(First)(LONG* value) PURE;
};
struct ISecond : IUnknown {
    static constexpr GUID uuid = {
        0x5E0C4A10, 0x1D2B, 0x4F3A, {0x8C, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x02}};
    STDMETHOD(Second)(LONG* value) PURE;
};
// An interface id Both does not list.
const GUID kNotImplemented = {0x5E0C4A10, 0x1D2B, 0x4F3A, {0x8C, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x03}};

// The destructor is private, so the object ends only through its last Release; it sets the flag so
// tests see exactly when that happens.
class Both final : public TComObject<IFirst, ISecond> {
public:
    explicit Both(bool& gone) : gone_(gone) {}
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP First(LONG* value) override
    {
        *value = 1;
        return S_OK;
    }
    STDMETHODIMP Second(LONG* value) override
    {
        *value = 2;
        return S_OK;
    }

private:
    ~Both() override { gone_ = true; }
    bool& gone_;
};

TEST(ComObject, AnswersEachListedInterfaceAndItsDispatchBaseWithOneIdentity)
{
    bool gone = false;
    // Attach takes over the new object's reference without adding one, as the count of 5 below
    // shows.
    auto first = ComPtr<IFirst>::Attach(new Both(gone));
    ComPtr<ISecond> second;
    ASSERT_EQ(first.As(second), S_OK);
    LONG value = 0;
    second->Second(&value);
    EXPECT_EQ(value, 2); // the pointer of the second interface, not the first's

    ComPtr<IUnknown> fromFirst, fromSecond;
    ASSERT_EQ(first.As(fromFirst), S_OK);
    ASSERT_EQ(second.As(fromSecond), S_OK);
    EXPECT_EQ(fromFirst.Get(), fromSecond.Get());

    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(second.As(dispatch), S_OK);
    // IDispatch is answered through IFirst, its base, so both pointers are the same.
    EXPECT_EQ(static_cast<void*>(dispatch.Get()), static_cast<void*>(first.Get()));

    // Preset to a non-null value so the test proves a failed query clears the out parameter.
    void* none = &value;
    EXPECT_EQ(first->QueryInterface(kNotImplemented, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(first->QueryInterface(IFirst::uuid, nullptr), E_POINTER);

    EXPECT_EQ(RefCount(first.Get()), 5u); // one reference per ComPtr, counted together
    first = nullptr;
    second = nullptr;
    fromFirst = nullptr;
    fromSecond = nullptr;
    // Four pointers released; dispatch still keeps the object alive.
    EXPECT_FALSE(gone);
    dispatch = nullptr;
    EXPECT_TRUE(gone);
}

TEST(ComPtr, HandsOutOnlyAnEmptySlot)
{
    bool gone = false;
    ComPtr<IFirst> held = ComPtr<IFirst>::Attach(new Both(gone));
    // Handing out the address of a filled pointer throws without releasing it, so the object
    // survives.
    EXPECT_THROW(static_cast<void>(&held), Exception);
    EXPECT_THROW(held.PutVoid(), Exception);
    EXPECT_FALSE(gone);
    // Releases the only reference, ending the object before the slot is returned.
    IFirst** slot = held.ReleaseAndGetAddressOf();
    EXPECT_TRUE(gone);
    EXPECT_EQ(*slot, nullptr);
    EXPECT_FALSE(held);

    // As() fills a pointer that already holds a reference: the old one is released.
    bool firstGone = false, secondGone = false;
    auto a = ComPtr<IFirst>::Attach(new Both(firstGone));
    ComPtr<ISecond> target;
    ASSERT_EQ(a.As(target), S_OK);
    auto b = ComPtr<IFirst>::Attach(new Both(secondGone));
    // After this the first object lives only in target, so As from b must release it to replace
    // it.
    a = nullptr;
    ASSERT_EQ(b.As(target), S_OK);
    EXPECT_TRUE(firstGone);
    target = nullptr;
    b = nullptr;
    EXPECT_TRUE(secondGone);
}

} // namespace
