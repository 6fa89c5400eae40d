// The real reading program's web-page road on a fresh emulated machine with speech capture: an
// HTML file or a file: address is loaded in the hidden browser and its text, or its frames'
// texts, spoken.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

namespace {

constexpr int Patience = 90000; // ms; only a broken program takes that long

class ReaderWebPage : public ReaderProgramTest {
protected:
    void RunReader(const QStringList& arguments)
    {
        StartReader(arguments);
        ASSERT_TRUE(Reader.waitForFinished(Patience)) << "the reader did not end by itself";
        EXPECT_EQ(Reader.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Reader.exitCode(), 0);
    }

    QString WriteFile(const QString& name, const std::string& bytes) const
    {
        const QString path = QString::fromStdString(Dir) + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
};

TEST_F(ReaderWebPage, PagesAndTheirFramesAreRead)
{
    const QString plain =
        WriteFile("Seite mit Blanks.html", "<html><head><meta charset=\"utf-8\"></head><body>"
                                           "<h1>Grüße</h1><p>aus der Datei.</p></body></html>");
    WriteFile("a.html", "<html><body>A</body></html>");
    WriteFile("b.html", "<html><body>B</body></html>");
    const QString frameset =
        WriteFile("rahmen.html", "<html><frameset cols=\"50%,50%\"><frame src=\"a.html\" "
                                 "name=\"A\"><frame src=\"b.html\" name=\"B\"></frameset></html>");
    struct Case {
        const char* name;
        QStringList arguments;
        std::vector<std::string> spoken;
    };
    const Case cases[] = {
        {"HTML file", {"-html", plain}, {"Grüße\n\naus der Datei."}},
        {"frameset file", {"-html", frameset}, {" A B"}},
        {"file address", {"-wget", "file://" + plain}, {"Grüße\n\naus der Datei."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeSpoken();
        RunReader(c.arguments);
        EXPECT_EQ(Spoken(), c.spoken);
    }
}

} // namespace
