#include "bench/TableGenerator.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "catalog/Conversions.h"
#include "catalog/PrinterColumn.h"

namespace {

// splitmix64: a whole, well-mixed 64-bit value per call from a plain counter.
class TRandom {
public:
    explicit TRandom(std::uint64_t state) : state_(state) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Between(int low, int high) {  // both ends included
        return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    template <typename Items>
    const auto& Pick(const Items& items) {
        return items[Next() % std::size(items)];
    }

private:
    std::uint64_t state_;
};

// One product line: "<prefix> <maker> <series> <code><number><ending>".
struct TSeries {
    std::string_view maker;
    std::string_view series;  // may be empty
    std::string_view code;
    int lowNumber, highNumber;
};

struct TTypeProfile {
    int weight;  // share of the catalogue in percent
    std::span<const std::string_view> prefixes;
    std::span<const TSeries> series;
    int lowSpeed, highSpeed;
    int lowPrice, highPrice;
};

constexpr std::string_view kOfficePrefixes[] = {"Принтер", "Принтер", "Принтер", "МФУ"};
constexpr std::string_view kHomePrefixes[] = {"Принтер", "МФУ"};
constexpr std::string_view kPrinterPrefix[] = {"Принтер"};
constexpr std::string_view kThermalPrefixes[] = {"Принтер этикеток", "Принтер чеков"};

constexpr TSeries kLaser[] = {
    {"HP", "LaserJet Pro", "M", 100, 480},    {"HP", "LaserJet", "P", 1005, 1606},
    {"CANON", "i-SENSYS", "LBP", 6000, 7200}, {"CANON", "", "LBP", 6000, 6300},
    {"BROTHER", "", "HL-L", 2300, 5200},      {"KYOCERA", "ECOSYS", "P", 2000, 3260},
    {"XEROX", "Phaser", "", 3020, 3330},      {"RICOH", "SP", "", 100, 400},
    {"SAMSUNG", "Xpress", "M", 2020, 2880},   {"PANTUM", "", "P", 2200, 3300},
    {"LEXMARK", "", "MS", 310, 826},
};
constexpr TSeries kInkjet[] = {
    {"EPSON", "", "L", 100, 8180},       {"EPSON", "WorkForce", "WF-", 2010, 7840},
    {"CANON", "PIXMA", "G", 1400, 7040}, {"CANON", "PIXMA", "TS", 3140, 9540},
    {"HP", "DeskJet", "", 2130, 4220},   {"HP", "OfficeJet Pro", "", 7720, 9020},
    {"BROTHER", "", "DCP-T", 300, 720},
};
constexpr TSeries kLed[] = {
    {"OKI", "", "B", 401, 840},
    {"OKI", "", "C", 301, 850},
    {"XEROX", "VersaLink", "C", 400, 605},
    {"RICOH", "SP", "C", 250, 360},
};
constexpr TSeries kDotMatrix[] = {
    {"EPSON", "", "LX-", 350, 1350},
    {"EPSON", "", "FX-", 890, 2190},
    {"OKI", "Microline", "", 1120, 5790},
};
constexpr TSeries kThermal[] = {
    {"ZEBRA", "", "ZD", 220, 621},
    {"ZEBRA", "", "GK", 420, 420},
    {"BROTHER", "", "QL-", 700, 1110},
    {"EPSON", "", "TM-T", 20, 88},
};

// In the order of TTableGenerator::kTypes.
constexpr TTypeProfile kProfiles[] = {
    {40, kOfficePrefixes, kLaser, 14, 60, 3000, 45000},
    {30, kHomePrefixes, kInkjet, 5, 35, 2000, 30000},
    {12, kOfficePrefixes, kLed, 18, 50, 8000, 60000},
    {10, kPrinterPrefix, kDotMatrix, 2, 12, 9000, 60000},
    {8, kThermalPrefixes, kThermal, 6, 30, 4000, 35000},
};
static_assert(std::size(kProfiles) == TTableGenerator::kTypes.size());

constexpr std::string_view kEndings[] = {"", "", "", "dn", "dw", "w", "B", "S", "nw", "A"};
// Added to names that come out shorter than a real listing would be.
constexpr std::string_view kTrailers[] = {" (A4)", " Wi-Fi", " дуплекс", " USB"};

constexpr std::size_t kShortestName = 15;
constexpr std::size_t kLongestName = 40;

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

std::string MakeName(TRandom& random, const TTypeProfile& profile, const TSeries& series) {
    std::string name(random.Pick(profile.prefixes));
    name.append(" ").append(series.maker).append(" ");
    if (!series.series.empty()) name.append(series.series).append(" ");
    name.append(series.code);
    AppendInt(name, random.Between(series.lowNumber, series.highNumber));
    const std::size_t bare = name.size();
    name.append(random.Pick(kEndings));
    if (random.Between(0, 4) == 0) name.append(random.Pick(kTrailers));
    while (CharacterCount(name) < kShortestName) name.append(random.Pick(kTrailers));
    if (CharacterCount(name) > kLongestName) name.resize(bare);
    return name;
}

// Prices thin out towards the dear end of a type's range (the lesser of two uniform draws) and
// end in 99, as shop prices do.
std::int32_t MakePrice(TRandom& random, const TTypeProfile& profile) {
    const double spread = profile.highPrice - profile.lowPrice;
    const double draw = std::min(random.Unit(), random.Unit());
    const int price = profile.lowPrice + static_cast<int>(spread * draw);
    return price / 100 * 100 + 99;
}

}  // namespace

TPrinter TTableGenerator::Row(int row) const {
    TRandom random(seed_ ^ (static_cast<std::uint64_t>(row) * 0xD1B54A32D192ED03ull));
    int roll = random.Between(0, 99);
    std::size_t type = 0;
    while (roll >= kProfiles[type].weight) roll -= kProfiles[type++].weight;
    const TTypeProfile& profile = kProfiles[type];
    const TSeries& series = random.Pick(profile.series);

    TPrinter printer;
    printer.Name = MakeName(random, profile, series);
    printer.Manufacturer = series.maker;
    printer.PrinterType = kTypes[type];
    printer.Speed = random.Between(profile.lowSpeed, profile.highSpeed);
    printer.Price = MakePrice(random, profile);
    printer.Quantity = random.Between(0, 99) < 12 ? 0 : random.Between(1, 10);
    return printer;
}

void TTableGenerator::Fill(TPrinterTable& table, int rows) const {
    SetUpTable(table);
    table.SetRowCount(rows + 1);
    for (int row = 1; row <= rows; ++row) {
        const TPrinter printer = Row(row);
        table.SetCell(ColumnIndex(TPrinterColumn::Name), row, printer.Name);
        table.SetCell(ColumnIndex(TPrinterColumn::Manufacturer), row, printer.Manufacturer);
        table.SetCell(ColumnIndex(TPrinterColumn::PrinterType), row, printer.PrinterType);
        table.SetCell(ColumnIndex(TPrinterColumn::Speed), row, IntToStr(printer.Speed));
        table.SetCell(ColumnIndex(TPrinterColumn::Price), row, IntToStr(printer.Price));
        table.SetCell(ColumnIndex(TPrinterColumn::Quantity), row, IntToStr(printer.Quantity));
    }
}
