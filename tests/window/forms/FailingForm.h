#pragma once
// A form of the tests' own (TFailingForm.form beside this file), whose first button fails and
// whose second counts its clicks: the window tests of every backend show that a failure in a
// handler is reported and the program goes on.

#include <stdexcept>

#include "forms/Form.h"

class TFailingForm : public forms::TForm {
public:
    explicit TFailingForm(forms::TComponent* Owner)
        : TForm(Owner, u"TFailingForm",
                {{u"FailClick", [](forms::TObject*) { throw std::runtime_error(kFailure); }},
                 {u"CountClick", [this](forms::TObject*) { ++clicks; }}}) {}
    static constexpr const char* kFailure = "计算失败: out of paper";
    int clicks = 0;
};
