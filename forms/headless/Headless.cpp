/*
 * Backs the layer with in-memory records: the makers at the end cast the layer's window to the
 * headless one and build controls on it. Focus is a single pointer in the window, which its
 * controls set, compare and clear.
 */
#include "forms/headless/Headless.h"

#include <cstdlib>

namespace headless {

Control::~Control() {
    // Leaves no dangling focus pointer; the window must still exist here, so it has to outlive its
    // controls.
    if (parent_.focus == this) parent_.focus = nullptr;
}

bool Control::Focused() const { return parent_.focus == this; }

void Control::SetFocus() { parent_.focus = this; }

backend::Bounds Label::TextExtent() const {
    const int height = std::abs(font.Height);
    // Multiplying before halving keeps odd heights exact longer: 3 characters at Height -13 give
    // 39 / 2 = 19 wide, not 18.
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
    // Built on first use and shared by the whole process, so records carry over between tests.
    static Platform platform;
    return platform;
}

}  // namespace headless

namespace forms::backend {

Platform& ThePlatform() { return headless::ThePlatform(); }

// The makers of controls the layer asks for, one per kind.
static headless::Window& Parent(Window& parent) { return dynamic_cast<headless::Window&>(parent); }

std::unique_ptr<Label> NewLabel(Window& parent) { return std::make_unique<headless::Label>(Parent(parent)); }
std::unique_ptr<Edit> NewEdit(Window& parent) { return std::make_unique<headless::Edit>(Parent(parent)); }
std::unique_ptr<Button> NewButton(Window& parent, std::function<void()> clicked) {
    return std::make_unique<headless::Button>(Parent(parent), std::move(clicked));
}
std::unique_ptr<Memo> NewMemo(Window& parent) { return std::make_unique<headless::Memo>(Parent(parent)); }

}  // namespace forms::backend
