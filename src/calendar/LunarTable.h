#pragma once
// The Chinese lunar calendar for the lunar years 1881 to 2060 as plain data.
//
// Entry i is the lunar year whose New Year's Day (正月初一) falls in Gregorian year 1881 + i, written as 20 decimal
// digits: the Gregorian year (4), the month (2) and the day (2) of New Year's Day, then one code per lunar month 1
// to 12. Codes: 0 = 29 days, 1 = 30 days; 4 = 29 days followed by a leap month of 29 days, 5 = 29 + leap 30,
// 8 = 30 + leap 29, 9 = 30 + leap 30. A leap month carries the number of the month it follows.
#include <array>
#include <string_view>

namespace calendar {

inline constexpr int kLunarTableFirstYear = 1881;
inline constexpr int kLunarTableYears = 180;

extern const std::array<std::string_view, kLunarTableYears> LunarTable;

} // namespace calendar
