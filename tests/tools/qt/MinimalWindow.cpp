// The floor for the program's start: a plain Qt 6 Widgets window with the same kinds of widget
// in the same places (two labels, a line edit, two buttons, a wrapping read-only text area), in
// the faces the form names, built with the same flags, and nothing else. Not a test: the start-up
// timing in scripts/docs/measure.sh linux runs it beside the program.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace {

template <typename Widget>
Widget* Place(Widget* widget, int x, int y, int width, int height, const char* family, int pixels) {
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixels);
    widget->setFont(font);
    widget->setGeometry(x, y, width, height);
    return widget;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setFixedSize(640, 518);
    Place(new QLabel(QString::fromUtf8("小数位数 = "), &window), 34, 27, 120, 22, "AR PL UMing CN", 22);
    Place(new QLineEdit(QStringLiteral("1"), &window), 155, 26, 89, 24, "AR PL UMing CN", 18);
    Place(new QLabel(QString::fromUtf8("（≤ 9999）"), &window), 264, 27, 92, 22, "Tahoma", 18);
    Place(new QPushButton(QString::fromUtf8("确定"), &window), 410, 21, 78, 34, "AR PL UMing CN", 18);
    Place(new QPushButton(QString::fromUtf8("退出"), &window), 525, 21, 79, 34, "AR PL UMing CN", 18);
    auto* memo = Place(new QPlainTextEdit(&window), 34, 75, 570, 420, "Tahoma", 18);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    window.show();
    return QApplication::exec();
}
