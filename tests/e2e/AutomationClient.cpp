// A client of "Reader.ReadSomeText" for the end-to-end tests and the benchmark: creates one object
// with CoCreateInstance(CLSCTX_LOCAL_SERVER) and runs the steps of its command line on it, in
// order. Each step prints one line "<step> 0x<result>", followed by " <source>|<description>"
// when an error object came with a failure:
//   text=TEXT  text2=TEXT  office=TEXT   put Text, Text2, ReadOfficeText ("\0" in TEXT: a null
//                                        character)
//   get  get2                            get Text, Text2 (the line ends in " empty" for an empty text)
//   stop                                 StopReading
//   hold=MS                              keeps the object for MS milliseconds
//   wait                                 keeps the object until standard input ends
// Exit code 0 after the steps, 2 when the object cannot be created (its result is printed).
#include "Reader_TLB.h"
#include "base/Environment.h"
#include "com/BStr.h"
#include "com/BstrHolder.h"
#include "com/ComApi.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

namespace {

std::u16string Unescape(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '0') {
            plain += '\0';
            ++i;
        } else {
            plain += text[i];
        }
    }
    return AnsiToWide(plain);
}

void Report(const std::string& step, HRESULT hr, const char* extra = "")
{
    std::string line = step + " " + [&] {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", unsigned(hr));
        return std::string(code);
    }() + extra;
    ComPtr<IErrorInfo> error;
    if (FAILED(hr) && GetErrorInfo(0, &error) == S_OK && error) {
        BstrHolder source, description;
        error->GetSource(&source);
        error->GetDescription(&description);
        line += " " + source.ToString() + "|" + description.ToString();
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CoInitialize(nullptr);
    ComPtr<IReadSomeText> object;
    HRESULT hr = CoCreateInstance(CLSID_ReadSomeText, nullptr, CLSCTX_LOCAL_SERVER, IID_IReadSomeText,
                                  reinterpret_cast<void**>(object.GetAddressOf()));
    Report("create", hr);
    if (FAILED(hr))
        return 2;
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        const size_t equals = step.find('=');
        const std::string name = step.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : step.substr(equals + 1);
        BstrHolder text{std::u16string_view(Unescape(value))};
        if (name == "text") {
            Report(name, object->put_Text(text.Get()));
        } else if (name == "text2") {
            Report(name, object->put_Text2(text.Get()));
        } else if (name == "office") {
            Report(name, object->put_ReadOfficeText(text.Get()));
        } else if (name == "get" || name == "get2") {
            BSTR got = reinterpret_cast<BSTR>(1);
            hr = name == "get" ? object->get_Text(&got) : object->get_Text2(&got);
            Report(name, hr, SUCCEEDED(hr) && SysStringLen(got) == 0 ? " empty" : "");
            if (SUCCEEDED(hr))
                SysFreeString(got);
        } else if (name == "stop") {
            Report(name, object->StopReading());
        } else if (name == "wait") {
            while (std::fgetc(stdin) != EOF) {
            }
            Report(name, S_OK);
        } else if (name == "hold") {
            Sleep(DWORD(std::stoul(value)));
            Report(name, S_OK);
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 1;
        }
    }
    object.Reset();
    CoUninitialize();
    return 0;
}
