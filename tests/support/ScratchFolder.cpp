/*
 * mkdtemp replaces the XXXXXX in place with a unique name and creates the folder; the destructor
 * removes it recursively.
 */
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

ScratchFolder::ScratchFolder()
{
    char templ[] = "/tmp/tw-test-XXXXXX";
    if (!mkdtemp(templ))
        throw std::runtime_error("cannot create a scratch folder below /tmp");
    path_ = templ;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}
