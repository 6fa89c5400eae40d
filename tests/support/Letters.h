#pragma once
// Text for the reading tests: count characters of words without a sentence end, never ending in
// a blank.
#include <cstddef>
#include <string>

std::string Letters(std::size_t count);
