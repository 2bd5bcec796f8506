#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "foundation/messaging/message.hpp"
#include "foundation/messaging/messenger_internal.hpp"
#include "foundation/messaging/messenger_mode.hpp"

namespace tilerise {

namespace bus_detail {

// Handlers take their arguments by value or by const reference; the signature is
// spelled with the plain types either way.
template <class P>
using Plain = std::remove_cvref_t<P>;

template <class P>
inline constexpr bool kAcceptedParameter =
    !std::is_reference_v<P> ||
    (std::is_lvalue_reference_v<P> && std::is_const_v<std::remove_reference_t<P>>);

template <class... P>
constexpr void CheckParameters() {
    static_assert(sizeof...(P) <= 3, "bus events carry at most three arguments");
    static_assert((kAcceptedParameter<P> && ...),
                  "bus handlers take their arguments by value or by const reference");
}

template <class T>
concept NotMode = !std::same_as<std::remove_cvref_t<T>, MessengerMode>;

// The call signature of a lambda or other function object with one operator().
template <class F>
struct CallableTraits : CallableTraits<decltype(&F::operator())> {};
template <class C, class R, class... P>
struct CallableTraits<R (C::*)(P...) const> {
    using Function = R(P...);
};
template <class C, class R, class... P>
struct CallableTraits<R (C::*)(P...)> {
    using Function = R(P...);
};
template <class R, class... P>
struct CallableTraits<R (*)(P...)> {
    using Function = R(P...);
};
template <class R, class... P>
struct CallableTraits<R(P...)> {
    using Function = R(P...);
};

// Identity type of a caller-keyed handler, kept apart from every real handler type.
struct KeyedHandler {
    std::uint64_t key;
};

// Where a broadcast hands each listener's result; nothing for void listeners.
template <class R>
struct ResultSink {
    using type = const std::function<void(const R&)>*;
};
template <>
struct ResultSink<void> {
    using type = std::nullptr_t;
};

template <class Sig>
struct SignatureFor;
template <class R, class... P>
struct SignatureFor<R(P...)> {
    static const BusSignature& Get() { return SignatureOf<R, Plain<P>...>(); }
};

}  // namespace bus_detail

// The process-wide event bus. Components subscribe in OnEnable and unsubscribe
// the same (name, receiver, handler) in OnDisable; broadcasts are synchronous and
// call listeners in registration order. Mismatched signatures throw.
class Messenger {
  public:
    using HandlerKey = std::uint64_t;
    using TraceHook = MessengerInternal::TraceHook;
    template <class R>
    using ResultCallback = std::function<void(const R&)>;

    // --- Member-function handlers: the usual component form. -------------------
    template <class T, class C, class R, class... P>
    requires std::derived_from<std::remove_const_t<T>, C>
    static void AddListener(std::string_view eventType, T* receiver, R (C::*handler)(P...)) {
        AddMember(eventType, receiver, handler);
    }
    template <class T, class C, class R, class... P>
    requires std::derived_from<std::remove_const_t<T>, C>
    static void AddListener(std::string_view eventType, T* receiver, R (C::*handler)(P...) const) {
        AddMember(eventType, receiver, handler);
    }
    template <class T, class C, class R, class... P>
    requires std::derived_from<std::remove_const_t<T>, C>
    static void RemoveListener(std::string_view eventType, T* receiver, R (C::*handler)(P...)) {
        bus_detail::CheckParameters<P...>();
        MessengerInternal::RemoveListener(eventType, SignatureOf<R, bus_detail::Plain<P>...>(),
                                          {receiver, HandlerId::Of(handler)});
    }
    template <class T, class C, class R, class... P>
    requires std::derived_from<std::remove_const_t<T>, C>
    static void RemoveListener(std::string_view eventType, T* receiver,
                               R (C::*handler)(P...) const) {
        bus_detail::CheckParameters<P...>();
        MessengerInternal::RemoveListener(eventType, SignatureOf<R, bus_detail::Plain<P>...>(),
                                          {receiver, HandlerId::Of(handler)});
    }

    // --- Free functions: the function itself is the identity. ------------------
    template <class R, class... P>
    static void AddListener(std::string_view eventType, R (*handler)(P...)) {
        bus_detail::CheckParameters<P...>();
        using Handler = std::function<R(const bus_detail::Plain<P>&...)>;
        MessengerInternal::AddListener(
            eventType, SignatureOf<R, bus_detail::Plain<P>...>(),
            {{nullptr, HandlerId::Of(handler)}, std::make_shared<const Handler>(handler)});
    }
    template <class R, class... P>
    static void RemoveListener(std::string_view eventType, R (*handler)(P...)) {
        bus_detail::CheckParameters<P...>();
        MessengerInternal::RemoveListener(eventType, SignatureOf<R, bus_detail::Plain<P>...>(),
                                          {nullptr, HandlerId::Of(handler)});
    }

    // --- Lambdas and other callables, identified by (receiver, key). ------------
    // The signature is read from the callable's operator(); remove with the same
    // receiver and key and either the same callable type or the function type:
    //   Messenger::RemoveListener<void(int)>(Message::OnEnergyUpdate, this, 1);
    template <class F>
    static void AddListener(std::string_view eventType, const void* receiver, HandlerKey key,
                            F&& handler) {
        AddKeyed<typename bus_detail::CallableTraits<std::decay_t<F>>::Function>(
            eventType, receiver, key, std::forward<F>(handler));
    }
    template <class Sig>
    static void RemoveListener(std::string_view eventType, const void* receiver, HandlerKey key) {
        MessengerInternal::RemoveListener(eventType, bus_detail::SignatureFor<Sig>::Get(),
                                          KeyedIdentity(receiver, key));
    }
    template <class F>
    static void RemoveListener(std::string_view eventType, const void* receiver, HandlerKey key,
                               const F& /*handler*/) {
        RemoveListener<typename bus_detail::CallableTraits<std::decay_t<F>>::Function>(
            eventType, receiver, key);
    }

    // --- Broadcasts. Argument types are the broadcaster's own (deduced, or given
    // explicitly: Broadcast<GridNode*, int>(...)). --------------------------------
    static void Broadcast(std::string_view eventType,
                          MessengerMode mode = MessengerInternal::DEFAULT_MODE) {
        Dispatch<void>(eventType, mode, nullptr);
    }
    template <class A>
    requires bus_detail::NotMode<A>
    static void Broadcast(std::string_view eventType, const A& a) {
        Dispatch<void, A>(eventType, MessengerInternal::DEFAULT_MODE, nullptr, a);
    }
    template <class A>
    static void Broadcast(std::string_view eventType, const A& a, MessengerMode mode) {
        Dispatch<void, A>(eventType, mode, nullptr, a);
    }
    template <class A, class B>
    requires bus_detail::NotMode<B>
    static void Broadcast(std::string_view eventType, const A& a, const B& b) {
        Dispatch<void, A, B>(eventType, MessengerInternal::DEFAULT_MODE, nullptr, a, b);
    }
    template <class A, class B>
    static void Broadcast(std::string_view eventType, const A& a, const B& b, MessengerMode mode) {
        Dispatch<void, A, B>(eventType, mode, nullptr, a, b);
    }
    template <class A, class B, class C>
    requires bus_detail::NotMode<C>
    static void Broadcast(std::string_view eventType, const A& a, const B& b, const C& c) {
        Dispatch<void, A, B, C>(eventType, MessengerInternal::DEFAULT_MODE, nullptr, a, b, c);
    }
    template <class A, class B, class C>
    static void Broadcast(std::string_view eventType, const A& a, const B& b, const C& c,
                          MessengerMode mode) {
        Dispatch<void, A, B, C>(eventType, mode, nullptr, a, b, c);
    }

    // Value-returning listeners: each result reaches onResult before the next
    // listener runs. R is named explicitly, the argument types are deduced.
    template <class R, class... Args>
    static void BroadcastWithResult(std::string_view eventType, ResultCallback<R> onResult,
                                    const Args&... args) {
        Dispatch<R, Args...>(eventType, MessengerInternal::DEFAULT_MODE, &onResult, args...);
    }
    template <class R, class... Args>
    static void BroadcastWithResult(std::string_view eventType, MessengerMode mode,
                                    ResultCallback<R> onResult, const Args&... args) {
        Dispatch<R, Args...>(eventType, mode, &onResult, args...);
    }

    // The headless driver's window on the bus: called once per broadcast (heard
    // or not) before any listener, with the arguments encoded as a json array.
    // Pass an empty function to switch it off.
    static void SetTraceHook(TraceHook hook) { MessengerInternal::traceHook = std::move(hook); }

  private:
    template <class T, class H, class C, class R, class... P>
    static void AddMemberImpl(std::string_view eventType, T* receiver, H handler) {
        bus_detail::CheckParameters<P...>();
        using Handler = std::function<R(const bus_detail::Plain<P>&...)>;
        auto invoke = std::make_shared<const Handler>(
            [receiver, handler](const bus_detail::Plain<P>&... args) -> R {
                return (receiver->*handler)(args...);
            });
        MessengerInternal::AddListener(eventType, SignatureOf<R, bus_detail::Plain<P>...>(),
                                       {{receiver, HandlerId::Of(handler)}, std::move(invoke)});
    }
    template <class T, class C, class R, class... P>
    static void AddMember(std::string_view eventType, T* receiver, R (C::*handler)(P...)) {
        AddMemberImpl<T, R (C::*)(P...), C, R, P...>(eventType, receiver, handler);
    }
    template <class T, class C, class R, class... P>
    static void AddMember(std::string_view eventType, T* receiver, R (C::*handler)(P...) const) {
        AddMemberImpl<T, R (C::*)(P...) const, C, R, P...>(eventType, receiver, handler);
    }

    static ListenerIdentity KeyedIdentity(const void* receiver, HandlerKey key) {
        return {receiver, HandlerId::Of(bus_detail::KeyedHandler{key})};
    }

    template <class Sig, class F>
    static void AddKeyed(std::string_view eventType, const void* receiver, HandlerKey key,
                         F&& handler) {
        AddKeyedImpl(static_cast<Sig*>(nullptr), eventType, receiver, key,
                     std::forward<F>(handler));
    }
    template <class R, class... P, class F>
    static void AddKeyedImpl(R (*)(P...), std::string_view eventType, const void* receiver,
                             HandlerKey key, F&& handler) {
        bus_detail::CheckParameters<P...>();
        using Handler = std::function<R(const bus_detail::Plain<P>&...)>;
        MessengerInternal::AddListener(eventType, SignatureOf<R, bus_detail::Plain<P>...>(),
                                       {KeyedIdentity(receiver, key),
                                        std::make_shared<const Handler>(std::forward<F>(handler))});
    }

    // Arguments are copied once up front: every listener sees the values as they
    // were at the broadcast, even if an earlier listener changes their source.
    template <class R, class... Args>
    static void Dispatch(std::string_view eventType, MessengerMode mode,
                         typename bus_detail::ResultSink<R>::type onResult, Args... args) {
        static_assert(sizeof...(Args) <= 3, "bus events carry at most three arguments");
        if (MessengerInternal::traceHook) [[unlikely]] {
            MessengerInternal::Trace(eventType, {TraceArg::Of(args)...});
        }
        const EventList* list = MessengerInternal::OnBroadcasting(eventType, mode);
        if (list == nullptr) return;
        const auto invocation = MessengerInternal::GetInvocationList<R, Args...>(eventType, *list);
        for (std::size_t i = 0; i < invocation.size(); ++i) {
            if constexpr (std::is_void_v<R>) {
                invocation[i](args...);
            } else {
                const R result = invocation[i](args...);
                if (onResult != nullptr && *onResult) (*onResult)(result);
            }
        }
    }
};

}  // namespace tilerise
