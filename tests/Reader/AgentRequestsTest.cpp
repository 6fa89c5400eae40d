// The requests the character receives for a reading, as the character server notes them on its
// debug channel: shown again when hidden, "ReadContinued" before every chunk, and the clipboard
// road's "Read" and "ReadReturn" around the reading.
#include "ChunkCases.h"
#include "ReaderTest.h"
#include "configuration/AgentValues.h"

#include "agent/AgentServer.h"
#include "registry/TRegistry.h"
#include "support/CaseName.h"
#include "support/WaitUntil.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Before { NotLoaded, Shown, Hidden };

struct RequestCase {
    const char* name;
    Before before;  // the character before the road
    bool clipboard; // the clipboard road; else the reading engine on Buffer
    std::vector<std::string> requests;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

const std::string Continued = "Play \"ReadContinued\"";

const RequestCase RequestCases[] = {
    {"ShownCharacter", Before::Shown, false, {Continued, "Speak", Continued, "Speak"}},
    {"HiddenCharacterIsShownAgain", Before::Hidden, false, {"Show", Continued, "Speak", Continued, "Speak"}},
    {"ClipboardWithTheCharacterLoaded",
     Before::Shown,
     true,
     {"Play \"Read\"", Continued, "Speak", Continued, "Speak", "Play \"ReadReturn\""}},
    // The reading loads the character: nothing to play "Read" on yet. The loading shows it, and
    // the first chunk finds it not yet visible.
    {"ClipboardLoadsTheCharacter",
     Before::NotLoaded,
     true,
     {"Show", "Show", Continued, "Speak", Continued, "Speak", "Play \"ReadReturn\""}},
};

// The requests of the server's notes, "Speak" without its text.
std::vector<std::string> Requests(const std::string& notes)
{
    std::vector<std::string> requests;
    std::istringstream lines(notes);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("tonwick agent: character ", 0) != 0)
            continue;
        const std::size_t at = line.find(": ", line.find(" request "));
        if (at == std::string::npos)
            continue;
        std::string request = line.substr(at + 2);
        if (request.rfind("Speak", 0) == 0)
            request = "Speak";
        requests.push_back(request);
    }
    return requests;
}

class AgentRequests : public ReaderMachineTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(AgentRequests, ForAReading)
{
    const RequestCase& c = GetParam();
    ASSERT_TRUE(Install());
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(AgentValues::KeyPath, false));
        registry.WriteInteger(AgentValues::NoAgent.Name, 0);
    }
    TReaderForm& form = CreateMainForm();
    ReaderWatchdog dog;
    if (c.before != Before::NotLoaded) {
        form.AgentLoaded = form.LoadAgent();
        ASSERT_TRUE(form.AgentLoaded) << DebugLog();
        const BOOL wanted = c.before == Before::Shown ? TRUE : FALSE;
        if (!wanted) {
            LONG request = 0;
            form.Character->Hide(TRUE, &request);
        }
        ASSERT_TRUE(PumpUntil([&] {
            BOOL visible = !wanted;
            form.Character->GetVisible(&visible);
            return visible == wanted;
        }));
    }
    const std::string text = ShortLines(70); // two chunks
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    form.Buffer = text;

    testing::internal::CaptureStderr();
    if (c.clipboard)
        form.ReadClipboard();
    else
        form.ReadText();
    const std::string notes = testing::internal::GetCapturedStderr();

    EXPECT_EQ(Requests(notes), c.requests) << notes;
    EXPECT_EQ(TakeSpoken(), (std::vector<std::string>{" " + ::Spoken(0, 51), " " + ::Spoken(51, 19)}));
    form.UnloadAgent();
}

INSTANTIATE_TEST_SUITE_P(Reader, AgentRequests, ::testing::ValuesIn(RequestCases), CaseName());

} // namespace
