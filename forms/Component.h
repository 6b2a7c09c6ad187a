#pragma once
// A named object that may own others: a form owns its controls, the application its forms.

#include <memory>
#include <stdexcept>
#include <vector>

#include "forms/Object.h"
#include "rtl/Text.h"

namespace forms {

class TComponent : public TObject {
public:
    // Owner, when given, takes ownership: it destroys this component when it is destroyed
    // itself. A component made without an owner belongs to whoever made it.
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;

    const String& Name() const { return name_; }
    void SetName(const String& name) { name_ = name; }

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    // The owned components in the order they were made; std::out_of_range past the end.
    TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
    // The owned component of that name, or nullptr.
    TComponent* FindComponent(const String& name) const;

    // The owned component of that name, which must be a T: how a form binds its fields to
    // the controls its description made. std::logic_error when there is none of that kind.
    template <class T>
    T* FindComponent(const String& name) const {
        auto* found = dynamic_cast<T*>(FindComponent(name));
        if (!found) throw std::logic_error(ToUtf8(u"no component named " + name + u" of the expected kind"));
        return found;
    }

    // While a description sets its properties one by one, a component may put off what depends
    // on several of them (a label's size, from its caption, font and place) until all are set:
    // ending the load runs Loaded(), once.
    bool Loading() const { return loading_; }
    void BeginLoad() { loading_ = true; }
    void EndLoad() {
        loading_ = false;
        Loaded();
    }

protected:
    virtual void Loaded() {}

    // Destroys the owned components, the newest first.
    void DestroyComponents();
    // Lets go of the owned components without destroying them: for a process that is ending
    // after the platform under their windows has gone, when destroying them would touch it.
    void AbandonComponents() { components_.clear(); }

private:
    TComponent* owner_;
    String name_;
    std::vector<TComponent*> components_;
    bool loading_ = false;
};

}  // namespace forms
