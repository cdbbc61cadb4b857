#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {

// The services of one run that the engine itself knows nothing about (the game's settings, its stores
// and client seams), one per type. Whoever puts the run together provides them; code with a node finds
// them through its engine, so every engine, and so every test, starts from its own.
//
// A service given by value is owned here and lives until the registry goes, even after another one
// takes its place: an owner that handed out a reference to it may still use it. A service given by
// reference belongs to its giver, which withdraws it before it goes.
class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;
    ~ServiceRegistry() {
        // The latest given first: a service may use one given before it while it goes.
        while (!owned_.empty()) owned_.pop_back();
    }

    template <class T>
    T& provide(std::unique_ptr<T> service) {
        if (!service) throw std::invalid_argument("an empty service cannot be provided");
        T& given = *service;
        owned_.push_back(std::shared_ptr<void>(std::move(service)));
        return provide(given);
    }
    template <class T>
    T& provide(T& service) {
        slots_[std::type_index(typeid(T))] = &service;
        return service;
    }
    // Takes the service away only when it is still the one in place.
    template <class T>
    void withdraw(const T& service) {
        const auto it = slots_.find(std::type_index(typeid(T)));
        if (it != slots_.end() && it->second == &service) slots_.erase(it);
    }

    template <class T>
    T* find() const {
        const auto it = slots_.find(std::type_index(typeid(T)));
        return it == slots_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Throws when none was provided, as a client that was never set up would.
    template <class T>
    T& get() const {
        if (T* service = find<T>()) return *service;
        throw std::logic_error("no " + readableName(typeid(T)) + " service was given to the engine");
    }

private:
    static std::string readableName(const std::type_info& type);

    std::map<std::type_index, void*> slots_;
    std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace engine
