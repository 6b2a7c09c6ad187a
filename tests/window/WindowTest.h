#pragma once
// The main window made in the test program from the description compiled into it, shown and
// driven through the backend's driver (Driver.h); with what the tests expect of it: the design
// (the same description, read with the form reader) and pi computed another way.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "forms/Control.h"
#include "tests/calc/MachinPi.h"
#include "tests/window/Design.h"
#include "tests/window/Driver.h"
#include "ui/CalcPIForm.h"

// The description of the main window, as this test program carries it.
inline const design::Design& Designed() {
    static const design::Design designed(driver::FormDescription(u"TCalcPIForm"));
    return designed;
}

// A design length at the density the forms lay themselves out at.
inline int Scaled(int length) { return Designed().Scaled(length, driver::LayoutDpi()); }

// "  " then pi to `decimals` places, as the memo's text: each line ended by the backend's line
// break. 1 and 2 places both show 3.14.
inline rtl::String MemoWithPi(int decimals) {
    const std::string pi = MachinPi(decimals < 3 ? 2 : decimals);  // "3" and the decimals
    return u"  " + driver::LineBreak() + u"3." + rtl::FromUtf8(pi.substr(1)) + driver::LineBreak();
}

class CalcPIWindowTest : public testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<TCalcPIForm>(nullptr);
        ASSERT_TRUE(driver::ShowAndActivate(*form_));
    }

    // The window's control that the description names.
    const forms::TControl& Control(const design::FormObject& designed) const {
        return *form_->FindComponent<forms::TControl>(rtl::FromUtf8(designed.name));
    }

    // The memo's text as the description fills it.
    static rtl::String DesignedMemo() {
        rtl::String text;
        for (const auto& line : design::Items(Designed().Control("PiOutMemo"), "Lines")) text += line + driver::LineBreak();
        return text;
    }

    // Replaces the input as a user would: select all, delete, type.
    void Enter(const rtl::String& input) const {
        driver::Focus(*form_->NEdit);
        driver::Command(*form_->NEdit, driver::EditCommand::SelectAll);
        driver::Press(*form_->NEdit, driver::Key::Backspace);
        driver::Type(*form_->NEdit, input);
    }

    void Calculate() const { driver::Click(*form_->Button1); }

    std::unique_ptr<TCalcPIForm> form_;
};
