// What only the Qt backend's window has, read from its live widgets: the hints it gives the
// window manager, the installed families its fonts resolve to, how its memo lays out a long line.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextLayout>

#include "forms/qt/Shared.h"
#include "forms/qt/NativeOf.h"
#include "tests/window/WindowTest.h"

namespace {

TEST_F(CalcPIWindowTest, FixedSizeWithTheCloseBoxAlone) {
    ASSERT_EQ(design::Identifier(Designed().Form(), "BorderStyle"), u"bsDialog");
    QWidget* window = forms::qt::NativeOf(*form_);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "the frame shows only the buttons asked for";
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    const QSize size = window->size();
    EXPECT_EQ(window->minimumSize(), size);
    EXPECT_EQ(window->maximumSize(), size);
    window->resize(size + QSize(100, 100));
    driver::ProcessEvents();
    EXPECT_EQ(window->size(), size);
}

// The faces the description names resolve to families installed here, and the face that draws
// is that family's own font file; the Song face has a glyph for every character it shows.
TEST_F(CalcPIWindowTest, FontsResolveToInstalledFamilies) {
    const QStringList installed = QFontDatabase::families();
    for (const auto* designed : Designed().ControlsWith("Font.Name")) {
        SCOPED_TRACE(designed->name);
        const QFont font = forms::qt::NativeOf(Control(*designed))->font();
        const QString family = QFontInfo(font).family();
        EXPECT_TRUE(installed.contains(family)) << family.toStdString();
        EXPECT_EQ(QRawFont::fromFont(font).familyName().toLower(), family.toLower());

        if (design::Text(*designed, "Font.Name") != u"宋体") continue;
        rtl::String shown = u"0123456789";
        for (const char* property : {"Caption", "Text"})
            if (design::Has(*designed, property)) shown += design::Text(*designed, property);
        const QRawFont song = QRawFont::fromFont(font);
        for (char16_t c : shown) EXPECT_TRUE(song.supportsCharacter(QChar(c))) << "U+" << std::hex << static_cast<int>(c);
    }
}

// A bold Tahoma is drawn with Tahoma's own bold face, not the regular one made heavier, though
// its file is read only when such a font is first made.
TEST_F(CalcPIWindowTest, ABoldTahomaIsTheBoldFace) {
    const QFont regular = forms::qt::MakeFont({.Name = u"Tahoma", .Height = -22, .Color = forms::TColor::clWindowText, .Style = {}});
    EXPECT_EQ(QRawFont::fromFont(regular).styleName(), QStringLiteral("Regular"));
    const QFont bold = forms::qt::MakeFont({.Name = u"Tahoma", .Height = -22, .Color = forms::TColor::clWindowText, .Style = {forms::TFontStyle::fsBold}});
    const QRawFont face = QRawFont::fromFont(bold);
    EXPECT_EQ(face.familyName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(face.styleName(), QStringLiteral("Bold"));
}

// The window's icon is the drawing's own pixels at every size it is drawn at: those of the PNG of
// that size installed for the desktop's icon theme, colour for colour where a pixel shows.
TEST_F(CalcPIWindowTest, TheWindowIconIsTheDrawingAtEverySize) {
    const QIcon icon = forms::qt::NativeOf(*form_)->windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_EQ(sizes.size(), 5);
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        const QImage drawn(QStringLiteral(CALCPI_ICON_PNGS "/%1.png").arg(size.width()));
        ASSERT_EQ(drawn.size(), size);
        const QImage shown = icon.pixmap(size).toImage();
        ASSERT_EQ(shown.size(), size);
        int differing = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb want = drawn.pixel(x, y), got = shown.pixel(x, y);
                if (qAlpha(want) != qAlpha(got) || (qAlpha(want) > 0 && (want & 0xffffff) != (got & 0xffffff))) ++differing;
            }
        EXPECT_EQ(differing, 0);
    }
}

// The rectangle of a picture's pixels that differ from its background; empty when none do.
QRect InkOf(const QImage& picture, QRgb background) {
    int left = picture.width(), top = picture.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Every label shows its whole caption, whichever fonts draw its characters (a face the
// description names may lack some, which another installed font then draws, with a taller line
// of its own): the ink grabbed from the label in the window is the ink of a label alike in all
// but its size, which leaves the caption all the room it could take. Run under the font sets
// users have (tests/qt/fonts) at several densities.
TEST_F(CalcPIWindowTest, CaptionsDrawnWhole) {
    // The fonts of the set this run is for (CALCPI_FONT_FAMILIES, separated by ";") are there:
    // a set that lost its fonts would show nothing of them.
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : qEnvironmentVariable("CALCPI_FONT_FAMILIES").split(QLatin1Char(';'), Qt::SkipEmptyParts))
        ASSERT_TRUE(installed.contains(family)) << family.toStdString() << " is not installed";
    const auto labels = Designed().ControlsOf("TLabel");
    ASSERT_FALSE(labels.empty());
    for (const auto* designed : labels) {
        SCOPED_TRACE(designed->name);
        auto* shown = qobject_cast<QLabel*>(forms::qt::NativeOf(Control(*designed)));
        ASSERT_NE(shown, nullptr);
        QLabel roomy(shown->text(), shown->parentWidget());
        roomy.setTextFormat(shown->textFormat());
        roomy.setAlignment(shown->alignment());
        roomy.setFont(shown->font());
        roomy.setPalette(shown->palette());
        roomy.setAutoFillBackground(true);
        roomy.setGeometry(0, 0, 3 * shown->width() + 100, 3 * shown->height() + 100);
        const QRgb background = shown->palette().color(QPalette::Window).rgb();
        const QRect whole = InkOf(roomy.grab().toImage(), background);
        ASSERT_FALSE(whole.isEmpty()) << "the caption draws nothing";
        const QRect drawn = InkOf(shown->grab().toImage(), background);
        EXPECT_EQ(drawn, whole) << "label " << shown->width() << "x" << shown->height() << ", ink of the whole caption "
                                << whole.width() << "x" << whole.height() << " at " << whole.x() << "," << whole.y()
                                << ", shown " << drawn.width() << "x" << drawn.height() << " (device pixels), font "
                                << QFontInfo(shown->font()).family().toStdString();
        // Grown to its caption, it still keeps clear of the other controls.
        for (const auto* other : Designed().ControlsWith("Left")) {
            if (other == designed) continue;
            const QRect neighbour = forms::qt::NativeOf(Control(*other))->geometry();
            EXPECT_FALSE(shown->geometry().intersects(neighbour)) << "overlaps " << other->name;
        }
    }
}

// Every row of the wrapped digits but the last fills the memo's width: no more than two digits'
// room is left over, and none runs past it.
TEST_F(CalcPIWindowTest, ThePlacesOf9999FillEveryRow) {
    Enter(u"9999");
    Calculate();
    driver::ProcessEvents();
    const auto* memo = qobject_cast<QPlainTextEdit*>(forms::qt::NativeOf(*form_->PiOutMemo));
    const QTextBlock digits = memo->document()->findBlockByNumber(1);
    ASSERT_TRUE(digits.isValid() && digits.layout());
    const int rows = digits.layout()->lineCount();
    ASSERT_GT(rows, 100);
    const int width = memo->viewport()->width();
    const int digit = QFontMetrics(memo->font()).horizontalAdvance('0');
    for (int row = 0; row < rows; ++row) {
        const qreal used = digits.layout()->lineAt(row).naturalTextWidth();
        EXPECT_LE(used, width) << "row " << row;
        if (row < rows - 1) {
            EXPECT_GT(used, width - 2 * digit) << "row " << row;
        }
    }
}

// What assistive technology reads: the input is named by the label that introduces it (its
// caption without the " = " that only introduces the field on screen); buttons by their captions.
TEST_F(CalcPIWindowTest, TheInputIsAnnouncedByItsLabel) {
    auto nameOf = [](const forms::TControl& control) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(forms::qt::NativeOf(control));
        return accessible ? forms::qt::FromQString(accessible->text(QAccessible::Name)) : u"(no accessible interface)";
    };
    const auto& label = Designed().Control("InputLabel");
    ASSERT_EQ(design::Identifier(label, "FocusControl"), u"NEdit");
    const rtl::String caption = design::Text(label, "Caption");
    EXPECT_EQ(nameOf(*form_->NEdit), caption.substr(0, caption.find(u" =")));
    for (const forms::TButton* button : {form_->Button1, form_->Button2})
        EXPECT_EQ(nameOf(*button), design::Text(Designed().Control(rtl::ToUtf8(button->Name())), "Caption"));
}

// Through the accessibility interface, the read-only memo can be read, and its caret and
// selection set, but it offers nothing to edit with: assistive technology cannot rewrite it.
TEST_F(CalcPIWindowTest, AssistiveTechnologyReadsTheMemoButCannotEditIt) {
    Enter(u"12");
    Calculate();
    const rtl::String shown = MemoWithPi(12);
    ASSERT_EQ(driver::Text(*form_->PiOutMemo), shown);
    auto* widget = forms::qt::NativeOf(*form_->PiOutMemo);
    QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->state().readOnly);
    EXPECT_EQ(memo->editableTextInterface(), nullptr) << "a read-only memo offers to edit its text";
    if (QAccessibleEditableTextInterface* editable = memo->editableTextInterface()) {
        editable->replaceText(0, memo->textInterface()->characterCount(), QStringLiteral("x"));
        editable->insertText(0, QStringLiteral("x"));
        editable->deleteText(0, 2);
    }
    EXPECT_EQ(driver::Text(*form_->PiOutMemo), shown);

    QAccessibleTextInterface* text = memo->textInterface();
    ASSERT_NE(text, nullptr);
    const int length = static_cast<int>(shown.size());
    EXPECT_EQ(text->characterCount(), length);
    EXPECT_EQ(forms::qt::FromQString(text->text(0, length)), shown);
    text->setSelection(0, 2, 6);  // "3.14" of the second line, after "  " and its line break
    EXPECT_EQ(forms::qt::FromQString(qobject_cast<QPlainTextEdit*>(widget)->textCursor().selectedText()), u"\u2029" u"3.1");
    EXPECT_EQ(text->selectionCount(), 1);
    text->setCursorPosition(4);
    EXPECT_EQ(text->cursorPosition(), 4);
    EXPECT_EQ(text->selectionCount(), 0);
}

// The read-only memo's text is no drag source: a press inside its selection and a move with the
// button down select, as outside a selection, and start no drag (whose loop would hold the
// program until it ends). Its text can still be selected and copied.
TEST_F(CalcPIWindowTest, NoDragStartsFromTheMemo) {
    Enter(u"50");
    Calculate();
    auto* memo = qobject_cast<QPlainTextEdit*>(forms::qt::NativeOf(*form_->PiOutMemo));
    ASSERT_NE(memo, nullptr);
    memo->setFocus();
    memo->selectAll();
    ASSERT_TRUE(memo->textCursor().hasSelection());

    // A drag runs a loop of its own until the button goes up or Escape: a timer that fires while
    // the move has not returned has seen one, and ends it.
    bool moving = false, dragged = false;
    QTimer::singleShot(1500, [&] {
        if (!moving) return;
        dragged = true;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : memo, Qt::Key_Escape);
    });
    QWidget* viewport = memo->viewport();
    const QRect line = memo->cursorRect(QTextCursor(memo->document()->findBlockByNumber(1)));
    const QPoint from = line.center() + QPoint(20, 0), to = from + QPoint(100, 0);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    moving = true;
    for (int step = 1; step <= 10; ++step) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 10, viewport->mapToGlobal(from + (to - from) * step / 10),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    moving = false;
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    QTest::qWait(1700);
    EXPECT_FALSE(dragged) << "a drag started from the memo";
    // What the press and move selected instead: the text between them, which copies.
    const QString selected = memo->textCursor().selectedText();
    EXPECT_FALSE(selected.isEmpty());
    EXPECT_LT(selected.size(), memo->toPlainText().size());
    driver::Command(*form_->PiOutMemo, driver::EditCommand::Copy);
    EXPECT_EQ(driver::ClipboardText(), forms::qt::FromQString(selected));
}

// Qt's own texts in the window, as the context menus of the input and the memo, are in the
// user's language where Qt's translations have it: Chinese under zh_CN (run so by the tests'
// own entry), English otherwise.
TEST_F(CalcPIWindowTest, ContextMenusInTheUsersLanguage) {
    const bool chinese = QLocale().language() == QLocale::Chinese;
    if (!chinese && QLocale().language() != QLocale::English && QLocale().language() != QLocale::C)
        GTEST_SKIP() << "run under " << QLocale().name().toStdString() << ": the cases are Chinese and English";
    SCOPED_TRACE(QLocale().name().toStdString());
    const QString copy = chinese ? QStringLiteral("复制") : QStringLiteral("Copy");
    const QString selectAll = chinese ? QStringLiteral("全选") : QStringLiteral("Select All");
    auto* input = qobject_cast<QLineEdit*>(forms::qt::NativeOf(*form_->NEdit));
    auto* memo = qobject_cast<QPlainTextEdit*>(forms::qt::NativeOf(*form_->PiOutMemo));
    ASSERT_TRUE(input && memo);
    for (QMenu* menu : {input->createStandardContextMenu(), memo->createStandardContextMenu()}) {
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        delete menu;
        const QString all = texts.join(QStringLiteral(" | "));
        EXPECT_TRUE(all.contains(copy)) << all.toStdString();
        EXPECT_TRUE(all.contains(selectAll)) << all.toStdString();
    }
}

// The input's context menu pastes as Ctrl+V does: the whole clipboard filtered before any cut,
// in one step that Ctrl+Z undoes.
TEST_F(CalcPIWindowTest, TheContextMenusPasteIsFilteredWholeAndUndone) {
    auto* input = qobject_cast<QLineEdit*>(forms::qt::NativeOf(*form_->NEdit));
    ASSERT_NE(input, nullptr);
    // Opens the menu as a right click does and triggers the action Ctrl+V's shortcut names.
    const auto pasteFromMenu = [input] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), input->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(input, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        bool triggered = false;
        for (QAction* action : menu->actions())
            if (!triggered && action->text().endsWith(shortcut)) {
                action->trigger();
                triggered = true;
            }
        menu->close();
        return triggered;
    };

    driver::PutOnClipboard(rtl::String(40000, u'\u200B') + u"9999");
    driver::Focus(*form_->NEdit);
    driver::Command(*form_->NEdit, driver::EditCommand::SelectAll);
    ASSERT_TRUE(pasteFromMenu());
    EXPECT_EQ(driver::Text(*form_->NEdit), u"9999");

    form_->NEdit->SetText(u"12");
    driver::Press(*form_->NEdit, driver::Key::End);
    driver::PutOnClipboard(u"\t3");
    ASSERT_TRUE(pasteFromMenu());
    EXPECT_EQ(driver::Text(*form_->NEdit), u"123");
    driver::Command(*form_->NEdit, driver::EditCommand::Undo);
    EXPECT_EQ(driver::Text(*form_->NEdit), u"12");
}

// In a right-to-left language the window stays as designed: every control where it was placed,
// the input's text and the memo's digits from the left, the memo's scroll bar on its right, as a
// screen of numbers reads. Qt's own texts (the context menus) are still in the user's language.
// Run under Hebrew and Arabic by the tests' own entries, and in the other languages as well.
// How far two colours are apart, in the channel that differs most.
int Distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The input field shows its edge against the window, and where the focus is, under the styles
// users set: Fusion, and Adwaita's (light, dark, high contrast), which leave the frame and the
// focus ring out of a line edit as low as the form's field. Read at the middle of its left edge.
TEST_F(CalcPIWindowTest, TheInputHasAnEdgeAndAFocusRingUnderEveryStyle) {
    auto* edit = qobject_cast<QLineEdit*>(forms::qt::NativeOf(*form_->NEdit));
    ASSERT_NE(edit, nullptr);
    const QString original = QApplication::style()->name();
    const auto edge = [&] {
        const QImage shown = edit->grab().toImage();
        QRgb farthest = shown.pixel(0, shown.height() / 2);
        const QRgb window = edit->parentWidget()->palette().color(QPalette::Window).rgb();
        for (int x = 0; x < 3; ++x)
            if (Distance(shown.pixel(x, shown.height() / 2), window) > Distance(farthest, window))
                farthest = shown.pixel(x, shown.height() / 2);
        return farthest;
    };
    for (const char* name : {"Fusion", "Adwaita", "Adwaita-Dark", "Adwaita-HighContrast"}) {
        SCOPED_TRACE(name);
        QStyle* style = QStyleFactory::create(QString::fromLatin1(name));
        ASSERT_NE(style, nullptr) << "the style is not installed";
        QApplication::setStyle(style);
        const QRgb window = edit->parentWidget()->palette().color(QPalette::Window).rgb();
        driver::Focus(*form_->Button1);
        const QRgb unfocused = edge();
        driver::Focus(*form_->NEdit);
        const QRgb focused = edge();
        EXPECT_GE(Distance(unfocused, window), 24) << "no edge against the window";
        EXPECT_GE(Distance(focused, unfocused), 24) << "the focus does not show at the edge";
    }
    QApplication::setStyle(original);
}

TEST_F(CalcPIWindowTest, LeftToRightInEveryLanguage) {
    SCOPED_TRACE(QLocale().name().toStdString());
    const bool rightToLeft = QLocale().textDirection() == Qt::RightToLeft;
    if (rightToLeft) {
        // Qt's translation turns its own texts right to left: else this run shows nothing.
        ASSERT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft) << "Qt's translations for this language are missing";
    }
    QWidget* window = forms::qt::NativeOf(*form_);
    EXPECT_EQ(window->layoutDirection(), Qt::LeftToRight);
    for (const auto* designed : Designed().ControlsWith("Left")) {
        SCOPED_TRACE(designed->name);
        QWidget* widget = forms::qt::NativeOf(Control(*designed));
        EXPECT_EQ(widget->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(widget->x(), Scaled(design::Integer(*designed, "Left")));
    }

    auto* memo = qobject_cast<QPlainTextEdit*>(forms::qt::NativeOf(*form_->PiOutMemo));
    ASSERT_NE(memo, nullptr);
    Enter(u"9999");
    Calculate();
    const QScrollBar* bar = memo->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect barInMemo(bar->mapTo(memo, QPoint(0, 0)), bar->size());
    const QRect viewport(memo->viewport()->mapTo(memo, QPoint(0, 0)), memo->viewport()->size());
    EXPECT_GE(barInMemo.left(), viewport.right()) << "the scroll bar is not on the memo's right";
    // The first digit at the left of its row, the input's text at the left of the field.
    const QTextBlock digits = memo->document()->findBlockByNumber(1);
    EXPECT_LT(memo->cursorRect(QTextCursor(digits)).left(), viewport.width() / 4);
    auto* input = qobject_cast<QLineEdit*>(forms::qt::NativeOf(*form_->NEdit));
    ASSERT_NE(input, nullptr);
    input->setCursorPosition(0);
    EXPECT_LT(input->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), input->width() / 4);

    // The context menus in the user's language, as Qt's translation has its words.
    const std::pair<QMenu*, const char*> menus[] = {{input->createStandardContextMenu(), "QLineEdit"},
                                                    {memo->createStandardContextMenu(), "QWidgetTextControl"}};
    for (const auto& [menu, context] : menus) {
        const QString copy = QCoreApplication::translate(context, "&Copy");
        if (rightToLeft) EXPECT_NE(copy, QStringLiteral("&Copy")) << context << ": Qt's translations for this language are missing";
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        delete menu;
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.startsWith(copy); }))
            << copy.toStdString() << " not in " << texts.join(QStringLiteral(" | ")).toStdString();
    }
}

}  // namespace
