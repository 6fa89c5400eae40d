// Program entry of the class library's programs: the program supplies WinMain.
#include "base/CommandLine.h"
#include "vcl/Forms.h"
#include "vcl/VclApplication.h"

#include "base/Trace.h"
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, char* lpCmdLine, int nCmdShow);

namespace {
char moduleTag;

// The command line after the program name, as Windows hands it to WinMain.
std::string CommandTail(int argc, char** argv)
{
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!tail.empty())
            tail += ' ';
        tail += arg.find_first_of(" \t") == std::string::npos ? arg : '"' + arg + '"';
    }
    return tail;
}
} // namespace

int main(int argc, char** argv)
{
    SetProcessArguments(argc, argv);
    int result = 0;
    {
        TVclApplication app(argc, argv);
        Application = new TApplication(nullptr);
        std::string tail = CommandTail(argc, argv);
        try {
            result = WinMain(reinterpret_cast<HINSTANCE>(&moduleTag), nullptr, tail.data(), 1);
        } catch (const std::exception& e) {
            TW_WARN(vcl, "%s", e.what());
            result = 1;
        }
        delete Application; // destroys the forms it owns
        Application = nullptr;
    }
#if defined(__SANITIZE_ADDRESS__)
    // The leak check of the sanitizer build runs here, once the program's own objects are gone
    // and while the libraries' threads and singletons still stand: their teardown at exit races
    // with the check, which then reports their bookkeeping as lost.
    __lsan_do_leak_check();
#endif
    return result;
}
