// The program's entry: start the application object, make the main window, run until it closes.
#include "forms/Application.h"
#include "ui/CalcPIForm.h"

using forms::Application;

int main() {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(CalcPIForm);
    return Application->Run();
}
