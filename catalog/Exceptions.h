// The catalogue's own exceptions, for what a user's texts can cause: each says what failed and
// where, for the window shell's error box. A call outside an interface's contract (a column or
// row out of range), and a block of rows over its 4 GiB of text, throw the standard exceptions.
#pragma once

#include <exception>
#include <optional>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message);

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A cell of the printer table, as the table numbers it: column first, then row.
struct TCellAddress {
    int col = 0;
    int row = 0;

    friend bool operator==(const TCellAddress&, const TCellAddress&) = default;
};

// A text that is not an integer in the syntax that StrToInt accepts.
class EConvertError : public Exception {
public:
    explicit EConvertError(std::string message, std::optional<TCellAddress> cell = std::nullopt);

    // The table cell that held the text, so that the window can take the user to it; nothing
    // when the text was not a cell's (the maximum price, or a conversion outside a search).
    const std::optional<TCellAddress>& Cell() const noexcept { return cell_; }

private:
    std::optional<TCellAddress> cell_;
};
