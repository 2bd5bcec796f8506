#include "platform/tween/tween.hpp"

namespace rt {

TweenSequenceCore* TweenSequence::sequence() const {
    // The manager or an enclosing sequence owns the core while it runs; a handle
    // on a finished sequence finds nothing.
    const std::shared_ptr<TweenCore> core = core_.lock();
    return core != nullptr ? core->AsSequence() : nullptr;
}

TweenSequence TweenSequence::Append(const Tween& tween) {
    if (auto* s = sequence()) s->Append(tween.core());
    return *this;
}

TweenSequence TweenSequence::Join(const Tween& tween) {
    if (auto* s = sequence()) s->Join(tween.core());
    return *this;
}

TweenSequence TweenSequence::Insert(float atSeconds, const Tween& tween) {
    if (auto* s = sequence()) s->Insert(atSeconds, tween.core());
    return *this;
}

TweenSequence TweenSequence::AppendInterval(float seconds) {
    if (auto* s = sequence()) s->AppendInterval(seconds);
    return *this;
}

TweenSequence TweenSequence::AppendCallback(std::function<void()> fn) {
    if (auto* s = sequence()) s->AppendCallback(std::move(fn));
    return *this;
}

TweenSequence TweenSequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (auto* s = sequence()) s->InsertCallback(atSeconds, std::move(fn));
    return *this;
}

}  // namespace rt
