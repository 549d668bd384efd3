// One printer as the search sees it: the table's six columns with the three numbers converted.
// A plain record; it neither reads the table nor checks its values.
#pragma once

#include <cstdint>
#include <string>

struct TPrinter {
    std::string Name;
    std::string Manufacturer;
    std::string PrinterType;
    std::int32_t Speed = 0;
    std::int32_t Price = 0;
    std::int32_t Quantity = 0;

    friend bool operator==(const TPrinter&, const TPrinter&) = default;
};
