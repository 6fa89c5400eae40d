// Prints the time of one write (open the key, write one value, close) into hives of 100, 1000 and
// 10000 values, each in a fresh root of its own, and how the times grow with the hive. The wall
// time includes syncing the file to the disk, which a busy disk stretches; the processor time
// does not.
#include "Figures.h"
#include "registry/TRegistry.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

const char* const kKey = "\\Software\\Kelvarion\\Agent";

// A hive with `values` numbers in the configuration key, written straight as a file in the hive
// format.
void PlantHive(const std::string& root, int values)
{
    std::string text = "TONWICK REGISTRY Version 1\n\n[Software\\\\Kelvarion\\\\Agent]\n";
    char line[64];
    for (int i = 0; i < values; ++i) {
        std::snprintf(line, sizeof line, "\"Wert%d\"=dword:%08x\n", i, unsigned(i));
        text += line;
    }
    std::filesystem::create_directories(root + "/registry");
    std::ofstream(root + "/registry/user.reg", std::ios::binary) << text;
}

double CpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct WriteSeconds {
    double wall, cpu; // seconds
};

// The medians of a few writes, so that a busy machine disturbs the figures less.
WriteSeconds SecondsPerWrite(int values)
{
    char templ[] = "/tmp/tw-registry-bench-XXXXXX";
    if (!mkdtemp(templ)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    std::string root = templ;
    setenv("TONWICK_ROOT", root.c_str(), 1);
    PlantHive(root, values);
    const int runs = values >= 10000 ? 5 : 21;
    std::vector<double> walls, cpus;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        double cpuStart = CpuSeconds();
        {
            TRegistry reg;
            if (!reg.OpenKey(kKey, false)) {
                std::fprintf(stderr, "cannot open the key in %s\n", root.c_str());
                std::exit(1);
            }
            reg.WriteInteger("Zaehler", run);
            reg.CloseKey();
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        walls.push_back(took.count());
        cpus.push_back(CpuSeconds() - cpuStart);
    }
    std::filesystem::remove_all(root);
    return {Median(walls), Median(cpus)};
}

} // namespace

int main()
{
    const int sizes[] = {100, 1000, 10000};
    WriteSeconds previous{0, 0};
    for (int values : sizes) {
        WriteSeconds f = SecondsPerWrite(values);
        std::printf("%5d values: %8.3f ms per write, %8.3f ms processor time", values, f.wall * 1000,
                    f.cpu * 1000);
        if (previous.cpu > 0)
            std::printf("  (%.1fx the processor time for 10x the values)", f.cpu / previous.cpu);
        std::printf("\n");
        previous = f;
    }
    std::printf("goal: linear growth, under 5 ms at 1000 values\n");
    return 0;
}
