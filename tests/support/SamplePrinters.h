// What the tests expect of the catalogue, written out once: the header row and the column widths
// as SetUpTable must write them, the five sample printers as FillTable must, short names for
// their rows and for the columns, and the entry that the search lists for one printer.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "catalog/PrinterColumn.h"
#include "catalog/PrinterTable.h"

// The rows of the sample printers, named after their makers.
inline constexpr int kHpRow = 1;
inline constexpr int kRicohRow = 2;
inline constexpr int kEpsonRow = 3;
inline constexpr int kCanonRow = 4;
inline constexpr int kSamsungRow = 5;

// Column numbers as the table takes them.
inline constexpr int kNameCol = ColumnIndex(TPrinterColumn::Name);
inline constexpr int kMakerCol = ColumnIndex(TPrinterColumn::Manufacturer);
inline constexpr int kTypeCol = ColumnIndex(TPrinterColumn::PrinterType);
inline constexpr int kSpeedCol = ColumnIndex(TPrinterColumn::Speed);
inline constexpr int kPriceCol = ColumnIndex(TPrinterColumn::Price);
inline constexpr int kQuantityCol = ColumnIndex(TPrinterColumn::Quantity);
inline constexpr int kNumberCols[] = {kSpeedCol, kPriceCol, kQuantityCol};

using TRowTexts = std::array<std::string_view, kPrinterColumnCount>;

inline constexpr TRowTexts kHeaders = {
    "наименование", "производитель", "тип", "скорость печати, стр/мин", "цена", "количество"};
inline constexpr int kWidths[kPrinterColumnCount] = {110, 85, 60, 145, 45, 65};

inline constexpr TRowTexts kSamplePrinters[kSampleRowCount] = {
    {"Принтер HP LaserJet Pro P1102S", "HP", "Лазерный", "18", "5599", "3"},
    {"Принтер RICOH SP 100", "RICOH", "Лазерный", "13", "2999", "1"},
    {"Принтер EPSON L800", "EPSON", "Струйный", "34", "19099", "2"},
    {"Принтер CANON LBP6020B", "CANON", "Лазерный", "18", "4899", "0"},
    {"Принтер SAMSUNG Xpress M2020", "SAMSUNG", "Струйный", "20", "3499", "1"},
};

// The texts of sample row `row`, 1 to kSampleRowCount.
inline const TRowTexts& SamplePrinter(int row) {
    return kSamplePrinters[row - 1];
}

// The search's entry for one printer: its row number and name on one line, then indented its
// maker, speed and price with their units, and an empty line.
inline std::string Entry(int row, std::string_view name, std::string_view maker,
                         std::string_view speed, std::string_view price) {
    std::string entry = std::to_string(row) + ") ";
    entry.append(name).append("\r    ").append(maker).append(", ").append(speed);
    entry.append(" стр/мин, ").append(price).append(" руб\r\r");
    return entry;
}

// The entry of a sample printer as FillTable writes it.
inline std::string SampleEntry(int row) {
    const TRowTexts& texts = SamplePrinter(row);
    return Entry(row, texts[kNameCol], texts[kMakerCol], texts[kSpeedCol], texts[kPriceCol]);
}
