#pragma once
// The application object: creates the forms, runs the message loop until the main form
// closes, and handles failures that escape from event handlers.

#include <exception>
#include <memory>

#include "forms/Component.h"

namespace forms {

class TForm;

class TApplication final : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Prepares the platform for the forms (its controls, the screen's density, and wherever the
    // platform needs one, its own application object): call it before the first form is made.
    void Initialize();

    // Whether the main form's own window carries the program's taskbar button.
    bool MainFormOnTaskBar() const { return mainFormOnTaskBar_; }
    void SetMainFormOnTaskBar(bool onTaskBar) { mainFormOnTaskBar_ = onTaskBar; }

    // The program's name, from its executable's file name: the caption of failure messages.
    String Title() const;

    // Makes a form of class T owned by the application and stores it in `form`. The first
    // form made becomes the main form. If the form cannot be made, the failure is shown and
    // Run has nothing to run.
    template <class T>
    void CreateForm(T*& form) {
        try {
            form = new T(this);
            if (!mainForm_) mainForm_ = form;
        } catch (...) {
            form = nullptr;
            createFailed_ = true;
            HandleException(std::current_exception());
        }
    }

    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and dispatches messages until it closes, then releases the forms (no
    // form may be used after Run). Returns the program's exit code: 0, or 1 when a form could
    // not be made and there was nothing to run.
    int Run();
    // Dispatches the messages already waiting, then returns.
    void ProcessMessages();
    // Ends Run once the messages already waiting have been dispatched.
    void Terminate();

    // Shows a failure that escaped from an event handler, then lets the program go on. Running
    // out of memory is shown too: room for the message box is kept from Initialize on. If even
    // showing fails, the failure goes to the error output in one line.
    void HandleException(std::exception_ptr failure);

private:
    // Memory held back for showing a failure when memory has run out, released just before.
    void KeepReserve() noexcept;

    TForm* mainForm_ = nullptr;
    bool mainFormOnTaskBar_ = false;
    bool createFailed_ = false;
    bool terminated_ = false;
    bool inMessageLoop_ = false;
    std::unique_ptr<char[]> reserve_;
};

// The program's one application object.
extern TApplication* const Application;


}  // namespace forms
