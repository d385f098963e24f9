#pragma once

namespace ringfold {

inline constexpr int MaxColumns = 500;  // the index column included
inline constexpr int MaxSeriesLength = 8000;
inline constexpr int TitleLength = 8;
inline constexpr int NameLength = 50;

}  // namespace ringfold
