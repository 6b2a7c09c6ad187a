#include "forms/headless/Headless.h"

#include <cstdlib>

namespace headless {

Control::~Control() {
    if (parent_.focus == this) parent_.focus = nullptr;
}

bool Control::Focused() const { return parent_.focus == this; }

void Control::SetFocus() { parent_.focus = this; }

backend::Bounds Label::TextExtent() const {
    const int height = std::abs(font.Height);
    return {0, 0, static_cast<int>(text.size()) * height / 2, height};
}

void Edit::SetFocus() {
    Control::SetFocus();
    allSelected = true;
}

int Window::PixelsPerInch() const { return ThePlatform().pixelsPerInch; }

std::optional<std::string> Platform::FormDescription(const String& className) const {
    auto found = descriptions.find(className);
    if (found == descriptions.end()) return std::nullopt;
    return found->second;
}

Platform& ThePlatform() {
    static Platform platform;
    return platform;
}

Window& WindowOf(const forms::TForm& form) { return dynamic_cast<Window&>(form.Native()); }

}  // namespace headless

namespace forms::backend {

Platform& ThePlatform() { return headless::ThePlatform(); }

}  // namespace forms::backend
