#pragma once
// A fresh emulated machine for the word processor's tests, documents converted from one source
// text by LibreOffice itself, and the end of the machine's office when the test ends.
#include "tests/word/ConvertDocument.h"
#include "tests/word/MachineOffice.h"

#include "com/ComApi.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

// Three paragraphs, one of them empty, with text beyond ASCII.
inline const char* const SourceParagraphs[] = {"Größere Übung für Äpfel.", "", "Zweiter Absatz, mit Komma."};

// The text Word gives for the source: the paragraphs separated by carriage returns.
inline std::string ExpectedText()
{
    return std::string(SourceParagraphs[0]) + "\r" + SourceParagraphs[1] + "\r" + SourceParagraphs[2];
}

class WordMachineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "word_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        CoInitialize(nullptr);
    }

    void SetUp() override { MakeMachine({}); }

    void TearDown() override { KillMachineOffice(root_); }

    // Sets up a fresh machine (tonwick-setup --without each of `without`) and points
    // TONWICK_ROOT there.
    void MakeMachine(const std::vector<std::string>& without)
    {
        ASSERT_TRUE(dir_.isValid());
        const char* env = std::getenv("TONWICK_BIN_DIR");
        const QString bin = env && *env ? QString(env) : QCoreApplication::applicationDirPath();
        root_ = dir_.filePath("root");
        QStringList args{"--root", root_};
        for (const std::string& w : without)
            args << "--without" << QString::fromStdString(w);
        QProcess setup;
        setup.start(bin + "/tonwick-setup", args);
        ASSERT_TRUE(setup.waitForFinished(60000)) << "tonwick-setup did not end";
        ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
        setenv("TONWICK_ROOT", root_.toUtf8().constData(), 1);
    }

    // The source text as a document of the format `extension` (odt, docx, doc, rtf, ...),
    // converted by a LibreOffice of its own (not the machine's); its path.
    QString Document(const QString& extension, const QString& baseName = "quelle")
    {
        const QString source = dir_.filePath(baseName + ".txt");
        if (!QFile::exists(source)) {
            QFile file(source);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            for (const char* paragraph : SourceParagraphs)
                file.write(QByteArray(paragraph) + "\n");
        }
        if (extension == "txt")
            return source;
        const QString target = dir_.filePath(baseName + "." + extension);
        if (QFile::exists(target))
            return target;
        const QString made = ConvertDocument(source, extension, dir_.path());
        EXPECT_FALSE(made.isEmpty()) << "no " << target.toStdString();
        return made;
    }

    QTemporaryDir dir_;
    QString root_;
};
