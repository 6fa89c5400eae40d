#pragma once
// xdotool search takes a window's name as a regular expression: a text as the expression that
// matches it literally, the whole name or its start.
#include <string>

enum class NameMatch { Whole, Start };

std::string NamePattern(const std::string& text, NameMatch match = NameMatch::Whole);
