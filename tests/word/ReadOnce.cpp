// A client process of the word processor for the tests: reads the document given as its argument
// through TWordApplication on the machine $TONWICK_ROOT and writes its text to stdout. Exit code
// 1 and the error on stderr when that fails.
#include "com/BStr.h"
#include "com/ComApi.h"
#include "com/OleError.h"
#include "com/VariantHolder.h"
#include "word/wrapper/Word_97.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    CoInitialize(nullptr);
    try {
        TWordApplication word(nullptr);
        word.AutoQuit = false;
        word.Connect();
        VariantHolder fileName = VariantHolder::OfText(argv[1]);
        VARIANT omitted[9];
        for (VARIANT& v : omitted)
            v = EmptyParam();
        ComPtr<_Document> opened;
        HRESULT hr = word.get_Documents()->Open(fileName.In(), &omitted[0], &omitted[1], &omitted[2],
                                                &omitted[3], &omitted[4], &omitted[5], &omitted[6],
                                                &omitted[7], &omitted[8], &opened);
        OleServerCheck(hr, "Documents.Open");
        ComPtr<Range> content;
        OleServerCheck(opened->get_Content(&content), "_Document.get_Content");
        BSTR text = nullptr;
        OleServerCheck(content->get_Text(&text), "Range.get_Text");
        const std::string result = BSTRToString(text);
        SysFreeString(text);
        VARIANT save = EmptyParam(), format = EmptyParam(), route = EmptyParam();
        opened->Close(&save, &format, &route);
        std::fwrite(result.data(), 1, result.size(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
