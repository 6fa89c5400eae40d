#pragma once
// Texts of the reading engine and the chunks a speech engine must receive for them, in order.
#include "support/Letters.h"

#include <string>
#include <vector>

struct ChunkCase {
    const char* name;
    std::string text;
    std::vector<std::string> chunks;
};

// Lines of nine letters without a sentence end ("mondhaus" and a letter), each with `brk` after it.
inline std::string ShortLines(int count, const std::string& brk = "\n")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "mondhaus" + std::string(1, char('a' + i % 26)) + brk;
    return text;
}

// What the same lines become inside a chunk: each followed by one blank.
inline std::string Spoken(int first, int count)
{
    std::string text;
    for (int i = first; i < first + count; ++i)
        text += "mondhaus" + std::string(1, char('a' + i % 26)) + " ";
    return text;
}

inline std::vector<ChunkCase> ChunkCases()
{
    const std::string filler = Letters(600);
    return {
        {"Exactly600IsOneChunk", Letters(600), {Letters(600)}},
        {"Exactly600WithBreaksIsOneChunk", ShortLines(60), {ShortLines(60)}},
        {"Text601WithoutBreaksIsOneLine", Letters(601), {Letters(601) + " "}},
        {"ShortLinesCutAfter500", ShortLines(70), {Spoken(0, 51), Spoken(51, 19)}},
        {"SentenceEndFromPosition4EndsChunk",
         "Abc.\nDef. gh\n" + filler,
         {"Abc. ", "Def. gh ", filler + " "}},
        {"SentenceEndAtPosition3DoesNotCount",
         "Ab. cd\nEf. gh\nHallo! Welt\nWas? Nun\nSatz.\n" + filler,
         {"Ab. cd Ef. gh Hallo! Welt ", "Was? Nun ", "Satz. ", filler + " "}},
        {"HundredPlus1000IsOneChunk",
         Letters(99) + "\n" + Letters(1000),
         {Letters(99) + " " + Letters(1000) + " "}},
        {"AllThreeBreaks", "a\r\nb\rc\nd\n" + filler, {"a b c d " + filler + " "}},
        {"LineFeedCarriageReturnMakesEmptyLine", "a\n\rb\n" + filler, {"a  b " + filler + " "}},
        {"ZeroCharacterEndsText",
         filler + "\nEnde" + std::string(1, '\0') + "weg\nnoch mehr",
         {filler + " ", "Ende "}},
        {"TrailingBreakAddsNoLine", filler + "\r\nEnde\r\n", {filler + " ", "Ende "}},
        {"TrailingBarBecomesBlank", "Hallo|Welt|", {"Hallo Welt "}},
    };
}
