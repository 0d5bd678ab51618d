// The committed fixture files of the class list tests, beside the workbooks made to order.
#pragma once

#include "workbook_builder.h"

#include <fstream>
#include <iterator>
#include <string>

namespace classlisttest {

inline std::string FixtureBytes(const std::string &name)
{
    std::ifstream file(std::string(OSTREVANE_CLASSLIST_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace classlisttest
