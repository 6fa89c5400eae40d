#pragma once
// Filler text for the reading tests: count characters of words without a sentence end, then an
// "x", so that it never ends in a blank.
#include <cstddef>
#include <string>

std::string Filler(std::size_t count);
