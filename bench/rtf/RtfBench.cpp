// Prints how fast a large rich-text document (formatting groups, 8-bit and Unicode characters,
// tables, fields, pictures, as a word processor writes them) becomes plain text, in MB/s.
#include "vcl/RtfText.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Writes a fixed header, then appends the pieces in turn until the text reaches size bytes, then
// closes the outer group. The result can exceed size by up to one piece plus the closing brace.
std::string MakeDocument(std::size_t size)
{
    static const char* const pieces[] = {
        "\\pard\\plain \\s0\\rtlch\\af5\\afs24\\alang1081 \\ltrch\\lang1031\\langfe2052\\hich\\af3"
        "\\loch\\nowidctlpar\\hyphpar0\\ltrpar\\cf0\\f3\\fs24\\lang1031\\kerning1\\dbch\\af5\\ql\\ltrpar"
        "{\\loch\nDie Stra\\u223\\'dfe f\\u252\\'fchrt \\u252\\'fcber den Flu\\u223\\'df, und der "
        "Preis betr\\u228\\'e4gt 5 \\u8364\\'80 pro St\\u252\\'fcck.}\n\\par ",
        "{\\b\\i Fetter Text} mit {\\ul unterstrichenem} Teil, Gr\\'f6\\'dfe\\tab Wert\\line "
        "\\ldblquote Zitat\\rdblquote\\emdash Ende.\\par\n",
        "\\trowd\\cellx4819\\cellx9638\\pard\\intbl{\\loch \\u196\\'c4pfel}\\cell{\\loch 3 "
        "\\u8364\\'80}\\cell\\row\\pard\n",
        "Siehe {\\field{\\*\\fldinst HYPERLINK \"https://example.org/seite\" }{\\fldrslt {\\ul die "
        "Webseite}}} f\\u252\\'fcr mehr{\\super\\chftn}{\\*\\footnote\\chftn Eine Anmerkung.}.\\par\n",
        "{\\*\\shppict{\\pict\\pngblip\\picw32\\pich32 89504e470d0a1a0a0000000d4948445200000020000000"
        "200806000000737a7af40000000473424954080808087c086488000000097048597300000ec400000ec401952b"
        "0e1b0000001974455874536f667477617265007777772e696e6b73636170652e6f72679bee3c1a}}\\par\n",
    };
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff3{\\fonttbl{\\f3\\froman\\fcharset0 DejaVu Serif;}}"
                      "{\\colortbl;\\red0\\green0\\blue0;}{\\info{\\title Bench}}\n";
    // The extra 1024 bytes cover the final piece's overshoot, so the appends do not reallocate.
    rtf.reserve(size + 1024);
    for (std::size_t i = 0; rtf.size() < size; ++i)
        rtf += pieces[i % (sizeof pieces / sizeof *pieces)];
    rtf += "}";
    return rtf;
}

} // namespace

int main(int argc, char** argv)
{
    // Megabytes are decimal: 100 gives 100,000,000 bytes. A non-numeric argument gives 0, which
    // leaves only the header and the closing brace.
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    const std::string rtf = MakeDocument(megabytes * 1000 * 1000);
    double best = 1e9;
    std::size_t textSize = 0;
    // Only the fastest of the three runs is reported.
    for (int run = 0; run < 3; ++run) { // the best run: a busy machine disturbs it least
        auto start = std::chrono::steady_clock::now();
        const std::string text = RtfToText(rtf);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        textSize = text.size();
    }
    // Input megabytes over the best time; for example, 100 MB converted in 1.6 s prints 62 MB/s.
    std::printf("%.1f MB of rich text -> %.1f MB of text in %.3f s: %.0f MB/s (goal: at least 50)\n",
                rtf.size() / 1e6, textSize / 1e6, best, rtf.size() / 1e6 / best);
    return 0;
}
