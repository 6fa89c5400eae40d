// Prints how long ParsePDF takes to turn generated PDF documents into text files, and how long
// pdftotext takes for the same documents (its process start included, as a caller would see it).
#include "Figures.h"
#include "PdfWriter.h"

#include "base/Library.h"
#include "p2tdll/ParsePdf.h"
#include "support/Files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Passed to posix_spawnp so that pdftotext inherits this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// name is used for the file name and the table row, pages is the number of generated pages, and
// rounds is the number of timed runs that feed the median, fewer for larger documents.
struct Document {
    const char* name;
    int pages;
    int rounds;
};

// A manual's page: a heading and 45 lines of running text; every fifth page in two columns.
PdfPage ManualPage(int number)
{
    // Each line carries the page and line number, so no two lines of the document repeat.
    auto line = [number](int i) {
        return "Abschnitt " + std::to_string(number) + "." + std::to_string(i) +
               ": Drücken Sie die Taste, bis die Anzeige grün leuchtet.";
    };
    // Pages 5, 10, 15 and so on; of the 45 lines, i < 23 puts 23 in the left column and 22 in the
    // right.
    if (number % 5 == 0) {
        std::vector<std::string> left, right;
        for (int i = 0; i < 45; ++i)
            (i < 23 ? left : right).push_back("Spalte " + std::to_string(i) + ": Hinweise zur Wartung");
        return TwoColumnPage(left, right);
    }
    std::vector<std::string> lines{"Kapitel " + std::to_string(number) + " Bedienung und Pflege"};
    for (int i = 1; i <= 45; ++i)
        lines.push_back(line(i));
    return ColumnPage(lines);
}

// pdftotext's exit code; -1 when it cannot be started.
int RunPdftotext(const std::string& pdf, const std::string& txt)
{
    // Kept in a local string because argv needs a non-const char*.
    std::string program = "pdftotext";
    std::vector<char*> argv{program.data(), const_cast<char*>(pdf.c_str()), const_cast<char*>(txt.c_str()),
                            nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // pdftotext's stderr goes to /dev/null so that its warnings do not break up the printed table.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH; a nonzero result, for example when pdftotext is not installed,
    // is reported as -1.
    int rc = posix_spawnp(&pid, "pdftotext", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal also counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The median of rounds runs of step, in milliseconds; nothing when a run fails.
double MedianRun(int rounds, const std::function<bool()>& step)
{
    // The first failing run ends the measurement with -1, which the table prints as no figure.
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        Clock::time_point start = Clock::now();
        if (!step())
            return -1;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(ms);
}

} // namespace

int main()
{
    HMODULE module = LoadLibraryA(TONWICK_P2TDLL_MODULE);
    auto parse = module ? GetProcAddressAs<ParsePdfProc>(module, "ParsePDF") : nullptr;
    if (!parse) {
        std::fprintf(stderr, "pdf_bench: cannot load ParsePDF from %s\n", TONWICK_P2TDLL_MODULE);
        return 1;
    }
    char templ[] = "/tmp/tw-pdf-bench-XXXXXX";
    if (!mkdtemp(templ)) {
        std::perror("pdf_bench: mkdtemp");
        return 1;
    }
    const std::string dir = templ;
    const Document documents[] = {
        {"letter", 2, 30},
        {"report", 20, 15},
        {"handbook", 100, 7},
        {"manual", 500, 5},
    };
    std::printf("%-9s %6s %9s %13s %13s %8s %s\n", "document", "pages", "PDF KiB", "ParsePDF ms",
                "pdftotext ms", "ratio", "same text");
    for (const Document& d : documents) {
        std::vector<PdfPage> pages;
        for (int i = 1; i <= d.pages; ++i)
            pages.push_back(ManualPage(i));
        // ours and theirs are shared by all documents and overwritten on every run, so the
        // comparison uses the last run of each tool.
        const std::string pdf = dir + "/" + d.name + ".pdf", ours = dir + "/ours.txt",
                          theirs = dir + "/theirs.txt";
        std::ofstream(pdf, std::ios::binary) << WritePdf(pages);
        // A run counts only when ParsePDF reports ppConverted.
        double parseMs = MedianRun(d.rounds, [&] { return parse(pdf.c_str(), ours.c_str()) == ppConverted; });
        double toolMs = MedianRun(d.rounds, [&] { return RunPdftotext(pdf, theirs) == 0; });
        // "-" when pdftotext could not run; otherwise the two text files are compared byte for
        // byte.
        std::string same = toolMs < 0 ? "-" : ReadFile(ours) == ReadFile(theirs) ? "yes" : "no";
        std::printf("%-9s %6d %9.0f %13.2f ", d.name, d.pages, double(fs::file_size(pdf)) / 1024, parseMs);
        if (toolMs < 0)
            std::printf("%13s %8s %s\n", "(none)", "-", same.c_str());
        else
            std::printf("%13.2f %7.2fx %s\n", toolMs, toolMs / parseMs, same.c_str());
    }
    std::printf("ratio: pdftotext's time over ParsePDF's (above 1: ParsePDF is faster)\n");
    FreeLibrary(module);
    fs::remove_all(dir);
    return 0;
}
