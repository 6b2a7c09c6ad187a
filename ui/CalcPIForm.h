#pragma once
// The program's main window: an input field for the number of decimal places, a calculate
// button, an exit button and the read-only area that shows pi. Its layout and captions are in
// res/CalcPIForm.form.

#include "forms/Button.h"
#include "forms/Edit.h"
#include "forms/Form.h"
#include "forms/Label.h"
#include "forms/Memo.h"

class TCalcPIForm : public forms::TForm {
public:
    explicit TCalcPIForm(forms::TComponent* Owner);

    forms::TLabel* InputLabel;
    forms::TEdit* NEdit;
    forms::TButton* Button1;
    forms::TButton* Button2;
    forms::TLabel* Label1;
    forms::TMemo* PiOutMemo;

    // Calculate: shows pi to the number of places in NEdit.
    void Button1Click(forms::TObject* Sender);
    // Exit: closing the main window ends the program.
    void Button2Click(forms::TObject* Sender);
};

extern TCalcPIForm* CalcPIForm;
