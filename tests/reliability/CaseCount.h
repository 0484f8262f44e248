#pragma once
// How a reliability test says what it tried: the cases and how many held,
// recorded as test properties and printed for ./reliability to add up. The
// test itself still asserts every case.

#include <gtest/gtest.h>
#include <cstdio>

namespace reliability {

class CaseCount {
public:
    // Counts one case and returns whether it held.
    bool count(bool held)
    {
        ++tried_;
        held_ += held ? 1 : 0;
        return held;
    }
    // Counts cases judged together, such as the changes of a model check.
    void add(int tried, int held)
    {
        tried_ += tried;
        held_ += held;
    }
    // Also one output line, "[ casos ] Suite.Test tried held", for ./reliability.
    ~CaseCount()
    {
        testing::Test::RecordProperty("cases", tried_);
        testing::Test::RecordProperty("held", held_);
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::printf("[ casos ] %s.%s %d %d\n", test->test_suite_name(), test->name(), tried_, held_);
    }

private:
    int tried_ = 0;
    int held_ = 0;
};

// A bound the normal run keeps small and ./reliability raises:
// ZELVAR_RELIABILITY_SCALE multiplies it (1 unless set).
inline int scaled(int base)
{
    const int scale = qEnvironmentVariableIntValue("ZELVAR_RELIABILITY_SCALE");
    return base * (scale > 0 ? scale : 1);
}

} // namespace reliability
