/*
 * Connects the window's named controls and click handlers to C++ members, and passes the
 * calculation itself to calc::RunCalcRequest.
 */
#include "ui/CalcPIForm.h"

#include "calc/CalcRequest.h"

using forms::TObject;

TCalcPIForm* CalcPIForm = nullptr;

// The TForm base is constructed before the members, so the lookups by name can rely on it; the
// handlers capture this.
TCalcPIForm::TCalcPIForm(forms::TComponent* Owner)
    : TForm(Owner, u"TCalcPIForm",
            {{u"Button1Click", [this](TObject* Sender) { Button1Click(Sender); }},
             {u"Button2Click", [this](TObject* Sender) { Button2Click(Sender); }}}),
      InputLabel(FindComponent<forms::TLabel>(u"InputLabel")),
      NEdit(FindComponent<forms::TEdit>(u"NEdit")),
      Button1(FindComponent<forms::TButton>(u"Button1")),
      Button2(FindComponent<forms::TButton>(u"Button2")),
      Label1(FindComponent<forms::TLabel>(u"Label1")),
      PiOutMemo(FindComponent<forms::TMemo>(u"PiOutMemo")) {}

void TCalcPIForm::Button1Click(TObject* /*Sender*/) {
    // The typed text goes over unparsed and unchecked.
    calc::RunCalcRequest(NEdit->Text(), PiOutMemo->Lines());
}

void TCalcPIForm::Button2Click(TObject* /*Sender*/) {
    Close();
}
