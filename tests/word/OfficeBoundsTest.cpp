// The word processor's office is only the machine's own, and a document cannot make it load from
// outside or keep it busy without end: readings by the client process word_read_once on machines
// set up by tonwick-setup, against a real LibreOffice.
#include "tests/word/WordPackage.h"
#include "tests/word/WordTestMachine.h"

#include "support/BackgroundPageServer.h"
#include "support/Files.h"
#include "support/WaitUntil.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int ReadingPatience = 240000; // ms; only a broken reading takes that long

struct Reading {
    bool ended = false;
    int exitCode = -1;
    std::string text, errors;
};

// One reading of `path` by a client process of its own, with `env` as its environment.
Reading ReadInClient(const QString& path,
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess client;
    client.setProcessEnvironment(env);
    client.start(QCoreApplication::applicationDirPath() + "/word_read_once", {path});
    Reading r;
    r.ended = client.waitForFinished(ReadingPatience);
    if (!r.ended) {
        client.kill();
        client.waitForFinished();
    }
    r.exitCode = client.exitCode();
    r.text = client.readAllStandardOutput().toStdString();
    r.errors = client.readAllStandardError().toStdString();
    return r;
}

// A plain listener on a local socket at `path`, which answers nothing.
class Listener {
public:
    explicit Listener(const std::string& path) : path_(path)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ::unlink(path.c_str());
        Listening = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(fd_, 16) == 0;
    }
    ~Listener()
    {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    // The connections made to it so far.
    int Connections()
    {
        int fd;
        while ((fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
            ::close(fd);
            ++accepted_;
        }
        return accepted_;
    }
    bool Listening = false;

private:
    std::string path_;
    int fd_ = -1;
    int accepted_ = 0;
};

std::string SocketOf(const std::string& pipeName)
{
    return "/tmp/OSL_PIPE_" + std::to_string(::geteuid()) + "_" + pipeName;
}

// The pipe name an office of the machine at `root` was once given, computed from the path alone
// (FNV-1a of the root).
std::string ComputableName(const QString& root)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : QDir(root).absolutePath().toStdString()) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("tonwick-") + hex;
}

class OfficeBounds : public WordMachineTest {
protected:
    std::string RecordedPipe() const
    {
        QFile file(root_ + "/office/pipe");
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toStdString() : "";
    }
};

TEST_F(OfficeBounds, AListenerAtTheComputableNameIsNeverAsked)
{
    Listener planted(SocketOf(ComputableName(root_)));
    ASSERT_TRUE(planted.Listening);
    const Reading r = ReadInClient(Document("docx"));
    ASSERT_TRUE(r.ended) << "the reading did not end";
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.text, ExpectedText());
    EXPECT_EQ(planted.Connections(), 0);

    // The name in use is not computable, and only this user can read it.
    const std::string name = RecordedPipe();
    EXPECT_NE(name, ComputableName(root_));
    EXPECT_EQ(name.size(), std::string("tonwick-").size() + 32) << name;
    struct stat st {};
    ASSERT_EQ(::lstat((root_ + "/office/pipe").toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::lstat(SocketOf(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

TEST_F(OfficeBounds, SomethingElseAtTheRecordedNameIsRefused)
{
    struct Row {
        const char* what;
        bool link;
        const char* why;
    };
    const Row rows[] = {{"a listener that is not the office", false, "is not the office of this machine"},
                        {"a link to a listener", true, "is a link"}};
    const QString document = Document("docx");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(ReadInClient(document).exitCode, 0);
        // The office ends as a crashed one would: its records stay, its socket goes.
        const pid_t office = MachineOfficePid(root_);
        const std::string name = RecordedPipe();
        KillMachineOffice(root_);
        QFile pid(root_ + "/office/soffice.pid");
        ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
        pid.write(QByteArray::number(office) + "\n");
        pid.close();

        const std::string path = SocketOf(name);
        ::unlink(path.c_str());
        const std::string elsewhere = dir_.filePath("elsewhere.sock").toStdString();
        Listener planted(row.link ? elsewhere : path);
        ASSERT_TRUE(planted.Listening);
        if (row.link) {
            ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
        }

        const Reading r = ReadInClient(document);
        ASSERT_TRUE(r.ended) << "the reading did not end";
        EXPECT_EQ(r.exitCode, 0) << r.errors;
        EXPECT_EQ(r.text, ExpectedText());
        EXPECT_NE(r.errors.find("refused"), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find(row.why), std::string::npos) << r.errors;
        EXPECT_NE(RecordedPipe(), name) << "the office was started on the refused name";
        if (row.link) {
            EXPECT_EQ(planted.Connections(), 0);
        }
        ::unlink(path.c_str());
        KillMachineOffice(root_);
    }
}

TEST_F(OfficeBounds, ALinkedPictureIsNotFetched)
{
    BackgroundPageServer server({});
    const QString path = dir_.filePath("verweis.docx");
    const QByteArray picture =
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/><wp:docPr id=\"1\" "
        "name=\"Bild\"/><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr><pic:cNvPr "
        "id=\"1\" name=\"bild.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
        "r:link=\"rId5\"/></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" "
        "cy=\"952500\"/></a:xfrm><a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData>"
        "</a:graphic></wp:inline></w:drawing></w:r></w:p>";
    ASSERT_TRUE(WriteWordPackage(path,
                                 "<w:p><w:r><w:t>Vor dem Bild.</w:t></w:r></w:p>" + picture +
                                     "<w:p><w:r><w:t>Danach.</w:t></w:r></w:p>",
                                 "<Relationship Id=\"rId5\" "
                                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                 "image\" Target=\"" +
                                     QByteArray::fromStdString(server.Url("/bild.png")) +
                                     "\" TargetMode=\"External\"/>"));
    const Reading r = ReadInClient(path);
    ASSERT_TRUE(r.ended) << "the reading did not end";
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_NE(r.text.find("Vor dem Bild."), std::string::npos) << r.text;
    EXPECT_EQ(server.Requests(), 0) << "the office asked for the linked picture";
}

// Two million empty paragraphs: a small file that keeps the office busy far beyond the limit.
QString EndlessDocument(const QString& folder)
{
    const QString path = folder + "/leer.docx";
    QByteArray body = "<w:p><w:r><w:t>Anfang.</w:t></w:r></w:p>";
    body += QByteArray("<w:p/>").repeated(2000000);
    return WriteWordPackage(path, body) ? path : "";
}

// Whether a process of the office's process group (led by `office`) still runs.
bool GroupAlive(pid_t office) { return office > 0 && ::kill(-office, 0) == 0 && ProcessAlive(office); }

TEST_F(OfficeBounds, AReadingThatTakesTooLongFailsAndTheNextOneGetsAFreshOffice)
{
    const QString endless = EndlessDocument(dir_.path());
    ASSERT_FALSE(endless.isEmpty());
    const QString normal = Document("docx");
    ASSERT_EQ(ReadInClient(normal).exitCode, 0);
    const pid_t office = MachineOfficePid(root_);

    const Reading r = ReadInClient(endless);
    ASSERT_TRUE(r.ended) << "the reading did not end";
    EXPECT_EQ(r.exitCode, 1) << r.text;
    EXPECT_NE(r.errors.find("Documents.Open"), std::string::npos) << r.errors;
    EXPECT_FALSE(ProcessAlive(office)) << "the busy office was not ended";

    const Reading next = ReadInClient(normal);
    ASSERT_TRUE(next.ended);
    EXPECT_EQ(next.exitCode, 0) << next.errors;
    EXPECT_EQ(next.text, ExpectedText());
}

TEST_F(OfficeBounds, AnAbandonedLoadEndsAndTheOfficesMemoryIsLimited)
{
    const QString endless = EndlessDocument(dir_.path());
    ASSERT_FALSE(endless.isEmpty());
    ASSERT_EQ(ReadInClient(Document("docx")).exitCode, 0);
    const pid_t office = MachineOfficePid(root_);
    ASSERT_TRUE(ProcessAlive(office));
    QFile limits(QString("/proc/%1/limits").arg(office));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QByteArray text = limits.readAll();
    const qsizetype at = text.indexOf("Max address space");
    ASSERT_GE(at, 0);
    EXPECT_FALSE(text.mid(at, text.indexOf('\n', at) - at).contains("unlimited")) << text.toStdString();

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TONWICK_DEBUG", "word");
    client.setProcessEnvironment(env);
    client.start(QCoreApplication::applicationDirPath() + "/word_read_once", {endless});
    ASSERT_TRUE(client.waitForStarted());
    QByteArray said;
    ASSERT_TRUE(WaitUntil(
        [&] {
            client.waitForReadyRead(100);
            said += client.readAllStandardError();
            return said.contains("loading");
        },
        ReadingPatience))
        << said.toStdString();
    // The load under way, the client goes as a killed reader does.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    client.kill();
    client.waitForFinished();
    EXPECT_TRUE(WaitUntil([&] { return !GroupAlive(office); }, 60000))
        << "the office went on with the abandoned load";
}

// A soffice of its own at `folder` that runs `script` (where $OFFICE names the real soffice); with
// `withItsFiles`, the office's program folder beside it, made of links.
void PlaceOffice(const QString& folder, const QString& script, bool withItsFiles)
{
    const QFileInfo real(QFileInfo(QStandardPaths::findExecutable("soffice")).canonicalFilePath());
    ASSERT_TRUE(real.exists());
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto entries = real.dir().entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (withItsFiles && entry.fileName() != "soffice") {
            ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), folder + "/" + entry.fileName()));
        }
    }
    const std::string program = (folder + "/soffice").toStdString();
    WriteFile(program,
              "#!/bin/sh\n" + QString(script).replace("$OFFICE", real.absoluteFilePath()).toStdString());
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
}

// An office that is slow to come up (its first start on a busy machine) is waited for; one that
// ends before it answers, or a soffice without the office's files beside it, fails the reading at
// once, saying so.
TEST_F(OfficeBounds, TheStartIsAwaitedWhileTheOfficeRuns)
{
    struct Row {
        const char* what;
        bool withItsFiles;
        const char* script;
        int exitCode;
        const char* said;
    };
    const Row rows[] = {
        {"slower than half a minute", true, "sleep 40\nexec \"$OFFICE\" \"$@\"\n", 0, ""},
        {"ending at its start", true, "exit 3\n", 1, "LibreOffice hat sich beim Start beendet"},
        {"a script outside the office's folder", false, "exec \"$OFFICE\" \"$@\"\n", 1,
         "fundamentalrc fehlt"},
    };
    const QString document = Document("docx");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString folder = dir_.filePath(QString("office-%1").arg(&row - rows));
        PlaceOffice(folder, row.script, row.withItsFiles);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", folder + ":" + env.value("PATH"));
        const Reading r = ReadInClient(document, env);
        ASSERT_TRUE(r.ended) << "the reading did not end";
        EXPECT_EQ(r.exitCode, row.exitCode) << r.errors;
        EXPECT_NE(r.errors.find(row.said), std::string::npos) << r.errors;
        if (row.exitCode == 0) {
            EXPECT_EQ(r.text, ExpectedText());
        }
        KillMachineOffice(root_);
    }
}

} // namespace
