// Stands in for the reading program: notes each start with its arguments as one line in
// $READER_STARTS.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (const char* path = std::getenv("READER_STARTS"))
        if (FILE* f = std::fopen(path, "a")) {
            for (int i = 1; i < argc; ++i)
                std::fprintf(f, i > 1 ? " %s" : "%s", argv[i]);
            std::fprintf(f, "\n");
            std::fclose(f);
        }
    return 0;
}
