/*
 * Splits command lines and answers queries for the program's arguments. The arguments are stored
 * once per process under a mutex. SetProcessArguments fills them from main(); otherwise the first
 * query reads /proc/self/cmdline. Argument 0 is never stored, and ParamStr(0) reads the
 * executable's link instead.
 */
#include "base/CommandLine.h"

#include "base/Files.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <mutex>

std::vector<AnsiString> SplitCommandLine(std::string_view commandLine)
{
    std::vector<AnsiString> arguments;
    auto separates = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t i = 0;
    while (true) {
        while (i < commandLine.size() && separates(commandLine[i]))
            ++i;
        if (i >= commandLine.size())
            break;
        AnsiString argument;
        bool quoted = false;
        for (; i < commandLine.size(); ++i) {
            char c = commandLine[i];
            // A quote toggles quoting anywhere in an argument: a"b c"d gives "ab cd", "" gives an
            // empty argument, and an unclosed quote runs to the end.
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && separates(c))
                break;
            else
                argument.push_back(c);
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

namespace {
std::mutex argumentsMutex;
bool argumentsSet = false;
std::vector<AnsiString> arguments; // without argument 0
} // namespace

void SetProcessArguments(int argc, char** argv)
{
    std::lock_guard lock(argumentsMutex);
    // With argc 0 nothing is stored; otherwise argv[0] is skipped.
    arguments.assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    argumentsSet = true;
}

static const std::vector<AnsiString>& Arguments()
{
    std::lock_guard lock(argumentsMutex);
    if (!argumentsSet) {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<AnsiString> parts;
        size_t start = 0;
        // Each argument ends in a NUL; bytes after the last NUL are not taken.
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == '\0') {
                parts.push_back(all.substr(start, i - start));
                start = i + 1;
            }
        }
        if (!parts.empty())
            parts.erase(parts.begin());
        arguments = std::move(parts);
        argumentsSet = true;
    }
    return arguments;
}

int ParamCount() { return int(Arguments().size()); }

AnsiString ProgramPath()
{
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink does not add a terminator, so the returned length sizes the string; on failure the
    // result is "".
    return length > 0 ? AnsiString(buffer, size_t(length)) : AnsiString();
}

AnsiString ParamStr(int index)
{
    if (index == 0)
        return ProgramPath();
    const auto& args = Arguments();
    // Index i maps to args[i-1]; a negative index or one past the count gives "".
    if (index < 0 || size_t(index) > args.size())
        return AnsiString();
    return args[size_t(index) - 1];
}

AnsiString ProgramFolder() { return ExtractFilePath(ProgramPath()); }
