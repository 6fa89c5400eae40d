// Prints how long the reading program takes from the start timer's firing until its first chunk
// is handed to the speech control (engine checks, control creation, stored voice values, text
// preparation), then runs speech_bench for the engine's part from Speak() to the first sample
// and for espeak-ng alone, and adds the two parts up.
#include "BenchMachine.h"
#include "Figures.h"
#include "Reader1.h"
#include "ReaderResources.h"
#include "SpeechText.h"
#include "TextChunks.h"
#include "base/CommandLine.h"
#include "vcl/ExtCtrls.h"
#include "vcl/VclApplication.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const char* Text = "Guten Tag, dies ist der erste Satz, den Tonwick vorliest. Danach folgt noch mehr Text.";
constexpr int Rounds = 20;

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// What ReadText does before the first Speak: make the engine ready, clean and convert the text.
double PrepareFirstChunk(TReaderForm& form)
{
    const Clock::time_point start = Clock::now();
    form.SpeechControlLoaded = form.LoadDirectSS();
    AnsiString buffer = Text;
    ReplaceAll(buffer, "|", " ", true);
    BstrHolder speech = ChunkToBstr(buffer);
    const Clock::time_point end = Clock::now();
    return Ms(start, end);
}

// The median figure of a speech_bench line that starts with the given words.
double MedianOf(const QString& output, const QString& line)
{
    QRegularExpression re(QRegularExpression::escape(line) + R"(.*median\s+([0-9.]+) ms)");
    QRegularExpressionMatch m = re.match(output);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchMachine machine;
    if (!machine.Install({"agent"}))
        return 1;
    machine.Enter();

    static char program[] = "reader", d[] = "-d";
    std::vector<char> text(Text, Text + std::strlen(Text) + 1);
    char* args[] = {program, d, text.data(), nullptr};
    SetProcessArguments(3, args);

    int qtArgc = 1;
    TVclApplication app(qtArgc, args);
    RegisterReaderResources();
    Application = new TApplication(nullptr);
    Application->CreateForm(ReaderForm);
    ReaderForm->Start->SetEnabled(false);

    const double first = PrepareFirstChunk(*ReaderForm);
    std::vector<double> later;
    for (int i = 0; i < Rounds; ++i)
        later.push_back(PrepareFirstChunk(*ReaderForm));
    delete Application;

    QProcess speech;
    speech.start(BenchBin() + "/speech_bench");
    speech.waitForFinished(120000);
    const QString figures = QString::fromUtf8(speech.readAllStandardOutput());
    const double engine = MedianOf(figures, "Speak() to the first sample");
    const double bare = MedianOf(figures, "espeak-ng alone");

    std::printf("Reading program, start timer to the first chunk handed to the control:\n");
    std::printf("  first reading of a run (loads the control)   %8.2f ms\n", first);
    std::printf("  later readings, median of %d                  %8.2f ms\n", Rounds, Median(later));
    std::printf("\n%s\n", figures.toUtf8().constData());
    if (engine >= 0 && bare >= 0) {
        std::printf("Start timer to the first sample, first reading: %.2f ms (espeak-ng alone %.2f ms)\n",
                    first + engine, bare);
        std::printf("More than espeak-ng alone: %.2f ms (goal: at most 50 ms)\n", first + engine - bare);
    }
    return 0;
}
