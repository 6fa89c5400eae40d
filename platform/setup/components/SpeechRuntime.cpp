// The speech run time: the speech control's module, installed as windows/speech/xvoice.dll. It is a
// link to the built module, so that every machine set up from one build loads one and the same
// module (espeak-ng exists once per process).
#include "base/Files.h"
#include "base/SysUtils.h"
#include "setup/Component.h"
#include "setup/SetupFiles.h"

#include <filesystem>

static void InstallSpeechRuntime(const SetupContext& context)
{
    namespace fs = std::filesystem;
    fs::path module = fs::path(context.programFolder) / "xvoice.so";
    if (!FileExists(module.string()))
        throw Exception("missing file " + module.string() + " (is it built?)");
    EnsureFolder(context.windowsFolder + "/speech");
    fs::path target = context.windowsFolder + "/speech/xvoice.dll";
    fs::path temp = TemporaryNameFor(target.string());
    std::error_code ec, ignored;
    fs::create_symlink(fs::absolute(module).lexically_normal(), temp, ec);
    if (!ec)
        fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ignored);
        throw Exception("cannot install " + module.string() + " as " + target.string() + ": " + ec.message());
    }
}

static const SetupComponentRegistration registration{
    {"sapi", "the speech run time windows\\speech\\xvoice.dll", 100, InstallSpeechRuntime}};
