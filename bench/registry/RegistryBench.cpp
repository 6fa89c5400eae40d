// Prints the time of one write (open the key, write one value, close) into hives of 100, 1000 and
// 10000 values, each in a fresh root of its own, and how the times grow with the hive.
#include "registry/HiveData.h"
#include "registry/TRegistry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

const char* const kKey = "\\Software\\Kelvarion\\Agent";

// A hive with `values` numbers in the configuration key, written straight as a file.
void PlantHive(const std::string& root, int values)
{
    HiveData hive;
    RegKey& key = hive.Create(NormalizeKeyPath(kKey));
    for (int i = 0; i < values; ++i) {
        uint32_t n = uint32_t(i);
        key.Values.push_back({"Wert" + std::to_string(i), REG_DWORD, std::string(reinterpret_cast<const char*>(&n), 4)});
    }
    std::filesystem::create_directories(root + "/registry");
    std::ofstream(root + "/registry/user.reg", std::ios::binary) << SerializeHive(hive);
}

// The median of a few writes, so that a busy machine disturbs the figure less.
double SecondsPerWrite(int values)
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
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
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
        times.push_back(took.count());
    }
    std::filesystem::remove_all(root);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    const int sizes[] = {100, 1000, 10000};
    double previous = 0;
    for (int values : sizes) {
        double seconds = SecondsPerWrite(values);
        std::printf("%5d values: %8.3f ms per write", values, seconds * 1000);
        if (previous > 0)
            std::printf("  (%.1fx the time for 10x the values)", seconds / previous);
        std::printf("\n");
        previous = seconds;
    }
    std::printf("goal: linear growth, under 5 ms at 1000 values\n");
    return 0;
}
