/*
 * Checks the per-thread error object and apartment state. SetErrorInfo stores an object,
 * GetErrorInfo hands it over once and leaves nothing behind, and each thread keeps its own.
 * CoInitialize calls are counted per thread, and a thread that never initialized cannot create
 * objects.
 */
#include <gtest/gtest.h>

#include <thread>

#include "com/ComBase.h"

namespace {

ComPtr<IErrorInfo> MakeError(const char16_t* description)
{
    ComPtr<ICreateErrorInfo> create;
    EXPECT_EQ(CreateErrorInfo(&create), S_OK);
    // SetDescription takes a non-const pointer, hence the cast.
    create->SetDescription(const_cast<LPOLESTR>(description));
    std::u16string source = u"Quelle";
    // A writable copy, because SetSource also takes a non-const pointer.
    create->SetSource(source.data());
    ComPtr<IErrorInfo> info;
    EXPECT_EQ(create.As(info), S_OK);
    return info;
}

AnsiString Description(IErrorInfo* info)
{
    BstrHolder text;
    info->GetDescription(&text);
    return text.ToString();
}

TEST(ErrorInfo, GetHandsTheObjectOverAndClearsIt)
{
    ASSERT_EQ(SetErrorInfo(0, MakeError(u"Fehlschlag").Get()), S_OK);
    ComPtr<IErrorInfo> taken;
    ASSERT_EQ(GetErrorInfo(0, &taken), S_OK);
    ASSERT_TRUE(taken);
    EXPECT_EQ(Description(taken.Get()), "Fehlschlag");
    BstrHolder source;
    taken->GetSource(&source);
    EXPECT_EQ(source.ToString(), "Quelle");

    ComPtr<IErrorInfo> again;
    // The first Get took the object, so nothing is left: S_FALSE and null.
    EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE);
    EXPECT_FALSE(again);
}

TEST(ErrorInfo, EachThreadHasItsOwn)
{
    SetErrorInfo(0, MakeError(u"Hauptthread").Get());
    HRESULT otherBefore = E_FAIL;
    AnsiString otherSeen;
    std::thread other([&] {
        ComPtr<IErrorInfo> none;
        // A new thread starts without an error object, whatever the main thread set.
        otherBefore = GetErrorInfo(0, &none);
        SetErrorInfo(0, MakeError(u"Nebenthread").Get());
        ComPtr<IErrorInfo> own;
        if (GetErrorInfo(0, &own) == S_OK)
            otherSeen = Description(own.Get());
    });
    other.join();
    EXPECT_EQ(otherBefore, S_FALSE);
    EXPECT_EQ(otherSeen, "Nebenthread");
    ComPtr<IErrorInfo> mine;
    // The other thread's object did not replace the main thread's.
    ASSERT_EQ(GetErrorInfo(0, &mine), S_OK);
    EXPECT_EQ(Description(mine.Get()), "Hauptthread");
}

TEST(Apartment, CountsInitializationsPerThread)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // The second call only raises the count; asking for another mode afterwards fails with
    // RPC_E_CHANGED_MODE.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    HRESULT otherThread = S_OK;
    std::thread([&] {
        void* object = nullptr;
        // The other thread never initialized, so creation fails with CO_E_NOTINITIALIZED.
        otherThread = CoCreateInstance(GUID_NULL, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
    }).join();
    EXPECT_EQ(otherThread, CO_E_NOTINITIALIZED);
    // Two successful initializations need two CoUninitialize calls; the refused CoInitializeEx was
    // not counted.
    CoUninitialize();
    EXPECT_TRUE(CoIsInitialized());
    CoUninitialize();
    EXPECT_FALSE(CoIsInitialized());
}

} // namespace
