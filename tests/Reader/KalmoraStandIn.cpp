// Stands in for the settings program: notes each start as one line in $KALMORA_STARTS.
#include <cstdio>
#include <cstdlib>

int main(int argc, char**)
{
    if (const char* path = std::getenv("KALMORA_STARTS"))
        if (FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "start %d\n", argc - 1);
            std::fclose(f);
        }
    return 0;
}
