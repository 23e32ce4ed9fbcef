/*
 * Two maps, filled together by Add, link content type names to factories and C++ types back to
 * names, for Make and NameOf.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/scene/Component.h"

#include <map>

namespace engine {

namespace {

std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories()
{
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    return factories;
}

std::map<std::type_index, std::string>& Names()
{
    static std::map<std::type_index, std::string> names;
    return names;
}

} // namespace

void ComponentRegistry::Add(std::string name, std::type_index type, Factory factory)
{
    // The name is copied here first because the next line moves it away; registering a type again
    // under a second name makes NameOf give the newer one.
    Names()[type] = name;
    Factories()[std::move(name)] = std::move(factory);
}

std::string_view ComponentRegistry::NameOf(const Component& component)
{
    // For this polymorphic class typeid gives the object's dynamic type, so a derived component
    // never answers with its base's name.
    const auto it = Names().find(typeid(component));
    return it == Names().end() ? std::string_view() : std::string_view(it->second);
}

std::unique_ptr<Component> ComponentRegistry::Make(std::string_view name)
{
    const auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return Factories().find(name) != Factories().end(); }

void ComponentRegistry::Reset()
{
    Factories().clear();
    Names().clear();
}

} // namespace engine
