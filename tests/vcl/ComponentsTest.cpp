// The visual components as a form file builds them: label, picture, button, animation, layer.
#include "ComponentsForm.h"
#include "support/OnceShown.h"
#include "support/TestApplication.h"
#include "support/Watchdog.h"

#include "vcl/Resources.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

// 4 x 4 red with white at the bottom left (the transparent colour) and at the top right.
QPixmap TestPicture()
{
    // RGB32 has no alpha channel, so the form can show through only where the component itself
    // treats white as transparent.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.setPixel(0, 3, qRgb(255, 255, 255));
    img.setPixel(3, 0, qRgb(255, 255, 255));
    return QPixmap::fromImage(img);
}

// True when some pixel is within 49 of c in each channel; e.g. (30, 20, 230) counts as blue (0, 0,
// 255), while a half blend (128, 128, 255) does not.
bool HasPixelNear(const QImage& img, QColor c)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 50 && std::abs(p.green() - c.green()) < 50 &&
                std::abs(p.blue() - c.blue()) < 50)
                return true;
        }
    return false;
}

class ComponentsTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        // Registered before the form is created; the transparency test expects these pixels on
        // Image1 without setting a picture.
        RegisterPictureResource("TESTPIC", TestPicture);
        form_ = std::make_unique<TComponentsForm>(nullptr);
    }
    void TearDown() override
    {
        // The form is destroyed before the base class's TearDown runs.
        form_.reset();
        ApplicationTest::TearDown();
    }
    std::unique_ptr<TComponentsForm> form_;
};

} // namespace

TEST_F(ComponentsTest, AnchorClickReportsTheHref)
{
    form_->Show();
    // The click at 10,8 must hit the form file's link, recorded as "linktome"; ClickAnchor then
    // reports a second href, and Anchors keeps both in order.
    QTest::mouseClick(form_->ui.HTMLabel1, Qt::LeftButton, {}, QPoint(10, 8));
    form_->ui.HTMLabel1->ClickAnchor("SAPIINSTALL");
    EXPECT_EQ(form_->Anchors, (std::vector<std::string>{"linktome", "SAPIINSTALL"}));
}

TEST_F(ComponentsTest, HtmlTextClearAndAddRenderTheNewLines)
{
    THTMLabel* label = form_->ui.HTMLabel1;
    // Clearing must also clear the shown text, so the form file's link disappears.
    label->HTMLText->Clear();
    EXPECT_FALSE(label->text().contains("linktome"));
    label->HTMLText->Add("<B>Warten Sie bitte,</B>");
    label->HTMLText->Add("<IMG src=\"speak\"></IMG>bis die Seite geladen ist.");
    EXPECT_TRUE(label->text().contains("<B>Warten Sie bitte,</B>"));
    EXPECT_TRUE(label->text().contains("bis die Seite geladen ist."));
    EXPECT_FALSE(label->text().contains("IMG", Qt::CaseInsensitive)); // draws nothing
    // Each line is followed by CR LF, the last one included.
    EXPECT_EQ(label->HTMLTextString().toStdString(),
              "<B>Warten Sie bitte,</B>\r\n<IMG src=\"speak\"></IMG>bis die Seite geladen ist.\r\n");
}

TEST_F(ComponentsTest, LinksAreDrawnInTheUrlColour)
{
    struct Case {
        const char* name;
        QColor drawn;
        QColor absent;
    };
    // Each colour is checked against the other, so a label ignoring SetURLColor fails one of the
    // two cases whichever colour it uses.
    const Case cases[] = {
        {"clBlue", QColor(0, 0, 255), QColor(255, 0, 0)},
        {"clRed", QColor(255, 0, 0), QColor(0, 0, 255)},
    };
    THTMLabel* label = form_->ui.HTMLabel1;
    // A long bold run gives many fully coloured pixels, not only blended edges.
    label->HTMLText->SetText("<B><FONT face=\"Tahoma\"><A href=\"x\">HHHHHHHH</A></FONT></B>");
    for (const Case& c : cases) {
        label->SetURLColor(QString(c.name));
        QImage img = label->grab().toImage();
        EXPECT_TRUE(HasPixelNear(img, c.drawn)) << c.name;
        EXPECT_FALSE(HasPixelNear(img, c.absent)) << c.name;
    }
}

TEST_F(ComponentsTest, TransparentPictureLetsTheFormShowThrough)
{
    QPalette pal = form_->palette();
    pal.setColor(QPalette::Window, Qt::green);
    // Green is in neither colour of the test picture, so green inside its box can only be the form
    // showing through.
    form_->setPalette(pal);
    form_->setAutoFillBackground(true);
    QImage img = form_->grab().toImage();
    // (0,3) and (3,0) are the two white pixels, (1,1) is red, and (5,5) lies outside the 4 x 4
    // picture.
    const QPoint at = form_->ui.Image1->pos(); // unscaled at the box's top left
    EXPECT_EQ(img.pixelColor(at + QPoint(0, 3)), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(at + QPoint(3, 0)), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(at + QPoint(1, 1)), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(at + QPoint(5, 5)), QColor(Qt::green));
}

TEST_F(ComponentsTest, MissingPictureRaisesNamingIt)
{
    try {
        form_->ui.Image1->SetPicture("NOSUCHPIC");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("NOSUCHPIC"), std::string::npos);
    }
}

TEST_F(ComponentsTest, ButtonWithModalResultEndsTheModalForm)
{
    // Ends ShowModal and fails the test if the click never ends it.
    Watchdog watchdog;
    // Clicks Button1 once the form shows, which happens inside ShowModal; that button is expected
    // to end the modal loop with mrOk.
    OnceShown shown([&]() -> QWidget* { return form_->isVisible() ? form_.get() : nullptr; },
                    [&](QWidget*) { QTest::mouseClick(form_->ui.Button1, Qt::LeftButton); });
    EXPECT_EQ(form_->ShowModal(), mrOk);
    EXPECT_EQ(form_->Clicks, 1);
    EXPECT_EQ(form_->ui.Button1->Caption().toStdString(), "Ok");
}

TEST_F(ComponentsTest, LayeredFormSetsTheFormsOpacity)
{
    // 195 of 255 is the starting alpha, about 0.765 opacity; 0.005 allows for rounding.
    EXPECT_NEAR(form_->windowOpacity(), 195 / 255.0, 0.005);
    form_->ui.LayeredForm1->SetAlpha(200);
    EXPECT_NEAR(form_->windowOpacity(), 200 / 255.0, 0.005);
    // The component itself stays hidden; it only sets the form's opacity.
    EXPECT_FALSE(form_->ui.LayeredForm1->isVisibleTo(form_.get()));
}

TEST_F(ComponentsTest, AnimationRunsOverAndOverUpToTheStopFrame)
{
    TAnimate* animate = form_->ui.Animate1;
    ASSERT_TRUE(animate->Active());
    // previous starts at the frame before any pump, so a wrap in the first step is seen too.
    int highest = 0, previous = animate->CurrentFrame();
    bool wrapped = false;
    // Gives up after a while: the checks below fail then.
    WaitUntil(
        [&] {
            int frame = animate->CurrentFrame();
            EXPECT_GE(frame, 1);
            EXPECT_LE(frame, 5);
            highest = std::max(highest, frame);
            // A lower frame than the last means the animation went back from its stop frame to its
            // start.
            if (frame < previous)
                wrapped = true;
            previous = frame;
            // Both are needed: reaching 5 shows the stop frame is played, and a lower frame shows
            // it starts over.
            return wrapped && highest == 5;
        },
        10000, PumpEvents, 5);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(highest, 5);
}

TEST_F(ComponentsTest, ParagraphStartsALineWithoutSpaceAroundIt)
{
    THTMLabel* label = form_->ui.HTMLabel1;
    auto heightOf = [label](const char* html) {
        label->HTMLText->Clear();
        label->HTMLText->Add(html);
        // Heights at a fixed width compare line counts: a paragraph adding space above or below
        // would make the label taller than a plain break does.
        return label->heightForWidth(label->width());
    };
    // The reference: two lines split by a plain line break.
    const int lines = heightOf("<B>eins</B><br>zwei");
    EXPECT_EQ(heightOf("<B><P align=\"center\">eins</P></B>zwei"), lines);
    EXPECT_EQ(heightOf("<P>eins</P><P align=\"center\">zwei</P>"), lines);
}
