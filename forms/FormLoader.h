#pragma once
// Builds a form from its parsed description, for TForm's constructor: a walk over the
// description that makes each control and sets each property by name, through the classes'
// own property tables (Properties.h). It fills any parent of controls, told its class and its
// density, so it stands below the form that calls it. Every length and font height in the description is at
// its PixelsPerInch and is scaled to the form's own density on the way in.

#include "forms/Control.h"
#include "forms/Properties.h"
#include "forms/description/FormDescription.h"

namespace forms {

// FormDescriptionError, naming the line, for an object of another class than className, an
// unknown class or property, a value of the wrong kind or out of range, a second control of
// the same name, or an event naming a handler the form does not have.
// `form` is of class `formClass` and at `pixelsPerInch`.
void LoadForm(TControlParent& form, const TClassInfo& formClass, int pixelsPerInch, const FormObject& description,
              const String& className, const TEventHandlers& handlers);

// Lays a form made from `description` out anew at the form's present density: every length
// and font height again from the design's, so that no error builds up from move to move.
void RescaleForm(TControlParent& form, const TClassInfo& formClass, int pixelsPerInch, const FormObject& description);

}  // namespace forms
