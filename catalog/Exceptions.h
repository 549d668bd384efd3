// The exceptions that the catalogue raises. Every failure of the program travels as one of
// these; the window shell shows the message of whatever escapes a handler in its error box.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message);

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that is not an integer in the syntax that StrToInt accepts.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
