/*
 * Turns a rectangle transform into its transform's address as the key, passing null through
 * instead of dereferencing it.
 */
#include "platform/tween/tween_target.hpp"

#include "platform/core/component.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rt {

TweenTarget::TweenTarget(const RectTransform& r) : key_(&r.transform()) {}

TweenTarget::TweenTarget(const RectTransform* r)
    : key_(r != nullptr ? static_cast<const void*>(&r->transform()) : nullptr) {}

}  // namespace rt
