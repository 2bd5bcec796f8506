#include "platform/core/prefab.hpp"

#include <stdexcept>

#include "platform/core/world.hpp"

namespace rt {

Prefab::Prefab(std::string name, Builder builder)
    : impl_(std::make_shared<Impl>(Impl{std::move(name), std::move(builder), 0, {}})) {}

const std::string& Prefab::name() const {
    static const std::string empty;
    return impl_ ? impl_->name : empty;
}

GameObject* Prefab::Instantiate(World& world, Transform* parent) const {
    if (!impl_) throw std::logic_error("Instantiate of an empty template");
    return world.Build([&] { return impl_->builder(world, parent); });
}

GameObject* Prefab::Instantiate(World& world, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) const {
    if (!impl_) throw std::logic_error("Instantiate of an empty template");
    GameObject* go = world.Build([&] {
        GameObject* root = impl_->builder(world, parent);
        root->transform().SetPosition(position);
        root->transform().SetRotation(rotation);
        return root;
    });
    return go;
}

GameObject* Prefab::Instantiate(Transform* parent) const {
    return Instantiate(World::Current(), parent);
}

GameObject* Prefab::Prototype() const {
    if (!impl_) return nullptr;
    World& world = World::Current();
    if (impl_->protoWorld != world.Id() || !impl_->proto) {
        impl_->proto = world.BuildPrototype(impl_->builder);
        impl_->protoWorld = world.Id();
    }
    return impl_->proto.Get();
}

namespace {
std::map<std::string, Prefab>& Registry() {
    static std::map<std::string, Prefab> registry;
    return registry;
}
}  // namespace

void PrefabRegistry::Register(const Prefab& prefab) {
    Registry()[prefab.name()] = prefab;
}

const Prefab* PrefabRegistry::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

std::vector<std::string> PrefabRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, prefab] : Registry())
        names.push_back(name);
    return names;
}

}  // namespace rt
