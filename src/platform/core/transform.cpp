/*
 * Keeps a scene object's placement relative to its parent and derives world values by walking up
 * the parent chain. Local values are the stored state; setters that take world values convert them
 * through the parent first. Writes call Changed(), so that world matrices cached under an earlier
 * transform epoch are computed again on the next read. Parent and child pointers do not own
 * anything and are changed in pairs, so links have to be cut before an object is freed.
 */
#include "platform/core/transform.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"

namespace rt {

Transform::~Transform() {
    // Cuts only the link to the parent. Children keep their parent_, so World detaches them or
    // clears the links before freeing objects.
    DetachFromParent();
}

void Transform::Changed() const {
    owner_->world().NoteTransformChanged();
}

void Transform::DetachFromParent() {
    if (parent_ == nullptr) return;
    Changed();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A parent from this subtree would close a cycle, and the walks up the chain would never end.
    if (parent != nullptr && (parent == this || parent->IsChildOf(*this))) return;
    // World values and activity must be read while the old parent is still linked.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    DetachFromParent();
    Changed();
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    owner_->world().NoteHierarchyChanged();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = parent_ != nullptr ? parent_->lossyScale() : glm::vec3(1.0f);
        Changed();
        // lossyScale() multiplies per axis, so division undoes it: world 2 under parent 4 gives
        // local 0.5. A zero parent axis yields 0 rather than a division by zero.
        localScale_ = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0.0f,
                                parentScale.y != 0 ? worldScale.y / parentScale.y : 0.0f,
                                parentScale.z != 0 ? worldScale.z / parentScale.z : 0.0f);
    }
    owner_->OnHierarchyActiveMaybeChanged(wasActive);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr)
        t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

// Direct children win over deeper ones: with children A and B, where A has its own B, the direct B
// is returned. Inactive objects are found too.
Transform* Transform::Find(const std::string& name) const {
    for (Transform* child : children_) {
        if (child->gameObject().name() == name) return child;
    }
    for (Transform* child : children_) {
        if (Transform* found = child->Find(name)) return found;
    }
    return nullptr;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    Changed();
    localPosition_ = p;
}

void Transform::SetLocalScale(const glm::vec3& s) {
    Changed();
    localScale_ = s;
}

void Transform::SetLocalRotation(const glm::quat& q) {
    Changed();
    localRotation_ = glm::normalize(q);
    // Angles read back after this are in [0, 360), while SetLocalEulerAngles() keeps what it was
    // given, such as -90 or 370.
    localEuler_ = QuatToEuler(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    Changed();
    localEuler_ = degrees;
    localRotation_ = EulerToQuat(degrees);
}

glm::mat4 Transform::localToWorldMatrix() const {
    const uint64_t epoch = owner_->world().TransformEpoch();
    if (worldMatrixEpoch_ == epoch) return worldMatrix_;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    // The recursion refreshes the ancestors' caches too, so siblings read in the same epoch reuse
    // them.
    worldMatrix_ = parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
    worldMatrixEpoch_ = epoch;
    return worldMatrix_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    if (parent_ == nullptr) return localPosition_;
    return glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
    if (parent_ == nullptr) {
        Changed();
        localPosition_ = world;
        return;
    }
    const glm::vec3 local = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f));
    Changed();
    localPosition_ = local;
}

glm::quat Transform::rotation() const {
    return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}

glm::vec3 Transform::lossyScale() const {
    // Ignores rotation between the levels: a child turned 90 degrees under scale (2, 1, 1) still
    // reports (2, 1, 1).
    return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    // Inverse of EulerToQuat (rotation = Ry * Rx * Rz), angles in [0, 360).
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sinX = -m[2][1];
    // Rounding can push the value just past 1, where asin returns NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y
        // takes the whole turn: (90, 30, 10) comes back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        float w = std::fmod(deg, 360.0f);
        if (w < 0) w += 360.0f;
        // A tiny negative angle plus 360 can round to 360 itself, which is outside the range.
        if (w >= 359.9999f) w = 0.0f;
        return w;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

}  // namespace rt
