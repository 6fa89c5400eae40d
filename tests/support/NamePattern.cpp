#include "support/NamePattern.h"

#include <cstring>

std::string NamePattern(const std::string& text, NameMatch match)
{
    std::string pattern = "^";
    for (char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c))
            pattern.push_back('\\');
        pattern.push_back(c);
    }
    return match == NameMatch::Whole ? pattern + "$" : pattern;
}
