#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Component;

// Makes components by the type names that content files use.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    static void Register(std::string name)
    {
        Add(std::move(name), typeid(T), [] { return std::make_unique<T>(); });
    }
    static void Add(std::string name, std::type_index type, Factory factory);
    static std::unique_ptr<Component> Make(std::string_view name);
    static bool Has(std::string_view name);
    // The name a component's exact type is registered under; empty when it is not registered.
    static std::string_view NameOf(const Component& component);
    static void Reset();
};

} // namespace engine
