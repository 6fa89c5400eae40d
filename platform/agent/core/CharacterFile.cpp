/*
 * Reads and writes the character file format: a little-endian header (magic, version, width,
 * height, language, total size), then length-prefixed name and voice texts, each frame as a 4-byte
 * length followed by PNG bytes, and animations whose steps point at frames by index. Reader walks
 * a byte array with a cursor and checks every length against the bytes left before it copies
 * anything, throwing ECharacterFile with the file's name on the first problem. ParseCharacter
 * reads the fields strictly in file order. ReadCharacterFile caps the file size before it parses.
 * WriteCharacter writes the same layout and fills in the size field last.
 */
#include "agent/core/CharacterFile.h"

#include "base/Files.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <strings.h>
#include <sys/stat.h>

namespace {

// The eight bytes every character file starts with; ParseCharacter compares them before it reads
// any other field.
constexpr char Magic[8] = {'T', 'W', 'A', 'G', 'E', 'N', 'T', '\x1A'};
constexpr int Version = 1;
// magic, version, width, height, language, file size
constexpr int HeaderBytes = 8 + 2 + 2 + 2 + 2 + 4;

// A forward-only cursor over one file's bytes; every read advances Pos, so the calls must follow
// the file's field order exactly.
class Reader {
public:
    // Only references are kept, so the byte array and the name must outlive the Reader.
    Reader(const QByteArray& bytes, const std::string& name) : Bytes(bytes), Name(name) {}

    // Every parse error leaves through here, so callers never see a half-read result; [[noreturn]]
    // lets them go on without a return after a failed check.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw ECharacterFile("the character file " + Name + " " + what);
    }
    void Need(int64_t count, const char* what) const
    {
        // Written as a comparison with the bytes left rather than Pos + count, so a huge count
        // cannot overflow; e.g. size 100, Pos 96, count 8 fails because 8 > 4.
        if (count < 0 || count > Bytes.size() - Pos)
            Fail(std::string("ends inside ") + what);
    }
    // Little-endian unsigned value of 1 to 4 bytes; e.g. the bytes 0x34 0x12 read with bytes = 2
    // give 0x1234.
    uint32_t Number(int bytes, const char* what)
    {
        Need(bytes, what);
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint32_t(uint8_t(Bytes.at(qsizetype(Pos + i)))) << (8 * i);
        Pos += bytes;
        return v;
    }
    uint32_t Ranged(int bytes, const char* what, int64_t min, int64_t max)
    {
        uint32_t v = Number(bytes, what);
        // Both bounds are inclusive, and the comparison is done in int64_t, so every uint32_t
        // value compares correctly against the limits.
        if (v < min || v > max)
            Fail(std::string("has ") + what + " " + std::to_string(v) + " outside " + std::to_string(min) +
                 " to " + std::to_string(max));
        return v;
    }
    std::string Text(const char* what, int minBytes)
    {
        // A 2-byte length from minBytes to TextBytes, then that many raw bytes with no terminator;
        // names pass 1 so they cannot be empty, while the voice passes 0.
        int n = int(Ranged(2, what, minBytes, CharacterLimits::TextBytes));
        Need(n, what);
        std::string s(Bytes.constData() + Pos, size_t(n));
        Pos += n;
        return s;
    }
    QByteArray Block(int64_t n, const char* what)
    {
        Need(n, what);
        QByteArray b = Bytes.mid(Pos, n);
        Pos += n;
        return b;
    }
    // Lets ParseCharacter reject trailing bytes once the last animation has been read.
    bool AtEnd() const { return Pos == Bytes.size(); }

    const QByteArray& Bytes;
    const std::string& Name;
    int64_t Pos = 0;
};

QImage DecodeFrame(Reader& in, int index, int width, int height)
{
    const std::string frame = "frame " + std::to_string(index);
    // A zero length is rejected, and so is anything over FrameBytes, before any bytes are copied.
    int64_t n = in.Ranged(4, "a frame length", 1, CharacterLimits::FrameBytes);
    QByteArray png = in.Block(n, "a frame");
    // The buffer reads from the local copy png, which lives until the function returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The size is checked before anything is decoded.
    if (reader.size() != QSize(width, height))
        in.Fail("has a " + frame + " that is no PNG picture of " + std::to_string(width) + " x " +
                std::to_string(height));
    QImage image = reader.read();
    // The header can match while the pixel data is broken, so the decoded image is checked again.
    if (image.isNull() || image.size() != QSize(width, height))
        in.Fail("has a " + frame + " that cannot be decoded");
    // All frames end up in the same premultiplied ARGB32 format, whatever PNG variant they were
    // stored as.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The writing side of Reader::Number: the least significant byte comes first, and bytes above
// `bytes` are dropped; e.g. 0x1234 with 2 gives 0x34 0x12.
void PutNumber(QByteArray& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void PutText(QByteArray& out, const std::string& s, const char* what)
{
    // Texts over TextBytes are refused here, because the 2-byte length written next would be
    // rejected by Reader::Text.
    if (s.size() > size_t(CharacterLimits::TextBytes))
        throw ECharacterFile(std::string("the character's ") + what + " is longer than " +
                             std::to_string(CharacterLimits::TextBytes) + " bytes");
    PutNumber(out, uint32_t(s.size()), 2);
    out.append(s.data(), qsizetype(s.size()));
}

} // namespace

const CharacterAnimation* CharacterData::Find(const std::string& name) const
{
    // A linear scan in file order; if two names differ only in case, the first one wins.
    for (const CharacterAnimation& a : Animations)
        if (strcasecmp(a.Name.c_str(), name.c_str()) == 0)
            return &a;
    return nullptr;
}

CharacterData ParseCharacter(const QByteArray& bytes, const std::string& name)
{
    Reader in(bytes, name);
    // The length check and the magic check both come before any field is read, so a short or
    // foreign file gets the "not a character file" message and no field-specific one.
    if (bytes.size() < HeaderBytes || !bytes.startsWith(QByteArray(Magic, sizeof Magic)))
        in.Fail("is not a character file (no character header)");
    // Moves the cursor past the magic, which startsWith has already checked.
    in.Pos = sizeof Magic;
    if (in.Number(2, "the version") != Version)
        in.Fail("has a version other than " + std::to_string(Version));
    CharacterData c;
    c.Width = int(in.Ranged(2, "a width", CharacterLimits::MinSide, CharacterLimits::MaxSide));
    c.Height = int(in.Ranged(2, "a height", CharacterLimits::MinSide, CharacterLimits::MaxSide));
    c.Language = int(in.Ranged(2, "a language", 0, 0x3FF));
    // The stored total must equal the real byte count exactly, so a truncated or extended file is
    // caught before its frames are read.
    if (in.Number(4, "the file size") != uint32_t(bytes.size()))
        in.Fail("is not as long as its header says (truncated or extended)");
    c.Name = in.Text("a name length", 1);
    c.Voice = in.Text("a voice length", 0);

    int frames = int(in.Ranged(2, "a frame count", 1, CharacterLimits::Frames));
    for (int i = 0; i < frames; ++i)
        c.Frames.push_back(DecodeFrame(in, i, c.Width, c.Height));

    int animations = int(in.Ranged(2, "an animation count", 1, CharacterLimits::Animations));
    for (int i = 0; i < animations; ++i) {
        CharacterAnimation a;
        a.Name = in.Text("an animation name length", 1);
        int steps = int(in.Ranged(2, "a step count", 1, CharacterLimits::Steps));
        for (int s = 0; s < steps; ++s) {
            AnimationStep step;
            // The frame count read earlier limits this range, so every step points at a frame that
            // has been decoded.
            step.Frame = int(in.Ranged(2, "a frame number", 0, frames - 1));
            step.DurationMs = int(
                in.Ranged(2, "a duration", CharacterLimits::MinDurationMs, CharacterLimits::MaxDurationMs));
            a.Steps.push_back(step);
        }
        c.Animations.push_back(std::move(a));
    }
    if (!in.AtEnd())
        in.Fail("has bytes after its last animation");
    return c;
}

CharacterData ReadCharacterFile(const std::string& path)
{
    // The stat and open use the POSIX form of the path, while the messages and the parse use the
    // path as given.
    const std::string file = ToPosixPath(path);
    struct stat st {};
    // Directories and missing paths are turned away before any open, as are other non-regular
    // files.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw ECharacterFile("the character file " + path + " does not exist or is no file");
    if (st.st_size > CharacterLimits::FileBytes)
        throw ECharacterFile("the character file " + path + " is larger than " +
                             std::to_string(CharacterLimits::FileBytes) + " bytes");
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly))
        throw ECharacterFile("the character file " + path + " cannot be read");
    // Read no more than the limit, even when the file grew since the look at its size.
    QByteArray bytes = f.read(CharacterLimits::FileBytes + 1);
    // One byte over the limit is enough to show that the file is too large, so nothing beyond
    // FileBytes + 1 is ever read.
    if (bytes.size() > CharacterLimits::FileBytes)
        throw ECharacterFile("the character file " + path + " is larger than " +
                             std::to_string(CharacterLimits::FileBytes) + " bytes");
    return ParseCharacter(bytes, path);
}

// Checks the same limits the parser enforces, so that its output can be read back, and throws
// before returning any partial bytes.
QByteArray WriteCharacter(const CharacterData& c)
{
    using namespace CharacterLimits;
    if (c.Width < MinSide || c.Width > MaxSide || c.Height < MinSide || c.Height > MaxSide)
        throw ECharacterFile("the character's size is outside the limits");
    if (c.Frames.empty() || c.Frames.size() > size_t(Frames) || c.Animations.empty() ||
        c.Animations.size() > size_t(Animations))
        throw ECharacterFile("the character's frame or animation count is outside the limits");
    QByteArray out(Magic, sizeof Magic);
    PutNumber(out, Version, 2);
    PutNumber(out, uint32_t(c.Width), 2);
    PutNumber(out, uint32_t(c.Height), 2);
    PutNumber(out, uint32_t(c.Language), 2);
    PutNumber(out, 0, 4); // the file size, filled in at the end
    PutText(out, c.Name, "name");
    PutText(out, c.Voice, "voice");
    PutNumber(out, uint32_t(c.Frames.size()), 2);
    for (const QImage& frame : c.Frames) {
        if (frame.size() != QSize(c.Width, c.Height))
            throw ECharacterFile("a frame of the character is not of the character's size");
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Frames whose PNG exceeds FrameBytes are refused, because DecodeFrame would reject their
        // length.
        if (!frame.save(&buffer, "PNG") || png.size() > FrameBytes)
            throw ECharacterFile("a frame of the character cannot be stored as PNG");
        PutNumber(out, uint32_t(png.size()), 4);
        out.append(png);
    }
    PutNumber(out, uint32_t(c.Animations.size()), 2);
    for (const CharacterAnimation& a : c.Animations) {
        PutText(out, a.Name, "animation name");
        if (a.Steps.empty() || a.Steps.size() > size_t(Steps))
            throw ECharacterFile("the animation " + a.Name + " has a step count outside the limits");
        PutNumber(out, uint32_t(a.Steps.size()), 2);
        for (const AnimationStep& s : a.Steps) {
            // Frame indices and durations are held to the ranges that ParseCharacter accepts.
            if (s.Frame < 0 || size_t(s.Frame) >= c.Frames.size() || s.DurationMs < MinDurationMs ||
                s.DurationMs > MaxDurationMs)
                throw ECharacterFile("the animation " + a.Name + " has a step outside the limits");
            PutNumber(out, uint32_t(s.Frame), 2);
            PutNumber(out, uint32_t(s.DurationMs), 2);
        }
    }
    if (out.size() > FileBytes)
        throw ECharacterFile("the character is larger than the file limit");
    QByteArray size;
    PutNumber(size, uint32_t(out.size()), 4);
    // The size field is the header's last four bytes, at offset HeaderBytes - 4 = 16 (8 + 2 + 2 +
    // 2 + 2); the full length can only be known here.
    out.replace(HeaderBytes - 4, 4, size);
    return out;
}
