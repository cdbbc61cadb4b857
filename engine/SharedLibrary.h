#pragma once
#include <string>
#include <vector>

// A shared library opened at run time instead of linked, so the program does not load and relocate it (and
// everything it pulls in) at every start before the first picture. Opened under the first of a list of
// names that loads, and never closed: what it made (transfers, formats, decoded pictures, exit handlers of
// the libraries under it) may point into its code for the life of the process.
class SharedLibrary {
public:
    explicit SharedLibrary(const std::vector<std::string>& names);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool opened() const { return handle_ != nullptr; }
    // When none of the names loaded: the loader's reason for each, joined with "; ".
    const std::string& reasons() const { return reasons_; }

    // Finds `symbol` in the library or the libraries it loaded; false (and `into` null) when it has none.
    template <class Function>
    bool lookUp(const char* symbol, Function& into) const {
        into = reinterpret_cast<Function>(find(symbol));
        return into != nullptr;
    }

private:
    void* find(const char* symbol) const;

    void* handle_ = nullptr;
    std::string reasons_;
};
