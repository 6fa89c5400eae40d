/*
 * Repeats "abendrot " up to count characters and appends "x": Filler(10) is "abendrot ax".
 */
#include "support/Filler.h"

std::string Filler(std::size_t count)
{
    std::string text;
    while (text.size() < count)
        text += "abendrot ";
    text.resize(count);
    return text + "x";
}
