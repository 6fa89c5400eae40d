/*
 * Gives the in-process server tests their fixture: each test enters an empty root, loads the test
 * module, registers it there through its DllRegisterServer and then initialises COM on the test
 * thread. Registration must come first so that every key lands in the fresh root, and the kept
 * function pointers let a test unregister and register again. The two helpers read and write
 * values under HKEY_CLASSES_ROOT directly, without going through COM.
 */
#pragma once
// A fresh root with the test server module registered in it, on a COM-initialised thread.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "TestServer_TLB.h"
#include "com/ComBase.h"
#include "registry/Registry.h"
#include "support/Programs.h"
#include "support/TestMachine.h"

// Gives the markers "<no key>" and "<no value>" instead of failing, so tests compare plain
// strings. size is one less than the buffer, so even a value that fills it stays zero-terminated.
inline AnsiString ClassesValue(const AnsiString& key, const char* name = "")
{
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return "<no key>";
    char data[1024] = {};
    DWORD size = sizeof data - 1, type = 0;
    LONG rc = RegQueryValueExA(h, name, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS ? AnsiString(data) : "<no value>";
}

// Sets the key's default value, with the terminating zero counted in the size. The ASSERT ends
// only this helper on failure.
inline void WriteClasses(const AnsiString& key, const AnsiString& value)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), &h, nullptr), ERROR_SUCCESS);
    RegSetValueExA(h, "", REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    RegCloseKey(h);
}

class Server : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine_.EnterEmpty();
        module_ = BinDir() + "/tw_com_testserver.so";
        // The handle is never closed, so reg_ and unreg_ stay valid for the whole test.
        void* handle = dlopen(module_.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        reg_ = reinterpret_cast<DllRegisterServerFunc>(dlsym(handle, "DllRegisterServer"));
        unreg_ = reinterpret_cast<DllRegisterServerFunc>(dlsym(handle, "DllUnregisterServer"));
        ASSERT_TRUE(reg_ && unreg_);
        ASSERT_EQ(reg_(), S_OK);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    ComPtr<ITestCalc> Create()
    {
        ComPtr<ITestCalc> calc;
        EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_SERVER, ITestCalc::uuid, calc.PutVoid()),
                  S_OK);
        return calc;
    }

    TestMachine machine_;
    const AnsiString root_ = machine_.Root;
    AnsiString module_;
    DllRegisterServerFunc reg_ = nullptr, unreg_ = nullptr;
};
