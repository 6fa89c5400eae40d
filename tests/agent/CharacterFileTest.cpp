// Character files: the generator's characters load, and anything that is no valid character file
// is refused with a message, without a crash, a hang or a huge allocation.
#include "agent/core/CharacterFile.h"

#include "support/Files.h"
#include "support/Programs.h"
#include "support/ScratchFolder.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <random>
#include <unistd.h>

namespace {

// Two 32 by 24 frames, transparent except one red or blue pixel. Speak's single step (frame 1, 10
// ms) is the file's last step, which the step cases below overwrite at the file's end.
CharacterData Small()
{
    CharacterData c;
    c.Name = "Klein";
    c.Width = 32;
    c.Height = 24;
    c.Language = 0x07;
    c.Voice = "de";
    for (QColor color : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage frame(32, 24, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        frame.setPixelColor(3, 4, color);
        c.Frames.push_back(frame);
    }
    c.Animations.push_back({"Show", {{0, 50}, {1, 70}}});
    c.Animations.push_back({"Speak", {{1, 10}}});
    return c;
}

// Writes the low bytes of v in little-endian order over the existing bytes; for example, Put(b, 8,
// 2, 2) sets b[8]=2 and b[9]=0. The range at to at+bytes must already lie within b.
void Put(QByteArray& b, qsizetype at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Byte offsets in Small()'s file form.
constexpr qsizetype WidthAt = 10, FileSizeAt = 16, NameAt = 20;
// The first frame's length: after the name "Klein", the voice "de" and the frame count.
qsizetype FramesAt() { return NameAt + 2 + 5 + 2 + 2 + 2; }

// Frames sit in the file as PNG data, which is how the frame-size case finds the first frame by
// searching for its encoding.
QByteArray PngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Make gets a copy of the good file and returns its damaged form.
struct BadFile {
    const char* Name;
    std::function<QByteArray(QByteArray good)> Make;
    const char* Message; // a part of the error
};

} // namespace

// Reads the characters generated into the build's chars folder.
TEST(CharacterFile, TheGeneratedCharactersLoad)
{
    struct Shipped {
        const char* File;
        const char* Name;
        int Language;
    } shipped[] = {{"alma.acs", "Alma", 0x07}, {"toby.acs", "Toby", 0x09}};
    for (const Shipped& s : shipped) {
        SCOPED_TRACE(s.File);
        CharacterData c = ReadCharacterFile(BinDir() + "/chars/" + s.File);
        EXPECT_EQ(c.Name, s.Name);
        EXPECT_EQ(c.Language, s.Language);
        EXPECT_EQ(c.Width, 128);
        EXPECT_EQ(c.Height, 128);
        for (const char* animation : {"Show", "Hide", "Read", "ReadContinued", "ReadReturn", "Speak", "Idle"})
            EXPECT_NE(c.Find(animation), nullptr) << animation;
        // The frames have a shape: transparent corners, an opaque middle.
        EXPECT_EQ(qAlpha(c.Frames[0].pixel(0, 0)), 0);
        // (64,64) is the middle of the 128 by 128 frame.
        EXPECT_EQ(qAlpha(c.Frames[0].pixel(64, 64)), 255);
    }
}

TEST(CharacterFile, WhatIsWrittenReadsBackTheSame)
{
    // A round trip through the writer and the parser.
    CharacterData c = ParseCharacter(WriteCharacter(Small()), "klein.acs");
    EXPECT_EQ(c.Name, "Klein");
    EXPECT_EQ(c.Voice, "de");
    EXPECT_EQ(c.Language, 0x07);
    ASSERT_EQ(c.Frames.size(), 2u);
    EXPECT_EQ(c.Frames[1].pixelColor(3, 4), QColor(Qt::blue));
    // Find ignores case: "speak" finds Speak, and an unknown name gives null.
    ASSERT_NE(c.Find("speak"), nullptr);
    EXPECT_EQ(c.Find("Show")->Steps[1].Frame, 1);
    EXPECT_EQ(c.Find("Show")->Steps[1].DurationMs, 70);
    EXPECT_EQ(c.Find("Tanzen"), nullptr);
}

TEST(CharacterFile, BadFilesAreRefusedWithTheirFault)
{
    // Each case damages the good file in one place; the error must name the fault and also the
    // file name given to ParseCharacter.
    const BadFile cases[] = {
        {"empty", [](QByteArray) { return QByteArray(); }, "no character header"},
        {"wrong magic", [](QByteArray b) { return b.replace(0, 4, "RIFF"); }, "no character header"},
        {"other version", [](QByteArray b) { return (Put(b, 8, 2, 2), b); }, "version"},
        {"truncated in the header", [](QByteArray b) { return b.left(14); }, "no character header"},
        {"truncated in a frame", [](QByteArray b) { return b.left(FramesAt() + 30); }, "truncated"},
        {"truncated, the size fixed up",
         [](QByteArray b) {
             // Cutting three bytes lands inside the last step's four. The header size is fitted to
             // the cut, so only the parser's own end check can notice.
             b = b.left(b.size() - 3);
             Put(b, FileSizeAt, uint32_t(b.size()), 4);
             return b;
         },
         "ends inside"},
        {"bytes after the end",
         [](QByteArray b) {
             // Two extra bytes, with the header size grown to match, so the size check alone does
             // not catch them.
             b.append("xx");
             Put(b, FileSizeAt, uint32_t(b.size()), 4);
             return b;
         },
         "after its last animation"},
        {"an absurd width", [](QByteArray b) { return (Put(b, WidthAt, 60000, 2), b); }, "width 60000"},
        {"a size of zero", [](QByteArray b) { return (Put(b, WidthAt + 2, 0, 2), b); }, "height 0"},
        {"an absurd frame count", [](QByteArray b) { return (Put(b, FramesAt() - 2, 65535, 2), b); },
         "frame count"},
        {"no frames", [](QByteArray b) { return (Put(b, FramesAt() - 2, 0, 2), b); }, "frame count"},
        {"an absurd frame length", [](QByteArray b) { return (Put(b, FramesAt(), 0xFFFFFFFF, 4), b); },
         "frame length"},
        {"a frame length past the end",
         [](QByteArray b) { return (Put(b, FramesAt(), uint32_t(b.size()), 4), b); }, "ends inside a frame"},
        {"a name longer than the limit", [](QByteArray b) { return (Put(b, NameAt, 5000, 2), b); },
         "name length"},
        {"a frame of another size",
         [](QByteArray) {
             CharacterData c = Small();
             QByteArray b = WriteCharacter(c);
             // One pixel too wide. The frame's length and the file size are fixed up as well, so
             // the picture's size is the only fault.
             QByteArray wrong = PngOf(QImage(33, 24, QImage::Format_ARGB32));
             QByteArray right = PngOf(c.Frames[0]);
             b.replace(b.indexOf(right), right.size(), wrong);
             Put(b, FramesAt(), uint32_t(wrong.size()), 4);
             Put(b, FileSizeAt, uint32_t(b.size()), 4);
             return b;
         },
         "no PNG picture of 32 x 24"},
        {"a frame that is no picture",
         [](QByteArray b) {
             // Overwrites the eight bytes after frame 0's length, where its PNG signature starts,
             // so the data no longer decodes.
             b.replace(FramesAt() + 4, 8, "garbage!");
             return b;
         },
         "frame 0"},
        {"a step naming a missing frame",
         [](QByteArray b) {
             // The last step (Speak's) is frame 1, 10 ms.
             Put(b, b.size() - 4, 7, 2);
             return b;
         },
         "frame number 7"},
        {"a duration of zero", [](QByteArray b) { return (Put(b, b.size() - 2, 0, 2), b); }, "duration 0"},
        {"random bytes after the magic",
         [](QByteArray b) {
             // The fixed seed gives the same bytes on every run; the first eight bytes are kept.
             std::mt19937 random(8);
             for (qsizetype i = 8; i < b.size(); ++i)
                 b[i] = char(random());
             return b;
         },
         "the character file"},
    };
    const QByteArray good = WriteCharacter(Small());
    // The cases only test the damage if the undamaged file parses.
    ASSERT_EQ(ParseCharacter(good, "klein.acs").Name, "Klein") << "the cases start from a good file";
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            // A return means the bad file was accepted; any exception other than ECharacterFile
            // escapes and fails the test.
            ParseCharacter(c.Make(good), "klein.acs");
            ADD_FAILURE() << "accepted";
        } catch (const ECharacterFile& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("klein.acs"), std::string::npos) << e.what();
        }
    }
}

TEST(CharacterFile, AShippedCharacterCutAnywhereIsRefused)
{
    const QByteArray whole = QByteArray::fromStdString(ReadFile(BinDir() + "/chars/alma.acs"));
    ASSERT_GT(whole.size(), 1000);
    // Cuts every 997 bytes, starting with the empty file.
    for (qsizetype cut = 0; cut < whole.size(); cut += 997) {
        QByteArray part = whole.left(cut);
        // Also with the size in the header fitted to the cut, so the parser meets the end itself.
        QByteArray fitted = part;
        // The size is fitted only when the cut still holds the whole four-byte field.
        if (fitted.size() >= FileSizeAt + 4)
            Put(fitted, FileSizeAt, uint32_t(fitted.size()), 4);
        for (const QByteArray& bytes : {part, fitted})
            EXPECT_THROW(ParseCharacter(bytes, "alma.acs"), ECharacterFile) << "cut at " << cut;
    }
}

TEST(CharacterFile, FilesAreReadOnlyWhenTheyExistAndKeepTheSizeLimit)
{
    ScratchFolder folder;
    const std::string huge = folder.Path() + "/huge.acs";
    int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, CharacterLimits::FileBytes + 1), 0); // sparse: nothing is written
    ::close(fd);
    const struct {
        std::string Path;
        const char* Message;
    } cases[] = {{folder.Path() + "/missing.acs", "does not exist"},
                 {folder.Path(), "does not exist"},
                 {huge, "larger than"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        try {
            ReadCharacterFile(c.Path);
            ADD_FAILURE() << "accepted";
        } catch (const ECharacterFile& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}
