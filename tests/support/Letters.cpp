/*
 * Repeats "abendrot " cut to count characters, a trailing blank turned into "x": Letters(9) is
 * "abendrotx".
 */
#include "support/Letters.h"

std::string Letters(std::size_t count)
{
    std::string text;
    while (text.size() < count)
        text += "abendrot ";
    text.resize(count);
    if (!text.empty() && text.back() == ' ')
        text.back() = 'x';
    return text;
}
