// The real reading program reading a Word document ("-doc") on a fresh machine with speech
// capture: what it speaks with the word processor installed, and the Word message without it.
// The LibreOffice a run starts keeps running after the reader; the test ends it.
#include "E2eSupport.h"
#include "support/WaitUntil.h"
#include "tests/word/ConvertDocument.h"
#include "tests/word/MachineOffice.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Patience = 120000; // ms; only a broken program takes that long

class ReaderWord : public ReaderProgramTest {
protected:
    void TearDown() override
    {
        ReaderProgramTest::TearDown();
        KillMachineOffice(QString::fromStdString(Root));
    }

    // A .docx of these paragraphs, made by LibreOffice from a text file.
    QString WordDocument(const std::vector<std::string>& paragraphs)
    {
        QFile source(QString::fromStdString(Dir + "/brief.txt"));
        EXPECT_TRUE(source.open(QIODevice::WriteOnly));
        for (const std::string& p : paragraphs)
            source.write(QByteArray::fromStdString(p) + "\n");
        source.close();
        return ConvertDocument(source.fileName(), "docx", QString::fromStdString(Dir));
    }
};

TEST_F(ReaderWord, SpeaksTheDocumentsTextAndLeavesTheOfficeRunning)
{
    const QString document = WordDocument({"Größere Übung für Äpfel.", "", "Zweiter Absatz, mit Komma."});
    ASSERT_FALSE(document.isEmpty()) << "the test document was not made";
    RunReader({"-doc", document}, Patience);

    const std::vector<std::string> spoken = Spoken();
    ASSERT_FALSE(spoken.empty()) << "nothing was spoken";
    QString all;
    for (const std::string& chunk : spoken)
        all += QString::fromStdString(chunk) + " ";
    EXPECT_EQ(all.simplified().toStdString(), "Größere Übung für Äpfel. Zweiter Absatz, mit Komma.");

    const pid_t office = MachineOfficePid(QString::fromStdString(Root));
    EXPECT_TRUE(ProcessAlive(office)) << "the office did not outlive the reader";
}

TEST_F(ReaderWord, WithoutWordTheWordMessageIsShownAndNothingIsRead)
{
    const QString document = WordDocument({"Ein Satz."});
    ASSERT_FALSE(document.isEmpty()) << "the test document was not made";
    // A fresh machine in place of the fixture's, without the word processor.
    std::filesystem::remove_all(Root);
    ASSERT_TRUE(Install({"word", "agent"}));

    StartReader({"-doc", document});
    ASSERT_TRUE(WaitUntil([&] { return !FindWindow("Fehler").empty(); }, Patience))
        << "no box \"Fehler\" appeared";
    EXPECT_TRUE(Spoken().empty()) << "something was spoken";

    // Answered as a user would: Return presses "OK".
    ASSERT_EQ(AnswerUntilEnd("Fehler", Patience), 0) << "the program did not end after the box";
    EXPECT_TRUE(Spoken().empty()) << "something was spoken";
    // After the box, the cause went to the debug log.
    EXPECT_NE(DebugLog().find("REGDB_E_CLASSNOTREG"), std::string::npos) << DebugLog();
    EXPECT_EQ(MachineOfficePid(QString::fromStdString(Root)), 0) << "an office was started";
}

} // namespace
