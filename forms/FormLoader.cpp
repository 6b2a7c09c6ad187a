#include "forms/FormLoader.h"

#include <climits>
#include <cstdint>
#include <string>

#include "forms/Control.h"

namespace forms {

namespace {

// The class of a control the description makes, among those registered.
const TClassInfo& ControlClass(const FormObject& object) {
    std::string known;
    for (const TClassInfo* info : ControlClasses()) {
        if (info->name == object.className) return *info;
        known += (known.empty() ? "" : ", ") + std::string(info->name);
    }
    throw FormDescriptionError(object.line, "unknown control class " + object.className + " (a form holds " + known + ")");
}

// Lengths at the description's density when it names one; the format's default otherwise.
constexpr int kDefaultPixelsPerInch = 96;

// What one load of a form's description reads its values in: the description's density and
// the form's, the form's handlers, and the references to bind once every control is made.
class LoadContext {
public:
    LoadContext(int pixelsPerInch, const FormObject& description, const TEventHandlers& handlers)
        : context_{DesignPixelsPerInch(description, handlers), pixelsPerInch, handlers, fixups_} {}
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;

    const TPropertyValue::Context& Context() const { return context_; }
    void BindReferences(TControlParent& form) const {
        for (const auto& fixup : fixups_) fixup(form);
    }

private:
    int DesignPixelsPerInch(const FormObject& description, const TEventHandlers& handlers) {
        const TPropertyValue::Context unscaled{kDefaultPixelsPerInch, kDefaultPixelsPerInch, handlers, fixups_};
        int density = kDefaultPixelsPerInch;
        for (const auto& p : description.properties)
            if (p.name == "PixelsPerInch") density = TPropertyValue(p, unscaled).Integer(1, INT32_MAX);
        return density;
    }

    std::vector<std::function<void(TComponent&)>> fixups_;
    TPropertyValue::Context context_;
};

// Sets the object's properties as the description gives them; scaledOnly: those that follow
// the density alone, for a form that moved to another.
void SetProperties(TComponent& object, const TClassInfo& info, const FormObject& description,
                   const TPropertyValue::Context& context, bool scaledOnly = false) {
    for (const auto& p : description.properties) {
        const TPropertyInfo* property = info.FindProperty(p.name);
        if (!property) throw FormDescriptionError(p.line, p.name + ": a " + std::string(info.name) + " has no such property");
        if (!scaledOnly || property->scaled) property->set(object, TPropertyValue(p, context));
    }
}

bool HasProperty(const FormObject& description, std::string_view propertyName) {
    for (const auto& p : description.properties)
        if (p.name == propertyName) return true;
    return false;
}

void AddDescribedControl(TControlParent& form, const FormObject& object, const TPropertyValue::Context& context) {
    const String name = FromUtf8(object.name);
    if (form.FindComponent(name)) throw FormDescriptionError(object.line, "a second control named " + object.name);
    if (!object.children.empty())
        throw FormDescriptionError(object.children.front().line, object.className + " cannot hold other objects");
    const TClassInfo& info = ControlClass(object);
    TControl* control = info.make(form);  // owned, and in the end destroyed, by the form
    control->SetName(name);
    control->BeginLoad();
    SetProperties(*control, info, object, context);
}

// Ends the load of every control of the form, once all their properties are set.
void EndLoad(TControlParent& form) {
    for (int i = 0; i < form.ComponentCount(); ++i) form.Components(i)->EndLoad();
}

}  // namespace

void LoadForm(TControlParent& form, const TClassInfo& formClass, int pixelsPerInch, const FormObject& description,
              const String& className, const TEventHandlers& handlers) {
    if (FromUtf8(description.className) != className)
        throw FormDescriptionError(description.line,
                                   "the description is of " + description.className + ", not of " + ToUtf8(className));
    const LoadContext load(pixelsPerInch, description, handlers);
    form.SetName(FromUtf8(description.name));
    // The form loads while its controls are made; its own load ends after theirs.
    form.BeginLoad();
    SetProperties(form, formClass, description, load.Context());
    for (const auto& child : description.children) AddDescribedControl(form, child, load.Context());
    load.BindReferences(form);
    EndLoad(form);
    form.EndLoad();
}

void RescaleForm(TControlParent& form, const TClassInfo& formClass, int pixelsPerInch, const FormObject& description) {
    const TEventHandlers noHandlers;
    const LoadContext load(pixelsPerInch, description, noHandlers);
    for (int i = 0; i < form.ComponentCount(); ++i) form.Components(i)->BeginLoad();
    SetProperties(form, formClass, description, load.Context(), true);
    for (const auto& child : description.children) {
        auto* control = form.FindComponent<TControl>(FromUtf8(child.name));
        if (!HasProperty(child, "Font.Height")) {  // the height it took from the form's font
            TFont font = control->Font();
            font.Height = form.Font().Height;
            control->SetFont(font);
        }
        SetProperties(*control, ControlClass(child), child, load.Context(), true);
    }
    EndLoad(form);
}

}  // namespace forms
