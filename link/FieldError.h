#pragma once
#include <stdexcept>
#include <string>

// A message field that is missing or does not read as the type asked for. The handler reading the
// message catches it (the event hub does so for every subscriber), abandons that message and logs it.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
