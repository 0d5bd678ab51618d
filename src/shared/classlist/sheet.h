#pragma once

#include <string>
#include <vector>

namespace classlist {

// One cell of a class list's table, as a spreadsheet or CSV file gives it.
struct Cell
{
    // The text as the file stores it: numbers as written, "12" or "3.5", not reformatted.
    std::string text;
    // A number, date, truth value or error: a column of these holds no names.
    bool numeric = false;

    bool operator==(const Cell &) const = default;
};

// Rows in file order; a row may be shorter than others, the missing cells being empty.
using SheetRow = std::vector<Cell>;
using Sheet = std::vector<SheetRow>;

} // namespace classlist
