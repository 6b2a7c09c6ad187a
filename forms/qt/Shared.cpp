// The helpers the Qt backend's sources share: the system's colours, the faces the forms name,
// and fonts.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "forms/qt/Shared.h"

namespace forms::qt {

QColor SystemColor(TColor color) {
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
        case TColor::clBtnFace: return palette.color(QPalette::Window);
        case TColor::clWindow: return palette.color(QPalette::Base);
        case TColor::clWindowText: return palette.color(QPalette::WindowText);
    }
    return palette.color(QPalette::Base);
}

namespace {

// The faces the forms name, and where Debian has them. Wine's Tahoma (fonts-wine) lies outside
// the folders the system's font configuration searches, so it is loaded from its files: the
// regular one at the start, the bold one when a bold font of it is first made. The Song face,
// "宋体" or "SimSun", is stood in for by AR PL UMing (fonts-arphic-uming), a Song face of the
// same style, where neither name is installed.
struct Face {
    const char16_t* names[2];
    const char* family;
    const char* regularFile;
    const char* boldFile;
};
constexpr Face kFaces[] = {
    {{u"Tahoma"}, "Tahoma", "/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"},
    {{u"宋体", u"SimSun"}, "AR PL UMing CN", nullptr, nullptr},
};

// The bold files of the families loaded from their files, until each is loaded, by the family's
// name in lower case.
QHash<QString, QString>& BoldFilesToLoad() {
    static QHash<QString, QString> files;
    return files;
}

// Each name of a face that no installed family has, with the installed family that stands in
// for it. A font asks for that family by its own name: asked for by a name Qt knows no family
// of, Qt would first look through the system's whole list of fallbacks for that name (a font
// configuration query over every font), once for each script, before it took the substitute.
QHash<QString, QString>& StandIns() {
    static QHash<QString, QString> standIns;
    return standIns;
}

}  // namespace

void InstallFaces() {
    const QStringList installed = QFontDatabase::families();
    for (const Face& face : kFaces) {
        const QString family = QString::fromUtf8(face.family);
        if (!installed.contains(family) && face.regularFile) {
            QFontDatabase::addApplicationFont(QString::fromUtf8(face.regularFile));
            if (face.boldFile) BoldFilesToLoad().insert(family.toLower(), QString::fromUtf8(face.boldFile));
        }
        // The first of the face's names that is installed, or else the family that stands in.
        QString standIn = family;
        for (const char16_t* name : face.names)
            if (name && installed.contains(ToQString(name), Qt::CaseInsensitive)) {
                standIn = ToQString(name);
                break;
            }
        for (const char16_t* name : face.names) {
            if (!name || ToQString(name) == standIn) continue;
            StandIns().insert(ToQString(name), standIn);
            QFont::insertSubstitution(ToQString(name), standIn);
        }
    }
}

namespace {

// QT_SCREEN_SCALE_FACTORS as the desktop set it, before TakeWholeScreenFactors.
QString& DesktopScreenFactors() {
    static QString factors;
    return factors;
}

// Each entry of the variable: "NAME=FACTOR" for the screen of that name, or "FACTOR" for the
// screen at its place, separated by semicolons.
struct ScreenFactor {
    QString name;  // empty for one given by place
    double factor = 0;
};
QList<ScreenFactor> ParsedScreenFactors(const QString& variable) {
    QList<ScreenFactor> parsed;
    for (const QString& entry : variable.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        bool ok = false;
        const double factor = (equals < 0 ? entry : entry.mid(equals + 1)).toDouble(&ok);
        parsed.append({equals < 0 ? QString() : entry.left(equals), ok && factor > 0 ? factor : 0});
    }
    return parsed;
}

}  // namespace

void TakeWholeScreenFactors() {
    const QString variable = qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS");
    DesktopScreenFactors() = variable;
    if (variable.isEmpty()) return;
    QStringList whole;
    for (const ScreenFactor& entry : ParsedScreenFactors(variable)) {
        const QString factor = QString::number(entry.factor > 0 ? std::max(1.0, std::floor(entry.factor)) : 1.0);
        whole << (entry.name.isEmpty() ? factor : entry.name + QLatin1Char('=') + factor);
    }
    qputenv("QT_SCREEN_SCALE_FACTORS", whole.join(QLatin1Char(';')).toUtf8());
}

namespace {
double& FontDensityRest() {
    static double rest = 1;
    return rest;
}
}  // namespace

void TakeWholeFontDensity() {
    const int density = qEnvironmentVariableIntValue("QT_FONT_DPI");
    if (density <= 0) return;
    const int whole = std::max(1, density / kReferencePixelsPerInch);
    FontDensityRest() = double(density) / (whole * kReferencePixelsPerInch);
    qputenv("QT_FONT_DPI", QByteArray::number(whole * kReferencePixelsPerInch));
}

double DesktopFontDensityRest() { return FontDensityRest(); }

double DesktopScreenFactor(const QScreen& screen) {
    const QList<ScreenFactor> entries = ParsedScreenFactors(DesktopScreenFactors());
    const qsizetype place = QGuiApplication::screens().indexOf(&screen);
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].name.isEmpty() ? i == place : entries[i].name == screen.name()) return entries[i].factor;
    return 0;
}

QFont MakeFont(const TFont& font) {
    const QString name = ToQString(font.Name);
    QFont native(StandIns().value(name, name));
    native.setStyleHint(QFont::AnyStyle);
    if (font.Height < 0) {
        native.setPixelSize(-font.Height);
    } else if (font.Height > 0) {
        // A cell height: find the em that gives it, from the face's own proportions.
        native.setPixelSize(font.Height);
        const int cell = QFontMetrics(native).height();
        if (cell > 0) native.setPixelSize(std::max(1, static_cast<int>(std::lround(double(font.Height) * font.Height / cell))));
    }
    native.setBold(font.Style.contains(TFontStyle::fsBold));
    if (native.bold())
        if (const QString file = BoldFilesToLoad().take(native.family().toLower()); !file.isEmpty()) QFontDatabase::addApplicationFont(file);
    native.setItalic(font.Style.contains(TFontStyle::fsItalic));
    native.setUnderline(font.Style.contains(TFontStyle::fsUnderline));
    native.setStrikeOut(font.Style.contains(TFontStyle::fsStrikeOut));
    return native;
}

}  // namespace forms::qt
