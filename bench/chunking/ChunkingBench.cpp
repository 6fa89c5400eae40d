// Prints how long replacing the bars and cutting a long text into chunks take for 10 MB and
// 100 MB of text made of short lines full of "|", and how the two times compare.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Reader/TextChunks.h"

namespace {

AnsiString MakeText(std::size_t size)
{
    static const char* const pieces[] = {
        "Zeile|eins|mit|Text\r\n",
        "Ein Satz. Noch einer! Und eine Frage? |\n",
        "|kurz|\r",
        "\n",
        "Kein Satzende hier|nur Striche||||\r\n",
        "Ab. Cd. Ef. |Gh\n",
    };
    AnsiString text;
    text.reserve(size + 64);
    for (std::size_t i = 0; text.size() < size; ++i)
        text += pieces[i % (sizeof pieces / sizeof *pieces)];
    text.resize(size);
    return text;
}

struct Prepared {
    double seconds;
    int bars;
    std::size_t chunks;
};

// The best of a few runs, so that a busy machine disturbs the figures less.
Prepared Prepare(std::size_t size)
{
    const AnsiString original = MakeText(size);
    Prepared best{1e9, 0, 0};
    for (int run = 0; run < 3; ++run) {
        AnsiString text = original;
        std::size_t chunks = 0;
        auto start = std::chrono::steady_clock::now();
        int bars = ReplaceAll(text, "|", " ", true);
        SpeakInChunks(text, [&chunks](AnsiString) { ++chunks; });
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best.seconds)
            best = {took.count(), bars, chunks};
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    const std::size_t small = megabytes / 10 * 1000 * 1000, large = megabytes * 1000 * 1000;
    Prepared a = Prepare(small), b = Prepare(large);
    std::printf("%zu MB: %.3f s (%d bars, %zu chunks)\n", small / 1000000, a.seconds, a.bars, a.chunks);
    std::printf("%zu MB: %.3f s (%d bars, %zu chunks)\n", large / 1000000, b.seconds, b.bars, b.chunks);
    std::printf("time ratio for 10x the text: %.2f (goal: at most 12; %zu MB goal: under 2 s)\n",
                b.seconds / a.seconds, large / 1000000);
    return 0;
}
