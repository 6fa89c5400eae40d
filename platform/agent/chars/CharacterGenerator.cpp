// Draws the shipped characters with QPainter and writes them as character files:
//   tonwick-chargen <folder>   writes <folder>/alma.acs (German) and <folder>/toby.acs (English)
#include "agent/core/CharacterFile.h"
#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Frames are Side x Side pixels; every coordinate in Draw assumes 128.
constexpr int Side = 128;

struct Look {
    QColor Body, Belly, Accent;
    bool Hat; // Alma wears a scarf, Toby a cap
};

// One pose of the character: how open the mouth is (0..1), whether the eyes are shut, how far the
// book is raised (0: none, 1: read), and how much of the body shows (for Show and Hide).
struct Pose {
    double Mouth = 0;
    bool Blink = false;
    double Book = 0;
    double Scale = 1;
    double Wave = 0; // the arm raised, 0..1
};

QImage Draw(const Look& look, const Pose& pose)
{
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling happens around the point (64, 124) near the feet, so the Show and Hide frames grow
    // from the ground. At Scale 0.5 the body's corner (24, 20) lands at (44, 72).
    p.translate(Side / 2.0, Side - 4);
    p.scale(pose.Scale, pose.Scale);
    p.translate(-Side / 2.0, -(Side - 4));
    const QPen outline(QColor(40, 40, 40), 2);

    // Feet, body and belly.
    p.setPen(outline);
    p.setBrush(look.Accent);
    p.drawEllipse(QRectF(38, 112, 22, 12));
    p.drawEllipse(QRectF(68, 112, 22, 12));
    p.setBrush(look.Body);
    p.drawEllipse(QRectF(24, 20, 80, 98));
    // The belly is filled without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(look.Belly);
    p.drawEllipse(QRectF(40, 62, 48, 48));

    // Eyes.
    p.setPen(outline);
    for (double x : {46.0, 70.0}) {
        if (pose.Blink) {
            p.drawLine(QPointF(x, 46), QPointF(x + 12, 46));
        } else {
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(x, 38, 12, 15));
            p.setBrush(QColor(30, 30, 30));
            // The pupils drop 3 px per unit of Book, so the eyes look down at a raised book.
            p.drawEllipse(QRectF(x + 4, 44 + pose.Book * 3, 5, 6));
        }
    }
    // Beak-like mouth: a closed line or an open oval.
    p.setBrush(QColor(150, 30, 40));
    // Below 0.05 the mouth is a closed arc; otherwise an oval 3 + 9 * Mouth high: 7.5 at 0.5 and
    // 12 at 1. Arc angles are in sixteenths of a degree: it starts at 200° and spans 140°.
    if (pose.Mouth > 0.05)
        p.drawEllipse(QRectF(56, 58, 16, 3 + 9 * pose.Mouth));
    else
        p.drawArc(QRectF(56, 54, 16, 8), 200 * 16, 140 * 16);

    // Head wear.
    p.setBrush(look.Accent);
    if (look.Hat) {
        QPainterPath scarf;
        scarf.addRoundedRect(QRectF(30, 74, 68, 10), 5, 5);
        p.drawPath(scarf);
        p.drawRect(QRectF(78, 80, 9, 20));
    } else {
        // The chord from 0 to 180° is the top half of the ellipse, the cap's crown; the rectangle
        // after it is the peak.
        p.drawChord(QRectF(36, 10, 56, 36), 0, 180 * 16);
        p.drawRect(QRectF(60, 24, 34, 5));
    }

    // The raised arm, waving.
    if (pose.Wave > 0) {
        p.setBrush(look.Body);
        // save and restore keep the rotation to the arm. The angle is -40 - 60 * Wave: -70° at 0.5
        // and -100° at 1.
        p.save();
        p.translate(100, 70);
        p.rotate(-40 - 60 * pose.Wave);
        p.drawRoundedRect(QRectF(0, -6, 26, 12), 6, 6);
        p.restore();
    }
    // The book.
    if (pose.Book > 0) {
        // The book's top edge is at 97 when half raised and at 82 when raised; two pages, each
        // with four lines.
        double y = 112 - 30 * pose.Book;
        p.setBrush(QColor(250, 250, 240));
        p.drawRect(QRectF(34, y, 29, 24));
        p.drawRect(QRectF(63, y, 29, 24));
        p.setPen(QPen(QColor(120, 120, 120), 1));
        for (int line = 0; line < 4; ++line) {
            p.drawLine(QPointF(38, y + 5 + 5 * line), QPointF(59, y + 5 + 5 * line));
            p.drawLine(QPointF(67, y + 5 + 5 * line), QPointF(88, y + 5 + 5 * line));
        }
    }
    return image;
}

CharacterData Make(const std::string& name, int language, const std::string& voice, const Look& look)
{
    CharacterData c;
    c.Name = name;
    c.Width = c.Height = Side;
    c.Language = language;
    c.Voice = voice;
    // Appends a frame and returns its index. Animations refer to frames by these indices, so the
    // order of the calls fixes them: rest 0, blink 1, up to the grow frames 8 to 10.
    auto frame = [&](Pose pose) {
        c.Frames.push_back(Draw(look, pose));
        return int(c.Frames.size()) - 1;
    };
    const int rest = frame({});
    // The braces fill Pose in field order Mouth, Blink, Book, Scale, Wave; {0, false, 0, 1, 0.5}
    // is the half wave at full size.
    const int blink = frame({0, true});
    const int mouthHalf = frame({0.5});
    const int mouthOpen = frame({1});
    const int bookHalf = frame({0, false, 0.5});
    const int bookUp = frame({0, false, 1});
    const int wave1 = frame({0, false, 0, 1, 0.5});
    const int wave2 = frame({0, false, 0, 1, 1});
    std::vector<int> grow;
    for (double s : {0.25, 0.5, 0.75})
        grow.push_back(frame({0, false, 0, s}));

    auto add = [&](const char* animation, std::vector<AnimationStep> steps) {
        c.Animations.push_back({animation, std::move(steps)});
    };
    add("Show", {{grow[0], 40}, {grow[1], 40}, {grow[2], 40}, {rest, 40}});
    // Hide plays the grow frames in reverse and ends on the smallest.
    add("Hide", {{grow[2], 40}, {grow[1], 40}, {grow[0], 40}});
    add("Read", {{bookHalf, 120}, {bookUp, 400}});
    add("ReadContinued", {{bookUp, 150}, {bookHalf, 100}, {bookUp, 150}});
    add("ReadReturn", {{bookHalf, 120}, {rest, 120}});
    add("Speak", {{mouthHalf, 90}, {mouthOpen, 120}, {mouthHalf, 90}, {rest, 80}});
    add("Idle", {{blink, 150}, {rest, 600}, {wave1, 200}, {wave2, 250}, {wave1, 200}, {rest, 300}});
    add("RestPose", {{rest, 100}});
    return c;
}

void Write(const QString& path, const CharacterData& c)
{
    const QByteArray data = WriteCharacter(c);
    // The serialised character is written atomically with mode 0644.
    WriteFileAtomically(path.toStdString(), std::string_view(data.constData(), size_t(data.size())), 0644);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tonwick-chargen <folder>\n");
        // Exit code 2 for wrong usage; 1 for a folder that cannot be made or a failed write.
        return 2;
    }
    QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "tonwick-chargen: cannot create %s\n", argv[1]);
        return 1;
    }
    // The language ids 0x07 and 0x09 equal AgentLanguageGerman and AgentLanguageEnglish. If
    // writing alma.acs raises, toby.acs is not written.
    try {
        Write(folder + "/alma.acs",
              Make("Alma", 0x07, "de",
                   {QColor(200, 150, 90), QColor(240, 215, 170), QColor(190, 40, 60), true}));
        Write(folder + "/toby.acs",
              Make("Toby", 0x09, "en",
                   {QColor(90, 140, 200), QColor(200, 225, 245), QColor(240, 170, 40), false}));
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "tonwick-chargen: %s\n", e.what());
        return 1;
    }
}
