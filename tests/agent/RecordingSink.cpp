/*
 * Turns each notification into a line of text of the form name(args), in arrival order, and
 * answers two questions about that list: which lines are of given kinds, and whether one exact
 * line is there.
 */
#include "RecordingSink.h"

#include <algorithm>

HRESULT RecordingSink::Note(const char* name, std::vector<long> args)
{
    std::string text = std::string(name) + "(";
    for (size_t i = 0; i < args.size(); ++i)
        text += (i ? "," : "") + std::to_string(args[i]);
    Events.push_back(text + ")");
    return S_OK;
}

std::vector<std::string> RecordingSink::Only(const std::vector<std::string>& prefixes) const
{
    std::vector<std::string> out;
    for (const std::string& e : Events)
        for (const std::string& p : prefixes)
            if (e.rfind(p + "(", 0) == 0) {
                out.push_back(e);
                break;
            }
    return out;
}

bool RecordingSink::Has(const std::string& event) const
{
    return std::find(Events.begin(), Events.end(), event) != Events.end();
}
