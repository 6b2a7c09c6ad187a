#pragma once
// Builds a form from its parsed description, for TForm's constructor: a walk over the
// description that makes each control and sets each property by name, through the classes'
// own property tables (Properties.h). Every length and font height in the description is at
// its PixelsPerInch and is scaled to the form's own density on the way in.

#include "forms/Form.h"
#include "forms/description/FormDescription.h"

namespace forms {

// FormDescriptionError, naming the line, for an object of another class than className, an
// unknown class or property, a value of the wrong kind or out of range, a second control of
// the same name, or an event naming a handler the form does not have.
void LoadForm(TForm& form, const FormObject& description, const String& className,
              const TEventHandlers& handlers);

// Lays a form made from `description` out anew at the form's present density: every length
// and font height again from the design's, so that no error builds up from move to move.
void RescaleForm(TForm& form, const FormObject& description);

}  // namespace forms
