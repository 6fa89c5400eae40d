#pragma once
// Names the instances of a parameterised test after the `name` field of their case (a struct per
// row): INSTANTIATE_TEST_SUITE_P(Cases, SomeTest, ::testing::ValuesIn(SomeCases), CaseName());
#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};
