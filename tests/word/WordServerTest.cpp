// The word processor "Word" in process, through its wrapper TWordApplication, against the real
// module and a real LibreOffice on machines set up by tonwick-setup.
#include "tests/word/WordTestMachine.h"

#include "com/BStr.h"
#include "com/OleError.h"
#include "com/Variant.h"
#include "com/VariantHolder.h"
#include "word/wrapper/Word_97.h"

#include <QUrl>

#include <memory>
#include <sched.h>
#include <string>
#include <vector>

namespace {

// Opens `path` with FileName alone, as the reader does; the returned document is let go at once.
void Open(TWordApplication& word, const QString& path)
{
    // Each of the nine optional arguments after FileName is passed as EmptyParam, so only the name
    // reaches the office.
    ComPtr<Documents> documents = word.get_Documents();
    VariantHolder fileName = VariantHolder::OfText(path.toStdString());
    VARIANT omitted[9];
    for (VARIANT& v : omitted)
        v = EmptyParam();
    ComPtr<_Document> opened;
    // OleServerCheck raises on a failing HRESULT and puts "Documents.Open" into the message, which
    // DocumentThatCannotBeOpenedRaises looks for.
    OleServerCheck(documents->Open(fileName.In(), &omitted[0], &omitted[1], &omitted[2], &omitted[3],
                                   &omitted[4], &omitted[5], &omitted[6], &omitted[7], &omitted[8], &opened),
                   "Documents.Open");
    // `opened` is released when this function returns, but the document stays open in the office
    // and is reached later through ActiveDocument.
    EXPECT_TRUE(opened);
}

// Reads the whole Content range of the active document; the BSTR handed out by get_Text is copied
// into a std::string and then freed here.
std::string ActiveText(TWordApplication& word)
{
    ComPtr<Range> content;
    // get_ActiveDocument raises EOleSysError when no document is active, so this throws instead of
    // returning text after a Close.
    OleServerCheck(word.get_ActiveDocument()->get_Content(&content), "_Document.get_Content");
    BSTR text = nullptr;
    OleServerCheck(content->get_Text(&text), "Range.get_Text");
    std::string result = BSTRToString(text);
    SysFreeString(text);
    return result;
}

// Closes the active document with all three optional arguments omitted; the HRESULT is returned
// unchecked so that tests can compare it with S_OK.
HRESULT CloseActive(TWordApplication& word)
{
    VARIANT save = EmptyParam(), format = EmptyParam(), route = EmptyParam();
    return word.get_ActiveDocument()->Close(&save, &format, &route);
}

// Readable text in failure messages: the carriage returns shown.
std::string Shown(std::string text)
{
    // Each '\r' becomes the two characters backslash and r; the search resumes at the replaced
    // spot, and the inserted text holds no '\r'. Example: "a\rb" gives "a\\rb".
    for (size_t at = 0; (at = text.find('\r', at)) != std::string::npos;)
        text.replace(at, 1, "\\r");
    return text;
}

// SetUp builds a machine with everything installed, and TearDown ends that machine's office after
// each test.
class WordServer : public WordMachineTest {};

TEST_F(WordServer, ReadsTheTextOfEachFormat)
{
    struct Row {
        const char* extension;
    };
    // Every format is converted from the same source, so each must give ExpectedText; "txt" is the
    // source file itself.
    const Row rows[] = {{"odt"}, {"docx"}, {"doc"}, {"rtf"}, {"txt"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extension);
        const QString path = Document(row.extension);
        // A new application connects for each format, so one format's document cannot stay active
        // into the next.
        TWordApplication word(nullptr);
        word.AutoQuit = false;
        word.Connect();
        Open(word, path);
        EXPECT_EQ(Shown(ActiveText(word)), Shown(ExpectedText()));
        EXPECT_EQ(CloseActive(word), S_OK);
        // Closed: no document is active any more.
        EXPECT_THROW(word.get_ActiveDocument(), EOleSysError);
    }
}

TEST_F(WordServer, OfficeStartedOnceKeepsRunningAndKeepsOtherDocumentsOpen)
{
    const QString first = Document("odt", "erstes");
    const QString second = Document("docx", "zweites");

    TWordApplication other(nullptr);
    other.AutoQuit = false;
    other.Connect();
    // The office started by the first Connect; the second Connect below must find and reuse this
    // same process.
    const pid_t office = MachineOfficePid(root_);
    ASSERT_TRUE(ProcessAlive(office)) << "connecting started no office";
    Open(other, first);

    {
        TWordApplication word(nullptr);
        word.AutoQuit = false;
        word.Connect();
        EXPECT_EQ(MachineOfficePid(root_), office) << "a second office was started";
        Open(word, second);
        EXPECT_EQ(Shown(ActiveText(word)), Shown(ExpectedText()));
        EXPECT_EQ(CloseActive(word), S_OK);
        // With AutoQuit false, disconnecting only lets go of this client; the office and `other`'s
        // document must survive it.
        word.Disconnect();
    }

    // The office still runs, and the first document is still open in it and active again.
    EXPECT_TRUE(ProcessAlive(office));
    // Once the second document is closed, the one opened through `other` is the active one again.
    EXPECT_EQ(Shown(ActiveText(other)), Shown(ExpectedText()));
    EXPECT_EQ(CloseActive(other), S_OK);
}

TEST_F(WordServer, RelativeNameIsTakenFromTheCurrentFolder)
{
    // Creates quelle.odt in dir_, the folder made current below, so the bare name resolves to it.
    Document("odt");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    TWordApplication word(nullptr);
    word.AutoQuit = false;
    word.Connect();
    Open(word, "quelle.odt");
    // Restored right after Open, before ActiveText or CloseActive can throw and end the test with
    // the folder still changed.
    QDir::setCurrent(before);
    EXPECT_EQ(Shown(ActiveText(word)), Shown(ExpectedText()));
    EXPECT_EQ(CloseActive(word), S_OK);
}

TEST_F(WordServer, DocumentThatCannotBeOpenedRaises)
{
    struct Row {
        const char* what;
        QString path;
    };
    QDir(dir_.path()).mkpath("ordner");
    QFile table(dir_.filePath("tabelle.csv"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("Name,Zahl\nEins,1\nZwei,2\n");
    table.close();
    const Row rows[] = {{"missing file", dir_.filePath("fehlt.docx")},
                        {"folder", dir_.filePath("ordner")},
                        {"spreadsheet, no text document", table.fileName()}};
    TWordApplication word(nullptr);
    word.AutoQuit = false;
    word.Connect();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Only EOleException is caught; any other exception leaves the test and fails it.
        try {
            Open(word, row.path);
            ADD_FAILURE() << "Open did not raise";
        } catch (const EOleException& e) {
            EXPECT_NE(std::string(e.what()).find("Documents.Open"), std::string::npos) << e.what();
            EXPECT_EQ(e.Source, "Word");
        }
        // Checked after each row, so a document left by one failed Open cannot carry over into the
        // next row.
        EXPECT_THROW(word.get_ActiveDocument(), EOleSysError) << "a failed Open left an active document";
    }
}

// The office's main processes (soffice.bin) running for this machine's profile.
int OfficesOf(const QString& root)
{
    int count = 0;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = cmdline.readAll();
        if (text.contains("soffice.bin") &&
            text.contains(QUrl::fromLocalFile(root + "/office/profile").toEncoded()) &&
            ProcessAlive(pid.toInt()))
            ++count;
    }
    return count;
}

TEST_F(WordServer, ClientsAtOnceStartOneOffice)
{
    const QString path = Document("odt");
    std::vector<std::unique_ptr<QProcess>> clients;
    // All three clients start before any is waited for, so their connects race to start the
    // office.
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<QProcess>());
        clients.back()->setProcessChannelMode(QProcess::SeparateChannels);
        clients.back()->start(QCoreApplication::applicationDirPath() + "/word_read_once", {path});
    }
    for (auto& client : clients) {
        ASSERT_TRUE(client->waitForFinished(120000)) << "a client did not end";
        EXPECT_EQ(client->exitCode(), 0) << client->readAllStandardError().toStdString();
        EXPECT_EQ(Shown(client->readAllStandardOutput().toStdString()), Shown(ExpectedText()));
    }
    // However the race went, exactly one soffice.bin may serve this machine's profile.
    EXPECT_EQ(OfficesOf(root_), 1);
    EXPECT_TRUE(ProcessAlive(MachineOfficePid(root_))) << "the office did not outlive its clients";
}

// A machine with one processor: the client's end and what the module's threads still do share it,
// so an end that leaves something of the module running crashes one client in a few.
TEST_F(WordServer, ClientsOnOneProcessorEndCleanly)
{
    const QString path = Document("docx");
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The processors this test process may run on; the loop below picks the lowest-numbered one.
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int processor = 0;
    while (!CPU_ISSET(processor, &allowed))
        ++processor;
    // The office runs already, on every processor, as for any reading but the first.
    TWordApplication word(nullptr);
    word.AutoQuit = false;
    word.Connect();
    // Twelve clients, since the crash this looks for hits only a few of them.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("client " + std::to_string(i + 1));
        QProcess client;
        // The modifier runs in the child after fork and before exec, so only the client process is
        // pinned.
        client.setChildProcessModifier([processor] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(processor, &one);
            ::sched_setaffinity(0, sizeof one, &one);
        });
        client.start(QCoreApplication::applicationDirPath() + "/word_read_once", {path});
        ASSERT_TRUE(client.waitForFinished(120000)) << "a client did not end";
        ASSERT_EQ(client.exitStatus(), QProcess::NormalExit)
            << "the client crashed at its end (signal " << client.exitCode() << ")";
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
        EXPECT_EQ(Shown(client.readAllStandardOutput().toStdString()), Shown(ExpectedText()));
    }
}

class WordNotInstalled : public WordMachineTest {
protected:
    // The machine is built with --without word, so the class is not registered there.
    void SetUp() override { MakeMachine({"word"}); }
};

TEST_F(WordNotInstalled, ConnectRaisesClassNotRegistered)
{
    TWordApplication word(nullptr);
    word.AutoQuit = false;
    try {
        word.Connect();
        FAIL() << "Connect did not raise";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.ErrorCode, REGDB_E_CLASSNOTREG) << e.what();
    }
    EXPECT_FALSE(word.Connected());
    // A pid of 0 is taken to mean that no office was recorded for this machine.
    EXPECT_EQ(MachineOfficePid(root_), 0) << "an office was started";
}

} // namespace
