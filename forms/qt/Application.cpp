// TApplication on Qt: a QApplication of its own making, its event loop, and message boxes for
// failures in event handlers.
#include "forms/Application.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QMessageBox>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "forms/qt/Native.h"

namespace forms {

namespace {

TApplication theApplication;

// Made by Initialize and ended by Run. A test that never runs leaves it to the end of the
// process: destroyed among the static objects, it would outlive Qt's own.
QApplication* nativeApplication = nullptr;

std::string ExecutableName() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("program") : self.filename().string();
}

// The program's icon as the resources carry it: one PNG per size under :/icons/MAINICON.
QIcon MainIcon() {
    QIcon icon;
    for (QDirIterator images(":/icons/MAINICON", {"*.png"}, QDir::Files); images.hasNext();) icon.addFile(images.next());
    return icon;
}

}  // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { DestroyComponents(); }

void TApplication::Initialize() {
    if (nativeApplication) return;
    // Qt reads its own options from the command line; this program takes none, so Qt sees the
    // program's name alone, which also names its windows to the window manager.
    static std::string name = ExecutableName();
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    nativeApplication = new QApplication(argc, argv);
    // Only closing the main form ends Run, as it does on every platform of the layer.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(MainIcon());
    qt::InstallFaces();
}

String TApplication::Title() const {
    const std::string name = ExecutableName();
    return FromUtf8(name.substr(0, name.find_last_of('.')));  // npos keeps the whole name
}

void TApplication::Run() {
    if (createFailed_) std::exit(EXIT_FAILURE);
    if (!mainForm_) return;
    // MainFormOnTaskBar asks for nothing here: the window manager gives every top-level window
    // its own taskbar entry, and the main form is the program's only one.
    mainForm_->Show();
    if (!terminated_) QApplication::exec();
    terminated_ = true;
    // The forms go first, then the application they need, before the static objects of Qt go.
    mainForm_ = nullptr;
    DestroyComponents();
    delete nativeApplication;
    nativeApplication = nullptr;
}

void TApplication::ProcessMessages() { QApplication::processEvents(); }

void TApplication::Terminate() {
    terminated_ = true;
    QApplication::exit(0);
}

void TApplication::HandleException(const std::exception& e) {
    QWidget* owner = mainForm_ && mainForm_->Visible() ? mainForm_->Native().Window() : nullptr;
    QMessageBox box(QMessageBox::Critical, qt::ToQString(Title()), QString::fromUtf8(e.what()), QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace forms
