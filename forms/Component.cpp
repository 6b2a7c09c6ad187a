/*
 * Keeps the ownership tree: a component enters its owner's list when made and leaves it when
 * destroyed.
 */
#include "forms/Component.h"

#include <algorithm>

namespace forms {

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) std::erase(owner_->components_, this);
}

TComponent* TComponent::FindComponent(const String& name) const {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const TComponent* c) { return c->name_ == name; });
    return it == components_.end() ? nullptr : *it;
}

// Looks at the list afresh each time, because every delete shortens it and would invalidate an
// iterator.
void TComponent::DestroyComponents() {
    while (!components_.empty()) delete components_.back();  // each one leaves the list itself
}

}  // namespace forms
