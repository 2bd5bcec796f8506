#pragma once

#include <memory>

namespace rt {

// Base of everything that lives in a scene and can be destroyed. Each object owns
// a life token; references elsewhere hold the token weakly and can ask whether the
// object is still there instead of holding a dangling pointer.
class Object {
  public:
    Object() : life_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::shared_ptr<char>& LifeToken() const { return life_; }

  private:
    std::shared_ptr<char> life_;
};

// A reference to an object that may be destroyed. Reads as null once the object
// has been destroyed (at the end of the frame that asked for it).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* object) {        // NOLINT(google-explicit-constructor)
        if (object != nullptr) {
            ptr_ = object;
            life_ = static_cast<const Object*>(object)->LifeToken();
        }
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace rt
