// The automation object's six members on the main form, in-process on a complete machine with
// speech capture: what is read and when, the buffer's waits, the stop, and the error rule.
#include "AutomationServerTest.h"

#include "ReadSomeTextImpl.h"
#include "Reader_TLB.h"
#include "base/CommandLine.h"
#include "com/BStr.h"
#include "com/BstrHolder.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/TypeLib.h"
#include "com/VariantHolder.h"
#include "vcl/ExtCtrls.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ReadSomeTextTest : public ReaderMachineTest {
protected:
    void SetUp() override
    {
        ReaderMachineTest::SetUp();
        ASSERT_TRUE(Install({"agent"}));
        CoInitialize(nullptr);
        ASSERT_EQ(ReadSomeTextClassFactory()->CreateInstance(
                      nullptr, IID_IReadSomeText, reinterpret_cast<void**>(object_.GetAddressOf())),
                  S_OK);
    }
    void TearDown() override
    {
        object_.Reset();
        ReaderMachineTest::TearDown();
    }

    // The main form as the program makes it, its buffer timer observed.
    TReaderForm& Form()
    {
        TReaderForm& form = CreateMainForm();
        EXPECT_TRUE(form.NoAgent);
        return form;
    }

    ComPtr<IReadSomeText> object_;
};

TEST_F(ReadSomeTextTest, TextIsReadAfterTheCallReturns)
{
    TReaderForm& form = Form();
    ReaderWatchdog dog;
    BstrHolder text{std::u16string_view(u"Hallo aus dem Client")};
    ASSERT_EQ(object_->put_Text(text.Get()), S_OK);
    EXPECT_TRUE(Spoken().empty()) << "read inside the call";
    EXPECT_TRUE(form.CheckForFullBufferToRead->Enabled());
    ASSERT_TRUE(PumpUntil([&] { return !Spoken().empty() && form.Buffer.empty(); }));
    EXPECT_EQ(TakeSpoken(), std::vector<std::string>{"Hallo aus dem Client"});
    EXPECT_EQ(DebugLog().substr(0, 7), "Text1\r\n");

    BSTR got = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(object_->get_Text(&got), S_OK);
    EXPECT_EQ(got, nullptr);
    got = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(object_->get_Text2(&got), S_OK);
    EXPECT_EQ(got, nullptr);
}

TEST_F(ReadSomeTextTest, Text2IsReadInsideTheCall)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::string> spoken;
    };
    const Case cases[] = {
        {"plain", u"Lies das jetzt", {"Lies das jetzt"}},
        {"umlauts", u"Größe über alles", {"Größe über alles"}},
        {"null character", std::u16string(u"Vorne\0Hinten", 12), {"Vorne"}},
        {"empty", u"", {}},
    };
    TReaderForm& form = Form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReaderWatchdog dog;
        BstrHolder text{std::u16string_view(c.text)};
        ASSERT_EQ(object_->put_Text2(text.Get()), S_OK);
        EXPECT_EQ(TakeSpoken(), c.spoken);
        EXPECT_EQ(form.Buffer, "");
    }
    // Two log lines frame each call's wait.
    EXPECT_EQ(DebugLog().substr(0, 14), "Text2\r\nText2\r\n");
}

// A text still waiting in the buffer is waited for three passes, each logged with the waiting
// text, then replaced and lost.
TEST_F(ReadSomeTextTest, FullBufferIsWaitedForThenReplaced)
{
    TReaderForm& form = Form();
    ReaderWatchdog dog;
    form.Buffer = "Alter Text";
    BstrHolder text{std::u16string_view(u"Neuer Text")};
    ASSERT_EQ(object_->put_Text(text.Get()), S_OK);
    EXPECT_EQ(form.Buffer, "Neuer Text");
    EXPECT_TRUE(form.CheckForFullBufferToRead->Enabled());
    form.CheckForFullBufferToRead->SetEnabled(false);
    const std::string pass = "Wait for Buffer\r\nAlter Text\r\n";
    EXPECT_EQ(DebugLog(), "Text1\r\n" + pass + pass + pass);

    // An empty text replaces it too, and nothing is read.
    ASSERT_EQ(object_->put_Text(nullptr), S_OK);
    EXPECT_EQ(form.Buffer, "");
    EXPECT_FALSE(form.CheckForFullBufferToRead->Enabled());
    PumpEvents();
    EXPECT_TRUE(Spoken().empty());
}

TEST_F(ReadSomeTextTest, StopReadingAsksTheEndTimer)
{
    TReaderForm& form = Form();
    form.Source = rsAutomation;
    form.Buffer = "Noch nicht gelesen";
    ASSERT_EQ(object_->StopReading(), S_OK);
    EXPECT_EQ(form.Source, rsStopRequested);
    EXPECT_EQ(form.Buffer, "");
    EXPECT_TRUE(form.EndTimer->Enabled());
    EXPECT_EQ(form.EndTimer->Interval(), 100);
    EXPECT_FALSE(form.Closing);
    form.EndTimer->SetEnabled(false);
}

// Late-bound clients reach the members through the library registered for the program.
TEST_F(ReadSomeTextTest, DispatchThroughTheRegisteredLibrary)
{
    TReaderForm& form = Form();
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(object_.As(dispatch), S_OK);
    UINT count = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    std::u16string textName = u"Text";
    LPOLESTR names[] = {textName.data()};
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x409, &id), TYPE_E_LIBNOTREGISTERED);

    ASSERT_EQ(UpdateServerRegistry(true), S_OK);
    struct Name {
        std::u16string name;
        DISPID id;
    };
    const Name ids[] = {{u"Text", DISPID_ReadSomeText_Text},
                        {u"StopReading", DISPID_ReadSomeText_StopReading},
                        {u"text2", DISPID_ReadSomeText_Text2},
                        {u"ReadOfficeText", DISPID_ReadSomeText_ReadOfficeText}};
    for (Name n : ids) {
        LPOLESTR one[] = {n.name.data()};
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, one, 1, 0x409, &id), S_OK);
        EXPECT_EQ(id, n.id);
    }
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(dispatch->GetTypeInfo(1, 0x409, &info), DISP_E_BADINDEX);

    ReaderWatchdog dog;
    VariantHolder arg = VariantHolder::OfText("Spät gebunden");
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{arg.In(), &named, 1, 1};
    EXPECT_EQ(dispatch->Invoke(DISPID_ReadSomeText_Text2, IID_NULL, 0x409, DISPATCH_PROPERTYPUT, &params,
                               nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(TakeSpoken(), std::vector<std::string>{"Spät gebunden"});
    EXPECT_EQ(form.Buffer, "");
}

// A failing member reports DISP_E_EXCEPTION with an error object: the interface, the ProgID the
// registry gives as source, and the message as description.
TEST_F(ReadSomeTextTest, FailuresLeaveThroughTheErrorObject)
{
    const std::string tempFile = ProgramFolder() + "temp.txt";
    fs::remove_all(tempFile);
    fs::create_directory(tempFile); // the file cannot be made where a folder is
    struct Case {
        const char* name;
        bool registered;
        const char* source;
    };
    const Case cases[] = {{"registered", true, "Reader.ReadSomeText"}, {"not registered", false, ""}};
    Form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(UpdateServerRegistry(c.registered), S_OK);
        BstrHolder text{std::u16string_view(u"Für den zweiten Reader")};
        EXPECT_EQ(object_->put_ReadOfficeText(text.Get()), DISP_E_EXCEPTION);
        ComPtr<IErrorInfo> error;
        ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
        GUID guid{};
        BstrHolder source, description;
        error->GetGUID(&guid);
        error->GetSource(&source);
        error->GetDescription(&description);
        EXPECT_EQ(guid, IID_IReadSomeText);
        EXPECT_EQ(BSTRToString(source.Get()), c.source);
        EXPECT_EQ(BSTRToString(description.Get()), "Datei " + tempFile + " kann nicht erstellt werden");
    }
    EXPECT_TRUE(fs::is_empty(tempFile)) << "nothing left in the folder";
    fs::remove_all(tempFile);
    EXPECT_TRUE(Spoken().empty());

    // Without the main form every member but the gets fails the same way.
    delete ReaderForm;
    ReaderForm = nullptr;
    EXPECT_EQ(object_->put_Text(nullptr), DISP_E_EXCEPTION);
    EXPECT_EQ(object_->StopReading(), DISP_E_EXCEPTION);
    ComPtr<IErrorInfo> error;
    EXPECT_EQ(GetErrorInfo(0, &error), S_OK);
}

} // namespace
