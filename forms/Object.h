#pragma once
// The root of the layer's classes, and the event that controls raise.

#include <functional>

#include "rtl/Text.h"

namespace forms {

// The layer speaks the run-time library's text: UTF-16, converted to UTF-8 at the edges.
using rtl::FromUtf8;
using rtl::String;
using rtl::ToUtf8;

// Windows, controls and the application object are identities, not values: none of them
// can be copied or moved.
class TObject {
public:
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

protected:
    TObject() = default;
};

// A handler of an event such as a click; Sender is the object that raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace forms
