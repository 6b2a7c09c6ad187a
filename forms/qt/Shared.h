#pragma once
// The Qt 6 Widgets backend, on X11 and on Wayland: what it implements of
// forms/backend/Backend.h, and where.
//   Platform        Platform.cpp  a QApplication of the layer's own, its event loop, the
//                                 program's resources (Qt resources under forms/), message boxes
//   Window          Window.cpp    a form's top-level widget
//   FrameKeeper     FrameKeeper.cpp  where that widget's frame goes (X11), and keeps going
//   SizeKeeper      SizeKeeper.cpp   a dialog's size kept through maximise requests and resizes
//   Control         Control.cpp   the base of every control: a widget on the form's widget
//   the controls    Label.cpp     Qt's widgets, one file per kind, each kind's maker beside
//   and makers      Edit.cpp      it: a QLabel, a QLineEdit, the push button (and the base of
//                   Buttons.cpp   any kind over a QAbstractButton), a QPlainTextEdit
//                   Memo.cpp
//   ThePlatform()   Platform.cpp
//   Placement       Window.cpp    the screens' available areas for forms/Placement.h
//
// Implemented:
//   - labels, a single-line input (one line of whole characters within its limit however the
//     text comes: keys, pastes, the middle button, drops, an input method; its undo history
//     kept), push buttons (Enter or Space while focused, as on Windows), and a memo (read-only,
//     scroll bars; a read-only memo's text cannot be dragged away);
//   - fonts, with the faces the forms name (Tahoma, 宋体) found in Debian's fonts; the
//     palette's colours; a dialog's frame, whose size nothing changes (a maximised state is
//     refused), or a sizeable one; the form centred once the window manager has framed it, and
//     kept where it can be reached as the screens change;
//   - the screen's density and each change of it while the program runs (another screen,
//     Xft.dpi, a Wayland output's scale, KDE Plasma's screen factors), the form laid out anew;
//   - Tab and Shift+Tab in the form's own order;
//   - assistive technology (AT-SPI): a field named by the label whose FocusControl it is, a
//     memo by its accessible name, and interfaces of its own for the edit and the memo (whose
//     lines read as the rows they are shown in);
//   - a display that cannot be opened, said in one line.
// Missing:
//   - the taskbar flag does nothing (onTaskBar: the window manager gives every top-level window
//     its entry); on Wayland the frame is not placed, as the compositor places windows;
//   - no default or cancel button, no accelerator keys, no mnemonic on a label (plain text);
//   - no undo in a memo (Win32's has a step of it).
//
// What the Qt backend's sources share: texts between the layer's String and QString, fonts and
// colours (Shared.cpp), and the backend's controls and form window. The widgets behind the
// layer's forms and controls, for tests that drive and read them: NativeOf.h.

#include <QEvent>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "forms/backend/Backend.h"

class QFont;
class QScreen;

namespace forms::qt {

// QString is UTF-16 too: the code units carry over as they are.
inline QString ToQString(const String& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}
inline String FromQString(const QString& text) {
    return String(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// The system colour of a role in the application's palette.
QColor SystemColor(TColor color);

// Makes the faces the forms name available under their names: loads faces Debian keeps out of
// the system's font configuration, and substitutes installed families for the others. Called
// once the application is made.
void InstallFaces();

// The native font for a font as a control asks for it: the face resolved to an installed family
// (see InstallFaces), a negative height taken as the pixel height of the characters without
// internal leading (the em), a positive one as the height of the character cell.
QFont MakeFont(const TFont& font);

// The logical dots per inch of a screen at a scale of 1.
constexpr int kReferencePixelsPerInch = 96;

// A desktop's scale for each screen in QT_SCREEN_SCALE_FACTORS (KDE Plasma sets it, with an
// Xft.dpi of the same scale): Qt is left the whole part of each, the form scales the rest itself,
// as it does for a density. Called once, before the application is made.
void TakeWholeScreenFactors();
// Where Qt is to keep fractional scales (Wayland's), it would also take a QT_FONT_DPI that is not
// a whole multiple of 96 for a fractional scale: Qt is left the whole multiple, the form scales
// the rest itself (DesktopFontDensityRest: the user's density over Qt's, 1 when none was taken).
// Called once, before the application is made.
void TakeWholeFontDensity();
double DesktopFontDensityRest();
// The scale the desktop gave the screen in QT_SCREEN_SCALE_FACTORS, by its name or its place
// among the screens, as Qt reads the variable; 0 when it gave none.
double DesktopScreenFactor(const QScreen& screen);

// A control's widget, a child of its form's window, with the palette roles it paints its
// background and its text with.
class Control : public virtual backend::Control {
public:
    // form: the window the makers of controls are given, whose widget becomes the widget's parent.
    Control(backend::Window& form, QWidget* widget, QPalette::ColorRole background, QPalette::ColorRole text);

    QWidget* Widget() const { return widget_.get(); }

    backend::Bounds GetBounds() const override;
    void SetBounds(const backend::Bounds& bounds) override;
    void SetFont(const TFont& font) override;
    void SetColor(TColor color) override;
    bool Focused() const override;
    void SetFocus() override;
    void SetAccessibleName(const String& name) override;

private:
    std::unique_ptr<QWidget> widget_;
    QPalette::ColorRole backgroundRole_;
    QPalette::ColorRole textRole_;
};

// The control whose widget this is, or nullptr.
Control* ControlOf(const QWidget* widget);

// Where a form's window's frame goes and keeps going on a platform where the client places its
// windows (X11): centred with the window manager's real frame as it comes, around the same centre
// after a density change, and back onto the screens when they change, each by the placing rule
// (forms/Placement.h). It watches by timers of its own; the window tells it what happens.
class FrameKeeper final : public QObject {
public:
    // clientSize: the size the window's client area is to have; inOwnFrame: whether its frame is
    // its own to place (not a maximised or full-screen state's).
    FrameKeeper(QWidget& window, std::function<QSize()> clientSize, std::function<bool()> inOwnFrame);

    // The window is about to show: centres it, and again with each frame the window manager gives
    // it while it is watched.
    void CentreOnShow();
    // Centres again with the frame the window manager has set, if it has changed while watched.
    void CentreOnceFramed();
    // Notes where the frame's centre is in device pixels, as the density starts to change.
    void NoteCentre();
    // The density has changed: puts the frame back around that centre once the window has its
    // new size, and again with each new frame the window manager gives it for a while after.
    void PlaceAroundCentre();
    // The screens have changed (one smaller, one gone): after a moment, the frame is brought back
    // onto them.
    void ScreensChanged();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QWindow* Handle() const;
    void Centre();
    // A frame of that size in the middle of the desktop.
    QRect Centred(const QSize& size) const;
    // Where the frame goes so that it can be reached, on Qt's screens.
    static QRect OnScreen(const QRect& frame, int titleHeight);
    void PlaceAfterDensity();
    void KeepOnScreen();

    QWidget& window_;
    std::function<QSize()> clientSize_;
    std::function<bool()> inOwnFrame_;
    QPointF densityCentre_;           // the frame's centre in device pixels, while the density changes
    int densityWatch_ = 0;            // the timer that looks for the window's new size and frame
    int densityTicks_ = 0;            // its looks, one every frame watch interval
    static constexpr int kDensityTicks = 100;  // 2 s
    std::optional<QMargins> densityPlacedWith_;  // the frame's margins the window was placed with since
    int screenWait_ = 0;              // the timer before the frame is brought back onto the screens
    static constexpr int kScreenWait = 300;  // ms
    bool centrePending_ = false;      // the frame still watched, to centre with the real one
    QMargins centredWith_;            // the frame's margins the window was last centred with
    int frameWatch_ = 0;              // the timer that looks for the frame meanwhile
    int frameWatchTicks_ = 0;
    static constexpr int kFrameWatchInterval = 20;    // ms
    static constexpr int kFrameWatchTicks = 500;      // 10 s: no window manager frames it later
};

// A dialog's size kept its own (a fixed size): a maximise or full-screen request undone, by the
// window manager on X11 and, on Wayland, once the compositor has granted it, the size yielded to
// the state meanwhile; another client's resize taken back. The window tells it what happens.
class SizeKeeper final : public QObject {
public:
    explicit SizeKeeper(QWidget& window);

    // Watches the native window's state requests (once for each native window).
    void Watch(QWindow* handle);
    // The window has been resized, or its state has changed.
    void Event(QEvent::Type type);
    // X11: asked out of a maximised or full-screen state, and not yet put back.
    bool Leaving() const { return leavingState_; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool Fixed() const;
    void ReclaimSize();
    // Wayland: asks out of the maximised state the compositor has granted, and again while it
    // has not confirmed the state left.
    void AskOutOfState();
    void WatchLeaving();
    // Out of a maximised or full-screen state the window manager has put the window back: if it
    // left the size to the client, the dialog takes its own, where the window now is.
    void SizeBackAfterState();

    QWidget& window_;
    QSize yieldedSize_;               // the fixed size, while yielded to a maximised state
    static constexpr int kYieldWait = 2000;  // ms for the compositor to grant it
    static constexpr int kLeaveWait = 500;   // ms for it to confirm the state left
    static constexpr int kLeaveAsks = 20;    // asks out before the compositor is left to it
    bool leaveWatched_ = false;       // a check for the compositor's confirmation is due
    int leaveAsks_ = 0;               // asks out since the state was granted
    bool leavingState_ = false;       // X11: asked out of a maximised or full-screen state
    bool sizedByState_ = false;       // and resized by it meanwhile
    int restores_ = 0;                // size restores in a row that have not taken
    int sizeWait_ = 0;                // the timer before the size is taken back
    static constexpr int kSizeWait = 150;    // ms
    static constexpr int kMaxRestores = 5;
};

// A form's window. It hands the close box, Tab and activation to the form, so that closing,
// the tab order and the focus follow the layer's rules.
class Window final : public QWidget, public backend::Window {
public:
    explicit Window(backend::WindowEvents& events);

    String Caption() const override;
    void SetCaption(const String& caption) override;
    void SetFrame(TFormBorderStyle style, int clientWidth, int clientHeight, bool onTaskBar) override;
    int ClientWidth() const override { return width(); }
    int ClientHeight() const override { return height(); }
    void SetColor(TColor color) override;
    int PixelsPerInch() const override;
    bool Visible() const override { return isVisible(); }
    void Show(bool centre) override;
    void Hide() override { hide(); }
    backend::Control* FocusedControl() const override;
    void SetTabOrder(const std::vector<backend::Control*>& order) override;
    // Whether the form has a dialog's frame (bsDialog): assistive technology announces it as one.
    bool IsDialog() const { return dialog_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Whether the window has a size of its own (a dialog's).
    bool Fixed() const;
    // The size the client area is to have: a dialog's own, or the one it has.
    QSize ClientSize() const;
    // Whether the frame is the window's own, to be placed: not a maximised or full-screen
    // state's (needs the native window).
    bool InOwnFrame() const;
    // Follows the screen the window is on: its density and its size, as they change.
    void WatchScreen();
    // The screen's density is changing (the user's scale, set while the program runs): notes
    // where the frame's centre is on the screen, in the screen's own pixels, before anything moves.
    void DensityChanging();
    // The density has changed: the form lays itself out anew, Qt's widgets paint at the new
    // ratio, and the frame is put back around the centre it had.
    void FollowDensity();
    // The screens have changed: on X11 the frame keeper brings the frame back onto them; on
    // Wayland the window follows its output's scale.
    void ScreensChanged();
    void FollowOutputScale();
    void RemakeAtScale(qreal scale);

    backend::WindowEvents& events_;
    bool dialog_ = false;
    QMetaObject::Connection screenWatch_[3];  // the density, the size and the work area of its screen
    FrameKeeper frame_;
    bool densityPending_ = false;
    qreal shownRatio_ = 1;            // device pixels per Qt pixel the window was last laid out at
    bool stateWatched_ = false;       // the native window's states and exposures are watched
    qreal remadeAtScale_ = 0;         // the output scale the native window was last made anew at
    struct {
        qreal output = 0, window = 0;
    } scaleSeen_;                     // the output's scale and the window's ratio when last seen to agree
    static constexpr int kScaleWait = 300;   // ms for Qt to follow a new output scale itself
    SizeKeeper size_;
};

}  // namespace forms::qt
