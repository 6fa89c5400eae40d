/*
 * Reduces a list of timings to min, median, mean and max and prints them; Median is built on
 * Summarise.
 */
#include "Figures.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

Figures Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    // values is a copy, so sorting does not touch the caller's vector. For an even count, the
    // median is the upper middle: [1, 2, 3, 4] gives index 2, which is 3.
    return {values.front(), values[values.size() / 2], sum / double(values.size()), values.back()};
}

double Median(std::vector<double> values) { return Summarise(std::move(values)).Median; }

void PrintFigures(const char* what, const Figures& f, int width)
{
    std::printf("%-*s min %7.2f ms  median %7.2f ms  mean %7.2f ms\n", width, what, f.Min, f.Median, f.Mean);
}
