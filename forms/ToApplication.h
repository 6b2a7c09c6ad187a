#pragma once
// What a form and its controls tell the application, whose object stands above them: a
// failure that escaped from an event, and a form that closed. Defined in Application.cpp.

#include <exception>

namespace forms {

class TForm;

// Shows a failure that escaped from an event handler, then lets the program go on.
void HandleEventFailure(std::exception_ptr failure) noexcept;
// A form was closed: the main form's closing ends the application's Run.
void FormClosed(const TForm& form);

// Runs an event from the platform, handing any failure to the application: no failure may
// unwind through the platform's event handling.
template <class F>
void Guarded(F&& event) noexcept {
    try {
        event();
    } catch (...) {
        HandleEventFailure(std::current_exception());
    }
}

}  // namespace forms
