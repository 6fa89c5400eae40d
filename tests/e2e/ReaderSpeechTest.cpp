// The real reading program on a fresh emulated machine with speech capture, on a desktop with a
// notification area: what it speaks, and that it ends by itself or when the user stops it.
#include "E2eSupport.h"
#include "support/Letters.h"
#include "support/Programs.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int Patience = 90000; // ms; only a broken program takes that long

using ReaderRun = ReaderProgramTest;

TEST_F(ReaderRun, SpeaksTheCommandLineTextInChunksAndEnds)
{
    const std::string filler = Letters(601);
    const std::string text = "Guten Tag.\nDas ist|ein Test\r\n" + filler + "\rEnde|";
    RunReader({"-d", QString::fromStdString(text)}, Patience);
    EXPECT_EQ(Spoken(),
              (std::vector<std::string>{"Guten Tag. ", "Das ist ein Test " + filler + " ", "Ende  "}));
}

// Qt's own messages are diagnostics: a run writes nothing to the terminal unless the debug
// channel "qt" is switched on. Without XDG_RUNTIME_DIR, as in a session that has none, Qt always
// has something to say.
TEST_F(ReaderRun, QtsMessagesAreOnTheDebugChannel)
{
    for (const char* channels : {"", "qt"}) {
        SCOPED_TRACE(std::string("TONWICK_DEBUG=") + channels);
        QProcessEnvironment env = Environment();
        env.remove("XDG_RUNTIME_DIR");
        env.insert("TONWICK_DEBUG", channels);
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QString::fromStdString(BinDir() + "/reader"), {"-d", "Hallo"});
        ASSERT_EQ(WaitForExit(run, Patience), 0) << "the reader did not end by itself";
        const std::string errors = run.readAllStandardError().toStdString();
        if (*channels)
            EXPECT_NE(errors.find("tonwick qt: "), std::string::npos) << errors;
        else
            EXPECT_EQ(errors, "");
    }
}

// "Beenden" in the icon's menu while a long text is read: the rest is not spoken and the
// program ends.
TEST_F(ReaderRun, BeendenInTheIconMenuStopsTheReading)
{
    std::vector<std::string> lines;
    std::string text;
    for (int i = 1; i <= 3000; ++i) {
        lines.push_back("Zeile Nummer " + std::to_string(i) + ".");
        text += lines.back() + "\n";
    }
    StartReader({"-d", QString::fromStdString(text)});
    std::string icon = session_->WaitForIcon("Tonwick", Patience);
    ASSERT_FALSE(icon.empty()) << "no icon in the notification area";
    ASSERT_TRUE(WaitUntil([&] { return !Spoken().empty(); }, Patience)) << "the reading did not start";

    ASSERT_TRUE(session_->Click(icon, 3));
    // The menu is the reader's only visible window (the main form is hidden); "Beenden" is the
    // last of its four items.
    std::string menu;
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !(menu = FindReaderWindow({"--class", "^reader$"})).empty();
        },
        Patience))
        << "the icon's menu did not open";
    auto geometry = session_->Xdotool({"getwindowgeometry", "--shell", menu});
    ASSERT_TRUE(geometry);
    int width = 0, height = 0;
    std::istringstream values(*geometry);
    for (std::string line; std::getline(values, line);) {
        if (line.rfind("WIDTH=", 0) == 0)
            width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0)
            height = std::stoi(line.substr(7));
    }
    ASSERT_GT(height, 0);
    ASSERT_TRUE(session_->Xdotool({"mousemove", "--sync", "--window", menu, std::to_string(width / 2),
                                   std::to_string(height * 7 / 8), "click", "1"}));

    ASSERT_EQ(WaitForExit(reader_, Patience), 0) << "the reader did not end after Beenden";
    std::vector<std::string> spoken = Spoken();
    ASSERT_LT(spoken.size(), lines.size());
    for (std::size_t i = 0; i < spoken.size(); ++i)
        EXPECT_EQ(spoken[i], lines[i] + " ");
}

} // namespace
