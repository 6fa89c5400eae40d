#include "p2tdll/PageTexts.h"

#include "p2tdll/PdfDocument.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Below this many pages for each thread, opening one more document costs more than it saves.
constexpr int kPagesPerThread = 8;

int ThreadsFor(int pages)
{
    int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(pages / kPagesPerThread, 1, cores);
}

} // namespace

std::vector<std::string> PageTexts(const std::vector<char>& data, const std::string& path)
{
    PdfDocument first(data, path);
    const int pages = first.PageCount();
    std::vector<std::string> texts(size_t(std::max(pages, 0)));
    // The first page on this thread alone: poppler sets up its shared colour profile on the first
    // page it draws, and does so unguarded.
    if (pages > 0)
        texts[0] = first.PageText(0);
    std::atomic<int> next{1};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorMutex;
    auto keepFirstError = [&](std::exception_ptr e) {
        std::lock_guard lock(errorMutex);
        if (!error)
            error = e;
        failed = true;
    };
    auto convert = [&](const PdfDocument& document) {
        for (int i = next++; i < pages && !failed; i = next++)
            texts[size_t(i)] = document.PageText(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < ThreadsFor(pages); ++t) {
        try {
            helpers.emplace_back([&] {
                try {
                    PdfDocument own(data, path);
                    convert(own);
                } catch (...) {
                    keepFirstError(std::current_exception());
                }
            });
        } catch (const std::system_error&) {
            break; // no more threads to be had: the others share the pages
        }
    }
    try {
        convert(first);
    } catch (...) {
        keepFirstError(std::current_exception());
    }
    for (std::thread& helper : helpers)
        helper.join();
    if (error)
        std::rethrow_exception(error);
    return texts;
}
