// The figures of a series of measurements: minimum, median, mean and maximum.
#pragma once

#include <vector>

struct Figures {
    double Min, Median, Mean, Max;
};

// The series must not be empty.
Figures Summarise(std::vector<double> values);
double Median(std::vector<double> values);

// One line: the label padded to `width`, then min, median and mean in milliseconds.
void PrintFigures(const char* what, const Figures& f, int width = 46);
