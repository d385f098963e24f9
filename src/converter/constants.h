#pragma once

namespace ringfold {

// The converter's fixed numbers.

// Limits of the table and the texts.
inline constexpr int MaxColumns = 500;  // the index column included
inline constexpr int MaxSeriesLength = 8000;
inline constexpr int TitleLength = 8;
inline constexpr int NameLength = 50;

// The channels of the two files.
inline constexpr int ColumnFileUnit = 12;
inline constexpr int DecadalFileUnit = 13;

// The smallest value of the table before any row is read; a table without rows keeps it.
inline constexpr float InitialSmallestValue = 9999.0f;

}  // namespace ringfold
