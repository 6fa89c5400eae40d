#pragma once
// A fresh machine with the local test server registered as RemoteCalc's LocalServer32, and this
// test as its client on a COM-initialised GUI thread with a Qt application (a client serves
// calls back into it while it waits).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <memory>

#include "RemoteServer_TLB.h"
#include "ServerFixture.h"
#include "com/ComBase.h"
#include "support/Watchdog.h"

inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "tw_com_remote_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

inline std::u16string Text(BSTR b) { return std::u16string(b ? b : u"", SysStringLen(b)); }

// Owns one BSTR made from a literal.
class Bstr {
public:
    explicit Bstr(const std::u16string& s) : b_(SysAllocStringLen(s.data(), UINT(s.size()))) {}
    ~Bstr() { SysFreeString(b_); }
    operator BSTR() const { return b_; }

private:
    BSTR b_;
};

class Remote : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        watchdog_ = std::make_unique<Watchdog>(60000);
        machine_.EnterEmpty();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        Register(ServerProgram());
    }
    void TearDown() override
    {
        CoUninitialize();
        watchdog_.reset();
    }

    static std::string ServerProgram() { return BinDir() + "/tw_com_remote_server"; }
    static void Register(const std::string& command)
    {
        WriteClasses("CLSID\\" + GUIDToString(CLSID_RemoteCalc) + "\\LocalServer32", command);
    }
    // The class's bus name, as README.md derives it.
    QString BusName() const
    {
        QByteArray hash =
            QCryptographicHash::hash(QByteArray::fromStdString(machine_.Root), QCryptographicHash::Sha1);
        return QStringLiteral("org.tonwick.COM.M") + QString::fromLatin1(hash.toHex().left(8)) +
               QStringLiteral(".C6B1E2F438C3D4A57B2E95D7C1A3F9E01");
    }

    ComPtr<IRemoteCalc> Create()
    {
        ComPtr<IRemoteCalc> calc;
        HRESULT hr = CoCreateInstance(CLSID_RemoteCalc, nullptr, CLSCTX_LOCAL_SERVER, IRemoteCalc::uuid,
                                      calc.PutVoid());
        EXPECT_EQ(hr, S_OK);
        return calc;
    }
    static LONG Living(IRemoteCalc* calc)
    {
        LONG n = -1;
        EXPECT_EQ(calc->get_Living(&n), S_OK);
        return n;
    }

    TestMachine machine_;
    std::unique_ptr<Watchdog> watchdog_;
};
