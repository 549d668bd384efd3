#include "catalog/Exceptions.h"

#include <utility>

Exception::Exception(std::string message) : message_(std::move(message)) {}

EConvertError::EConvertError(std::string message, std::optional<TCellAddress> cell)
    : Exception(std::move(message)), cell_(cell) {}
