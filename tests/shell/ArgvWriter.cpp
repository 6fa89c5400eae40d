// A stand-in program for the shell tests: writes its working folder and its arguments, one a
// line, to the file that SHELL_TEST_ARGV_LOG names. The file appears whole (written aside, then
// renamed), so a test that sees it can read it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* log = std::getenv("SHELL_TEST_ARGV_LOG");
    if (!log)
        return 2;
    const std::string temporary = std::string(log) + ".part";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out)
        return 3;
    char cwd[4096];
    std::fprintf(out, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return std::rename(temporary.c_str(), log) == 0 ? 0 : 4;
}
