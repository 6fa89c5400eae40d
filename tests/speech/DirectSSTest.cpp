// The speech control through its client wrapper TDirectSS, on machines set up by tonwick-setup.
#include "Activevoiceprojectlib_tlb.h"
#include "SpeechMachineTest.h"

#include "com/ComApi.h"
#include "com/OleError.h"
#include "registry/TRegistry.h"
#include "support/OnceShown.h"
#include "support/Watchdog.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>

#include <unistd.h>

namespace {

// Converts the UTF-16 WideString to a UTF-8 std::string through QString.
std::string Narrow(const WideString& w) { return QString::fromStdU16String(w).toStdString(); }

// How long a test waits for the control's events (ms); only a broken test waits that long.
constexpr int SpeechPatience = 30000;

// After the base SetUp, each test gets a fresh control. If that SetUp failed fatally, no control
// is made and the test stops there.
class InstalledSpeech : public SpeechMachineTest {
protected:
    void SetUp() override
    {
        SpeechMachineTest::SetUp();
        if (HasFatalFailure())
            return;
        control_ = std::make_unique<TDirectSS>(nullptr);
    }

    std::unique_ptr<TDirectSS> control_;
};

using IntProperty = TDirectSSProperty<int> TDirectSS::*;
// A name for failure messages plus a pointer to an int property, so one loop can set and read
// several properties through *control_.*Property.
struct PropertyCase {
    const char* Name;
    IntProperty Property;
    int Value;
};

} // namespace

TEST_F(InstalledSpeech, OffersTheGermanAndEnglishModes)
{
    // The modes are numbered from 1. Each mode id must be 36 characters without braces, differ
    // between the modes and be the same in a second control.
    ASSERT_EQ(static_cast<int>(control_->ModeCount), 2);
    EXPECT_EQ(Narrow(control_->ModeName(1)), "Deutsch (espeak-ng)");
    EXPECT_EQ(Narrow(control_->ModeName(2)), "English (espeak-ng)");
    std::string id1 = Narrow(control_->ModeID(1)), id2 = Narrow(control_->ModeID(2));
    EXPECT_EQ(id1.size(), 36u);
    EXPECT_EQ(id1.find('{'), std::string::npos);
    EXPECT_NE(id1, id2);
    // A second control of the same machine reports the same identifiers.
    TDirectSS second(nullptr);
    EXPECT_EQ(Narrow(second.ModeID(1)), id1);
    // Both -1 and 3 lie outside the two modes, and the raised message must name ModeName.
    for (int bad : {-1, 3}) {
        try {
            control_->ModeName(bad);
            ADD_FAILURE() << "ModeName(" << bad << ") did not raise";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find("ModeName"), std::string::npos) << e.Message;
        }
    }
}

TEST_F(InstalledSpeech, RegistersTheInstalledModule)
{
    TRegistry reg;
    reg.RootKey = HKEY_CLASSES_ROOT;
    // The in-process server registered for this class id must be the module under Root.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\CLSID\\{EEE78591-FE22-11D0-8BEF-0060081841DE}\\InprocServer32"));
    EXPECT_EQ(reg.ReadString(""), Root + "/windows/speech/xvoice.dll");
}

TEST_F(InstalledSpeech, StartsWithTheDefaultValues)
{
    EXPECT_EQ(static_cast<int>(control_->Speed), 175);
    EXPECT_EQ(static_cast<int>(control_->Pitch), 50);
    EXPECT_EQ(static_cast<int>(control_->VolumeLeft), 100);
    EXPECT_EQ(static_cast<int>(control_->VolumeRight), 100);
    EXPECT_EQ(static_cast<int>(control_->CurrentMode), 1);
    // Initialized accepts 1 and reads it back as a SHORT.
    control_->Initialized = 1;
    EXPECT_EQ(static_cast<SHORT>(control_->Initialized), 1);
}

TEST_F(InstalledSpeech, KeepsTheValuesWithinTheirRanges)
{
    // Each value here is accepted. Together with the refusals below they mark inclusive limits:
    // Speed 80 to 450, Pitch and both volumes 0 to 100, CurrentMode up to 2.
    const PropertyCase cases[] = {
        {"Speed", &TDirectSS::Speed, 80},
        {"Speed", &TDirectSS::Speed, 450},
        {"Pitch", &TDirectSS::Pitch, 0},
        {"Pitch", &TDirectSS::Pitch, 100},
        {"VolumeLeft", &TDirectSS::VolumeLeft, 0},
        {"VolumeRight", &TDirectSS::VolumeRight, 100},
        {"CurrentMode", &TDirectSS::CurrentMode, 2},
    };
    for (const PropertyCase& c : cases) {
        (*control_.*c.Property) = c.Value;
        EXPECT_EQ(static_cast<int>(*control_.*c.Property), c.Value) << c.Name;
    }
    // 0 selects the default mode.
    control_->CurrentMode = 0;
    // Reading back gives 1, the default mode, and not the 0 that was written.
    EXPECT_EQ(static_cast<int>(control_->CurrentMode), 1);
}

TEST_F(InstalledSpeech, RefusesValuesOutOfRangeNamingTheProperty)
{
    // Each value lies one step past a limit, and ModeCount must not take 5. Each refusal raises
    // EOleSysError naming the property.
    const PropertyCase cases[] = {
        {"Speed", &TDirectSS::Speed, 79},
        {"Speed", &TDirectSS::Speed, 451},
        {"Pitch", &TDirectSS::Pitch, -1},
        {"Pitch", &TDirectSS::Pitch, 101},
        {"VolumeLeft", &TDirectSS::VolumeLeft, 101},
        {"VolumeRight", &TDirectSS::VolumeRight, -1},
        {"CurrentMode", &TDirectSS::CurrentMode, 3},
        {"CurrentMode", &TDirectSS::CurrentMode, -1},
        {"ModeCount", &TDirectSS::ModeCount, 5},
    };
    for (const PropertyCase& c : cases) {
        // Read first, so the check below can prove that a refused assignment left the value
        // unchanged.
        int before = *control_.*c.Property;
        try {
            (*control_.*c.Property) = c.Value;
            ADD_FAILURE() << c.Name << " = " << c.Value << " was accepted";
        } catch (const EOleSysError& e) {
            EXPECT_NE(e.Message.find(c.Name), std::string::npos) << e.Message;
        }
        EXPECT_EQ(static_cast<int>(*control_.*c.Property), before) << c.Name;
    }
}

TEST_F(InstalledSpeech, CapturesEveryTextAndEndsEachInOrderOnTheGuiThread)
{
    std::string longText;
    // The sentence is added until the text has at least 2048 bytes. The first text carries
    // umlauts, a euro sign and a capital sharp s to test characters beyond ASCII.
    while (longText.size() <= 2047)
        longText += "Ein langer Text, der nicht in einen Puffer fester Größe passen muss. ";
    const std::vector<std::string> texts{"Grüß Gott! Äpfel, Öfen und Übermut – 3 € für ẞ.", longText,
                                         "Done."};

    std::vector<int> ends;
    bool offThread = false;
    // Counts each end in order and notes whether any end ran off the GUI thread. The sender must
    // be the control itself.
    control_->OnAudioStop = [&](QObject* sender, int, int) {
        offThread = offThread || QThread::currentThread() != qApp->thread();
        EXPECT_EQ(sender, control_.get());
        ends.push_back(static_cast<int>(ends.size()));
    };
    for (const std::string& t : texts)
        control_->Speak(AnsiToWide(t));

    // The ends wait for event processing: with the GUI thread blocked until every text has been
    // written, none has arrived.
    const QString lastWav =
        QDir(QString::fromStdString(Capture))
            .filePath(QString("%1-%2.wav").arg(getpid()).arg(texts.size(), 4, 10, QChar('0')));
    WaitUntil([&] { return QFile::exists(lastWav) && QFileInfo(lastWav).size() > 44; }, SpeechPatience, {},
              10);
    EXPECT_TRUE(ends.empty());

    // Only pumping events delivers the ends, so this waits for all three.
    ASSERT_TRUE(PumpUntil([&] { return ends.size() == texts.size(); }, SpeechPatience));
    EXPECT_FALSE(offThread);

    EXPECT_EQ(Spoken(), texts);
    const QDir capture(QString::fromStdString(Capture));
    // Every capture must start with RIFF and hold more than 1000 bytes beyond its 44-byte header.
    for (const QString& name : capture.entryList({"*.wav"})) {
        QFile f(capture.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray head = f.read(44);
        EXPECT_TRUE(head.startsWith("RIFF")) << name.toStdString();
        EXPECT_GT(f.size(), 1044) << name.toStdString();
    }
}

TEST_F(InstalledSpeech, KeepsTheCaptureFolderItWasMadeWith)
{
    // control_ was made in SetUp, before the capture variable changes here, so it must keep
    // writing to the old folder.
    QDir later(QString::fromStdString(Dir + "/later"));
    ASSERT_TRUE(later.mkpath("."));
    setenv("TONWICK_SPEECH_CAPTURE", later.path().toUtf8().constData(), 1);

    int ends = 0;
    control_->OnAudioStop = [&](QObject*, int, int) { ++ends; };
    control_->Speak(AnsiToWide("Wie beim Start."));
    ASSERT_TRUE(PumpUntil([&] { return ends == 1; }, SpeechPatience));
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Wie beim Start."});
    EXPECT_TRUE(later.entryList(QDir::Files).isEmpty());

    // A control made after the change writes to the new folder.
    TDirectSS next(nullptr);
    next.OnAudioStop = [&](QObject*, int, int) { ++ends; };
    next.Speak(AnsiToWide("Neu."));
    ASSERT_TRUE(PumpUntil([&] { return ends == 2; }, SpeechPatience));
    EXPECT_EQ(later.entryList({"*.txt"}, QDir::Files).size(), 1);
    // The original capture folder still holds only the first text, so the new control wrote
    // nowhere else.
    EXPECT_EQ(Spoken().size(), 1u);
}

TEST_F(InstalledSpeech, DeletingTheControlInItsHandlerDropsItsQueuedTexts)
{
    int ends = 0;
    // Ownership is released because the handler deletes the control, and the fixture's pointer
    // must not delete it a second time.
    TDirectSS* control = control_.release();
    control->OnAudioStop = [&](QObject*, int, int) {
        ++ends;
        delete control;
    };
    for (int i = 0; i < 3; ++i)
        control->Speak(AnsiToWide(std::string(400, 'a')));
    ASSERT_TRUE(PumpUntil([&] { return ends > 0; }, SpeechPatience));

    // A later text of another control ends after everything queued before it.
    TDirectSS other(nullptr);
    bool otherEnded = false;
    other.OnAudioStop = [&](QObject*, int, int) { otherEnded = true; };
    other.Speak(AnsiToWide("weiter"));
    ASSERT_TRUE(PumpUntil([&] { return otherEnded; }, SpeechPatience));
    // One end only: deleting the control dropped its other two queued texts, while the later text
    // of another control still ended.
    EXPECT_EQ(ends, 1);
}

TEST_F(InstalledSpeech, VoiceDialogAppliesItsValues)
{
    Watchdog dog(SpeechPatience);
    // The second callback fills in and accepts the dialog that the first one finds. GeneralDlg
    // returns after that, and the values set must then be on the control.
    OnceShown answer([] { return FindShown<QDialog>("VoiceDialog"); },
                     [](QWidget* dlg) {
                         dlg->findChild<QSpinBox*>("Speed")->setValue(300);
                         dlg->findChild<QSpinBox*>("VolumeRight")->setValue(40);
                         static_cast<QDialog*>(dlg)->accept();
                     });
    control_->GeneralDlg(nullptr);
    EXPECT_EQ(static_cast<int>(control_->Speed), 300);
    EXPECT_EQ(static_cast<int>(control_->VolumeRight), 40);
}

// Machines with a part of the speech installation left out.
class PartialSpeech : public ::testing::TestWithParam<const char*>, public TestMachine {
protected:
    // The speech control is chosen once for the whole suite, before the tests set up their
    // machines.
    static void SetUpTestSuite() { UseSpeechControl(); }
};

TEST(SpeechWithoutVoices, ReportsNoMode)
{
    UseSpeechControl();
    TestMachine machine;
    // Without voices the control offers no mode, and asking for mode 1 raises an error.
    ASSERT_TRUE(machine.Install({"voices"}));
    TDirectSS control(nullptr);
    EXPECT_EQ(static_cast<int>(control.ModeCount), 0);
    EXPECT_THROW(control.ModeID(1), EOleSysError);
}

TEST_P(PartialSpeech, CreatingTheControlRaisesNamingIt)
{
    // Leaving out the part named by the parameter must make construction fail with a message
    // naming DirectSS and saying the class is not registered.
    ASSERT_TRUE(Install({GetParam()}));
    try {
        TDirectSS control(nullptr);
        ADD_FAILURE() << "the control was created without " << GetParam();
    } catch (const EOleSysError& e) {
        EXPECT_NE(e.Message.find("DirectSS"), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find("Klasse nicht registriert"), std::string::npos) << e.Message;
    }
}

INSTANTIATE_TEST_SUITE_P(LeftOut, PartialSpeech, ::testing::Values("directss", "sapi"));

TEST_F(InstalledSpeech, LexiconDialogStoresItsWords)
{
    Watchdog dog(SpeechPatience);
    OnceShown answer([] { return FindShown<QDialog>("LexiconDialog"); },
                     [](QWidget* dlg) {
                         auto* table = dlg->findChild<QTableWidget*>("Entries");
                         table->insertRow(0);
                         table->setItem(0, 0, new QTableWidgetItem("Tonwick"));
                         table->setItem(0, 1, new QTableWidgetItem("Tonn-wick"));
                         static_cast<QDialog*>(dlg)->accept();
                     });
    control_->LexiconDlg(nullptr);
    QFile f(QString::fromStdString(Root) + "/windows/speech/lexicon.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The lexicon is stored as the word and its pronunciation, separated by a tab, one entry per
    // line.
    EXPECT_EQ(f.readAll(), "Tonwick\tTonn-wick\n");
}
