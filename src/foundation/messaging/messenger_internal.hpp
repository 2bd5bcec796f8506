#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/messaging/bus_type_traits.hpp"
#include "foundation/messaging/messenger_mode.hpp"
#include "platform/core/type_key.hpp"

namespace tilerise {

// The argument types of a listener plus whether (and what) it returns. All
// listeners under one event name share one signature; the readable name shows up
// in the error texts ("Callback<GridNode, Int32>", "Func<Int32, Boolean>").
struct BusSignature {
    rt::TypeKey type;
    std::string name;
};

namespace bus_detail {

template <class R, class... Args>
struct SignatureTag {};

template <class R, class... Args>
std::string BuildSignatureName() {
    std::string name = std::is_void_v<R> ? "Callback" : "Func";
    std::string parts;
    auto append = [&parts](std::string_view part) {
        if (!parts.empty()) parts += ", ";
        parts += part;
    };
    (append(BusTypeTraits<Args>::name), ...);
    if constexpr (!std::is_void_v<R>) append(BusTypeTraits<R>::name);
    if (!parts.empty()) name += "<" + parts + ">";
    return name;
}

}  // namespace bus_detail

// One instance per signature, so lists can compare signatures by address first.
template <class R, class... Args>
const BusSignature& SignatureOf() {
    static_assert((!std::is_reference_v<Args> && ...) && (!std::is_const_v<Args> && ...),
                  "signatures are spelled with plain value types");
    static const BusSignature signature{rt::KeyOf<bus_detail::SignatureTag<R, Args...>>(),
                                        bus_detail::BuildSignatureName<R, Args...>()};
    return signature;
}

inline bool SameSignature(const BusSignature* a, const BusSignature* b) {
    if (a == b) return true;
    return a != nullptr && b != nullptr && a->type == b->type;
}

// The handler half of a listener's identity: the bytes of a member-function or
// function pointer (or a caller-chosen key) together with their type, so two
// handlers with equal bytes but different types never compare equal.
struct HandlerId {
    static constexpr std::size_t kCapacity = 16;

    rt::TypeKey type = nullptr;
    std::array<unsigned char, kCapacity> bytes{};

    template <class H>
    static HandlerId Of(const H& handler) {
        static_assert(sizeof(H) <= kCapacity, "handler identity does not fit");
        static_assert(std::is_trivially_copyable_v<H>);
        HandlerId id;
        id.type = rt::KeyOf<H>();
        std::memcpy(id.bytes.data(), &handler, sizeof(H));
        return id;
    }

    friend bool operator==(const HandlerId& a, const HandlerId& b) {
        return a.bytes == b.bytes && a.type == b.type;
    }
};

// (receiving object, handler): a component that unsubscribes builds a fresh
// identity from the same pair and must find the one it registered.
struct ListenerIdentity {
    const void* receiver = nullptr;
    HandlerId handler;

    friend bool operator==(const ListenerIdentity&, const ListenerIdentity&) = default;
};

// A registered listener. `invoke` points at a std::function<R(const Args&...)> of
// the list's signature; it is only cast back after the signature was checked.
struct BusListener {
    ListenerIdentity identity;
    std::shared_ptr<const void> invoke;
};

// The listeners of one name in registration order. The vector is shared with
// running broadcasts as their snapshot and copied on write, so taking a snapshot
// costs one reference count instead of a copy of the list.
struct EventList {
    const BusSignature* signature = nullptr;
    std::shared_ptr<std::vector<BusListener>> listeners;

    std::size_t size() const { return listeners ? listeners->size() : 0; }
    bool empty() const { return size() == 0; }
};

struct EventNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
        return std::hash<std::string_view>{}(name);
    }
};

using EventTable = std::unordered_map<std::string, EventList, EventNameHash, std::equal_to<>>;

// The listeners of a name as a broadcast sees them, typed by the broadcaster's
// signature. Holding it keeps the snapshot alive while listeners change the table.
template <class R, class... Args>
class InvocationList {
  public:
    using Handler = std::function<R(const Args&...)>;

    InvocationList() = default;
    explicit InvocationList(std::shared_ptr<const std::vector<BusListener>> snapshot)
        : snapshot_(std::move(snapshot)) {}

    std::size_t size() const { return snapshot_ ? snapshot_->size() : 0; }
    const Handler& operator[](std::size_t index) const {
        return *static_cast<const Handler*>((*snapshot_)[index].invoke.get());
    }

  private:
    std::shared_ptr<const std::vector<BusListener>> snapshot_;
};

// One broadcast argument on its way to the trace encoder, without making the
// broadcast path depend on the json library.
struct TraceArg {
    const void* value;
    void (*encode)(const void* value, nlohmann::ordered_json& out);

    template <class T>
    static TraceArg Of(const T& value) {
        return {&value, [](const void* v, nlohmann::ordered_json& out) {
                    BusTypeTraits<T>::ToJson(*static_cast<const T*>(v), out);
                }};
    }
};

// The shared machinery behind Messenger: the table and the steps of adding,
// removing and broadcasting. Every failure is detected before anything changes.
class MessengerInternal {
  public:
    class ListenerException : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };
    class BroadcastException : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    using TraceHook =
        std::function<void(std::string_view name, const nlohmann::ordered_json& args)>;

    static constexpr MessengerMode DEFAULT_MODE = MessengerMode::DONT_REQUIRE_LISTENER;

    // Name -> listeners. A name is present exactly while it has a listener.
    static inline EventTable eventTable;
    // Set by the headless driver; called once per broadcast before any listener.
    static inline TraceHook traceHook;

    static void AddListener(std::string_view eventType, const BusSignature& signature,
                            BusListener listener);
    static void RemoveListener(std::string_view eventType, const BusSignature& signature,
                               const ListenerIdentity& identity);

    // Enters the name if needed and checks the signature; returns its list.
    static EventList& OnListenerAdding(std::string_view eventType,
                                       const BusSignature& listenerSignature);
    // Checks that the name is known, holds listeners and has this signature.
    static EventList& OnListenerRemoving(std::string_view eventType,
                                         const BusSignature& listenerSignature);
    // Drops the name once its list is empty.
    static void OnListenerRemoved(std::string_view eventType);

    // The list to call, or null when nobody listens (an error under REQUIRE_LISTENER).
    static const EventList* OnBroadcasting(std::string_view eventType, MessengerMode mode);

    template <class R, class... Args>
    static InvocationList<R, Args...> GetInvocationList(std::string_view eventType,
                                                        const EventList& list) {
        if (!SameSignature(list.signature, &SignatureOf<R, Args...>()))
            throw CreateBroadcastSignatureException(eventType);
        return InvocationList<R, Args...>(list.listeners);
    }

    static BroadcastException CreateBroadcastSignatureException(std::string_view eventType);

    static void Trace(std::string_view eventType, std::initializer_list<TraceArg> args);
};

}  // namespace tilerise
