#include "catalog/PrinterSearch.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <optional>

#include "catalog/Conversions.h"
#include "catalog/Exceptions.h"
#include "catalog/HugePages.h"
#include "catalog/PrinterRow.h"

std::vector<TPrinter> PrinterArray;

namespace {

// The rows that matched in the last search. Kept between searches so that its pages stay.
std::vector<int> matchedRows;

// Writes only what differs: a repeated search over an unchanged table then reads the snapshot
// instead of rewriting it.
void Store(TText& slot, std::string_view text) {
    if (slot != text) TTextArena::Assign(slot, text);
}

// The table has already read each number; a text that is not one is reported with the
// conversion's own message and the cell it stands in.
void Store(std::int32_t& slot, const TPrinterRow& row, int index, TPrinterColumn column) {
    const int i = NumericIndex(column);
    if (!(row.parsed & (1u << i))) {
        try {
            StrToInt(row.Text(column));
        } catch (const EConvertError& error) {
            throw EConvertError(error.Message(), TCellAddress{ColumnIndex(column), index});
        }
    }
    slot = row.numbers[i];
}

void StoreNumbers(const TPrinterRow& row, int index, TPrinter& printer) {
    Store(printer.Speed, row, index, TPrinterColumn::Speed);
    Store(printer.Price, row, index, TPrinterColumn::Price);
    Store(printer.Quantity, row, index, TPrinterColumn::Quantity);
}

// Whether the record's three texts equal the row's, checked in one comparison where both lie
// back to back, as they do in the table and in a record filled in one piece.
bool SameTexts(const TPrinterRow& row, const TPrinter& printer) {
    const std::string_view name = row.Text(TPrinterColumn::Name);
    const std::string_view maker = row.Text(TPrinterColumn::Manufacturer);
    const std::string_view type = row.Text(TPrinterColumn::PrinterType);
    if (name.size() != printer.Name.size() || maker.size() != printer.Manufacturer.size() ||
        type.size() != printer.PrinterType.size()) {
        return false;
    }
    const bool rowAdjacent =
        maker.data() == name.data() + name.size() && type.data() == maker.data() + maker.size();
    const bool recordAdjacent =
        printer.Manufacturer.data() == printer.Name.data() + printer.Name.size() &&
        printer.PrinterType.data() == printer.Manufacturer.data() + printer.Manufacturer.size();
    const std::size_t total = name.size() + maker.size() + type.size();
    if (rowAdjacent && recordAdjacent && printer.Name.data() != nullptr) {
        return std::memcmp(name.data(), printer.Name.data(), total) == 0;
    }
    return printer.Name == name && printer.Manufacturer == maker && printer.PrinterType == type;
}

void UpdateRow(const TPrinterRow& row, int index, TPrinter& printer) {
    if (SameTexts(row, printer)) {
        StoreNumbers(row, index, printer);
        return;
    }
    Store(printer.Name, row.Text(TPrinterColumn::Name));
    Store(printer.Manufacturer, row.Text(TPrinterColumn::Manufacturer));
    Store(printer.PrinterType, row.Text(TPrinterColumn::PrinterType));
    StoreNumbers(row, index, printer);
}

// A slot that has just been added holds empty texts: nothing to compare.
void FillRow(const TPrinterRow& row, int index, TPrinter& printer) {
    TText* const slots[] = {&printer.Name, &printer.Manufacturer, &printer.PrinterType};
    const std::string_view texts[] = {row.Text(TPrinterColumn::Name),
                                      row.Text(TPrinterColumn::Manufacturer),
                                      row.Text(TPrinterColumn::PrinterType)};
    TTextArena::AssignEmpty(slots, texts);
    StoreNumbers(row, index, printer);
}

// Room for `rows` slots. A larger array is set up before any record moves in, so that its
// pages come as huge pages; it has room for half as many rows again, so that rows added one
// at a time move no record until the table has grown by half.
void Reserve(std::size_t rows) {
    if (rows <= PrinterArray.capacity()) return;
    std::vector<TPrinter> grown;
    grown.reserve(rows + rows / 2);
    AdviseHugePages(grown.data(), grown.capacity() * sizeof(TPrinter));
    std::move(PrinterArray.begin(), PrinterArray.end(), std::back_inserter(grown));
    PrinterArray.swap(grown);
}

// Edits that lengthen texts leave their old bytes unused; once those pass the live texts, the
// live texts move together into one block and the old blocks go.
void BoundArenaWaste() {
    const std::size_t live = TTextArena::LiveBytes();
    if (TTextArena::UsedBytes() - live <= live + TTextArena::kWasteAllowance) return;
    TTextArena::StartCompaction();
    for (TPrinter& printer : PrinterArray) {
        TTextArena::Renew(printer.Name);
        TTextArena::Renew(printer.Manufacturer);
        TTextArena::Renew(printer.PrinterType);
    }
}

// The fixed parts of an entry, in the order PutEntry writes them; EntryLength counts them.
constexpr std::string_view kAfterRow = ") ";
constexpr std::string_view kAfterName = "\r    ";
constexpr std::string_view kAfterMaker = ", ";
constexpr std::string_view kSpeedUnit = " стр/мин, ";
constexpr std::string_view kPriceUnit = " руб\r\r";

std::size_t DecimalLength(std::int32_t value) {
    std::size_t length = value < 0 ? 2 : 1;
    for (auto rest =
             static_cast<std::uint32_t>(value < 0 ? -static_cast<std::int64_t>(value) : value);
         rest >= 10; rest /= 10) {
        ++length;
    }
    return length;
}

std::size_t EntryLength(int row, const TPrinter& printer) {
    return DecimalLength(row) + kAfterRow.size() + printer.Name.size() + kAfterName.size() +
           printer.Manufacturer.size() + kAfterMaker.size() + DecimalLength(printer.Speed) +
           kSpeedUnit.size() + DecimalLength(printer.Price) + kPriceUnit.size();
}

char* Put(char* out, std::string_view text) {
    if (!text.empty()) std::memcpy(out, text.data(), text.size());  // an empty text may be null
    return out + text.size();
}

char* PutInt(char* out, std::int32_t value) {
    return std::to_chars(out, out + 11, value).ptr;
}

// Writes the entry of `row` at `out`, EntryLength(row, printer) bytes, and returns its end.
char* PutEntry(char* out, int row, const TPrinter& printer) {
    out = PutInt(out, row);
    out = Put(out, kAfterRow);
    out = Put(out, printer.Name);
    out = Put(out, kAfterName);
    out = Put(out, printer.Manufacturer);
    out = Put(out, kAfterMaker);
    out = PutInt(out, printer.Speed);
    out = Put(out, kSpeedUnit);
    out = PutInt(out, printer.Price);
    return Put(out, kPriceUnit);
}

}  // namespace

std::string FindPrinters(const TPrinterTable& table, std::string_view wantedType,
                         std::string_view maxPrice) {
    const int rowCount = table.RowCount();
    const auto slots = static_cast<std::size_t>(rowCount);
    Reserve(slots);
    if (PrinterArray.size() > slots) PrinterArray.resize(slots);
    const int kept = static_cast<int>(PrinterArray.size());
    if (kept == 0) PrinterArray.emplace_back();  // the header's slot, never written
    // A bad maximum is reported only after every row has been read, but knowing it up front
    // lets each row be matched in the same pass that copies it.
    const std::optional<std::int32_t> maximum = TryStrToInt(maxPrice);

    // The matches are listed first and written afterwards, into a text allocated once at its
    // final length: growing it as it goes would copy it and fault fresh pages at each doubling.
    matchedRows.clear();
    std::size_t resultLength = 0;
    TPrinterRow row;
    const auto match = [&](int index, const TPrinter& printer) {
        if (maximum && printer.Quantity > 0 && printer.Price <= *maximum &&
            printer.PrinterType == wantedType) {
            matchedRows.push_back(index);
            resultLength += EntryLength(index, printer);
        }
    };
    try {
        for (int index = 1; index < kept; ++index) {
            TPrinter& printer = PrinterArray[index];
            table.ReadRow(index, row);
            UpdateRow(row, index, printer);
            match(index, printer);
        }
        for (int index = std::max(kept, 1); index < rowCount; ++index) {
            TPrinter& printer = PrinterArray.emplace_back();
            table.ReadRow(index, row);
            FillRow(row, index, printer);
            match(index, printer);
        }
    } catch (...) {
        // The slots not reached keep what the last search left in them; new ones are empty.
        PrinterArray.resize(slots);
        BoundArenaWaste();
        throw;
    }
    BoundArenaWaste();
    if (!maximum) StrToInt(maxPrice);  // throws its conversion error
    std::string result(resultLength, '\0');
    char* out = result.data();
    // The matched records are scattered over the snapshot: ask for each one, and then for its
    // texts, some entries ahead, so that writing an entry seldom waits for memory.
    constexpr std::size_t kRecordsAhead = 16;
    constexpr std::size_t kTextsAhead = 8;
    const std::size_t matches = matchedRows.size();
    for (std::size_t i = 0; i < matches; ++i) {
        if (i + kRecordsAhead < matches)
            __builtin_prefetch(&PrinterArray[matchedRows[i + kRecordsAhead]]);
        if (i + kTextsAhead < matches) {
            const TPrinter& ahead = PrinterArray[matchedRows[i + kTextsAhead]];
            __builtin_prefetch(ahead.Name.data());
            __builtin_prefetch(ahead.Manufacturer.data());
        }
        out = PutEntry(out, matchedRows[i], PrinterArray[matchedRows[i]]);
    }
    return result;
}
