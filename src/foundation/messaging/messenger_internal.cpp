#include "foundation/messaging/messenger_internal.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/text/format.hpp"

namespace tilerise {
namespace {

const std::string& NameOf(const BusSignature* signature) {
    static const std::string none = "(none)";
    return signature != nullptr ? signature->name : none;
}

// Listeners are shared with running broadcasts; a write while one runs must not
// change the list that broadcast is walking.
std::vector<BusListener>& Writable(EventList& list) {
    if (!list.listeners) {
        list.listeners = std::make_shared<std::vector<BusListener>>();
    } else if (list.listeners.use_count() > 1) {
        list.listeners = std::make_shared<std::vector<BusListener>>(*list.listeners);
    }
    return *list.listeners;
}

}  // namespace

EventList& MessengerInternal::OnListenerAdding(std::string_view eventType,
                                               const BusSignature& listenerSignature) {
    auto it = eventTable.find(eventType);
    if (it == eventTable.end()) {
        it = eventTable.emplace(std::string(eventType), EventList{}).first;
    }
    EventList& list = it->second;
    if (!list.empty() && !SameSignature(list.signature, &listenerSignature)) {
        throw ListenerException(
            rt::Format("Attempting to add listener with inconsistent signature for event type {0}. "
                       "Current listeners have type {1} and listener being added has type {2}",
                       eventType, NameOf(list.signature), listenerSignature.name));
    }
    return list;
}

void MessengerInternal::AddListener(std::string_view eventType, const BusSignature& signature,
                                    BusListener listener) {
    EventList& list = OnListenerAdding(eventType, signature);
    try {
        Writable(list).push_back(std::move(listener));
    } catch (...) {
        // Out of memory: do not leave a name without listeners behind.
        if (list.empty()) eventTable.erase(eventTable.find(eventType));
        throw;
    }
    list.signature = &signature;
}

EventList& MessengerInternal::OnListenerRemoving(std::string_view eventType,
                                                 const BusSignature& listenerSignature) {
    auto it = eventTable.find(eventType);
    if (it == eventTable.end()) {
        throw ListenerException(
            rt::Format("Attempting to remove listener for type {0} but Messenger doesn't know "
                       "about this event type.",
                       eventType));
    }
    EventList& list = it->second;
    if (list.empty()) {
        throw ListenerException(
            rt::Format("Attempting to remove listener with for event type {0} but current "
                       "listener is null.",
                       eventType));
    }
    if (!SameSignature(list.signature, &listenerSignature)) {
        throw ListenerException(rt::Format(
            "Attempting to remove listener with inconsistent signature for event type {0}. "
            "Current listeners have type {1} and listener being removed has type {2}",
            eventType, NameOf(list.signature), listenerSignature.name));
    }
    return list;
}

void MessengerInternal::OnListenerRemoved(std::string_view eventType) {
    auto it = eventTable.find(eventType);
    if (it != eventTable.end() && it->second.empty()) eventTable.erase(it);
}

void MessengerInternal::RemoveListener(std::string_view eventType, const BusSignature& signature,
                                       const ListenerIdentity& identity) {
    EventList& list = OnListenerRemoving(eventType, signature);
    const auto& current = *list.listeners;
    // The last occurrence goes, so a pair registered twice unwinds like a stack.
    auto found = std::find_if(current.rbegin(), current.rend(),
                              [&](const BusListener& l) { return l.identity == identity; });
    if (found != current.rend()) {
        const auto index = static_cast<std::ptrdiff_t>(current.size()) - 1 -
                           std::distance(current.rbegin(), found);
        auto& writable = Writable(list);
        writable.erase(writable.begin() + index);
    }
    OnListenerRemoved(eventType);
}

const EventList* MessengerInternal::OnBroadcasting(std::string_view eventType, MessengerMode mode) {
    auto it = eventTable.find(eventType);
    if (it == eventTable.end()) {
        if (mode == MessengerMode::REQUIRE_LISTENER) {
            throw BroadcastException(
                rt::Format("Broadcasting message {0} but no listener found.", eventType));
        }
        return nullptr;
    }
    return &it->second;
}

MessengerInternal::BroadcastException MessengerInternal::CreateBroadcastSignatureException(
    std::string_view eventType) {
    return BroadcastException(rt::Format(
        "Broadcasting message {0} but listeners have a different signature than the broadcaster.",
        eventType));
}

void MessengerInternal::Trace(std::string_view eventType, std::initializer_list<TraceArg> args) {
    // A copy, so a hook that replaces itself does not pull the rug from under its call.
    const TraceHook hook = traceHook;
    if (!hook) return;
    nlohmann::ordered_json encoded = nlohmann::ordered_json::array();
    for (const TraceArg& arg : args) {
        arg.encode(arg.value, encoded.emplace_back());
    }
    hook(eventType, encoded);
}

}  // namespace tilerise
