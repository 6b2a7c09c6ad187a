// What every backend's TForm shares: the tab order.
#include "forms/Form.h"

#include <algorithm>

#include "forms/Control.h"

namespace forms {

std::vector<TControl*> TForm::TabOrderList() const {
    std::vector<TControl*> controls;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(Components(i)); control && control->CanFocus())
            controls.push_back(control);
    std::stable_sort(controls.begin(), controls.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return controls;
}

void TForm::SelectNext(bool forward) {
    auto order = TabOrderList();
    if (order.empty()) return;
    auto current = std::find(order.begin(), order.end(), ActiveControl());
    size_t index = current == order.end() ? 0 : static_cast<size_t>(current - order.begin());
    index = forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size();
    order[index]->SetFocus();
}

}  // namespace forms
