// Every change the user makes to an entry field's text counts as typing that text would:
// the context menu's Paste, Cut, Delete, Undo and Redo, a drop and a middle-click paste
// leave the results, in the main window the saved file and in the list window the priced
// table, exactly as typing the same text leaves them. And a typed key still computes once
// and hands over at most one save.

#include "core/number_text.h"
#include "gui/edit_trigger.h"
#include "gui/inflacion.h"
#include "gui/main_window_fixture.h"
#include "gui/price_list/window.h"
#include "settings/held_save.h"
#include "support/qt_printers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

using namespace tarvello;
using namespace tarvello::gui_test;
using tarvello::test::HeldSave;

namespace {

// A point inside the field, right of its text, where a click or a drop puts the cursor
// at the end.
QPoint end_of_text(const QLineEdit* field)
{
    return {field->width() - 2, field->height() / 2};
}

// Opens the field's own context menu, as a right click does, and clicks the item of that
// caption ("&Undo", "&Redo", "Cu&t", "&Paste", "Delete"; Qt's own, in English here).
void use_context_menu(QLineEdit* field, const char* item)
{
    const QPoint at = field->rect().center();
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &open);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu opened";
    const QList<QAction*> actions = menu->actions();
    const auto action = std::find_if(actions.begin(), actions.end(), [item](const QAction* a) {
        return a->text().section(u'\t', 0, 0) == QLatin1StringView(item);
    });
    ASSERT_NE(action, actions.end()) << item;
    ASSERT_TRUE((*action)->isEnabled()) << item;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(*action).center());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stayed open";
}

// Drags text in from elsewhere and drops it at the end of the field's text.
void drop_text(QLineEdit* field, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPoint at = end_of_text(field);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

void type_seven_at_end(QLineEdit* field)
{
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("7"));
}

struct EditPath {
    const char* name;
    void (*edit)(QLineEdit* field);  // changes the field's text as a user would
    QString (*text_after)(const QString& before);
};

QString seven_added(const QString& before)
{
    return before + u'7';
}

QString last_digit_gone(const QString& before)
{
    return before.chopped(1);
}

const EditPath edit_paths[] = {
    {"context menu Paste over the whole text",
     [](QLineEdit* field) {
         QGuiApplication::clipboard()->setText(QStringLiteral("90"));
         field->selectAll();
         use_context_menu(field, "&Paste");
     },
     [](const QString&) { return QStringLiteral("90"); }},
    {"context menu Cut of the last digit",
     [](QLineEdit* field) {
         field->setSelection(static_cast<int>(field->text().size()) - 1, 1);
         use_context_menu(field, "Cu&t");
     },
     last_digit_gone},
    {"context menu Delete of the last digit",
     [](QLineEdit* field) {
         field->setSelection(static_cast<int>(field->text().size()) - 1, 1);
         use_context_menu(field, "Delete");
     },
     last_digit_gone},
    {"context menu Undo of a typed digit",  // the results go back with the text
     [](QLineEdit* field) {
         type_seven_at_end(field);
         use_context_menu(field, "&Undo");
     },
     [](const QString& before) { return before; }},
    {"context menu Redo of an undone digit",
     [](QLineEdit* field) {
         type_seven_at_end(field);
         use_context_menu(field, "&Undo");
         use_context_menu(field, "&Redo");
     },
     seven_added},
    {"drop at the end of the text", [](QLineEdit* field) { drop_text(field, QStringLiteral("7")); },
     seven_added},
};

// On X11 the middle button pastes the text last selected anywhere.
const EditPath middle_click_paste[] = {
    {"middle-click paste at the end of the text",
     [](QLineEdit* field) {
         QGuiApplication::clipboard()->setText(QStringLiteral("7"), QClipboard::Selection);
         QTest::mouseClick(field, Qt::MiddleButton, {}, end_of_text(field));
     },
     seven_added},
};

QByteArray saved_file()
{
    QFile file(QStringLiteral("data.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

class FieldEditsTest : public MainWindowTest {
protected:
    FieldEditsTest() { open_in_set_up = false; }

    // What the user gets from the main window: the seven results and the saved file.
    QStringList main_window_outcome()
    {
        QCoreApplication::processEvents();
        settings_writer->wait_until_written();
        return result_texts() << QString::fromLatin1(saved_file());
    }

    // Each path edits the cost and then the VAT of a complete update; the outcome must be
    // that of typing the text the field then holds.
    void expect_main_window_edits_count_as_typing(std::span<const EditPath> paths)
    {
        open_window();
        for (const EditPath& path : paths) {
            for (const char* name : {"costo_unitario", "iva"}) {
                SCOPED_TRACE(std::string(path.name) + " in " + name);
                set_all(QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("21"),
                        QStringLiteral("0"));
                const QString before = field(name)->text();
                path.edit(field(name));
                ASSERT_EQ(field(name)->text(), path.text_after(before));
                const QStringList edited = main_window_outcome();

                type(name, field(name)->text());
                EXPECT_EQ(edited, main_window_outcome());
            }
        }
    }

    // The same in an inflation window over the main window, on its current price.
    void expect_inflation_edits_count_as_typing(std::span<const EditPath> paths)
    {
        open_window();
        InflationWindow* page = inflacion(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        auto* precio_actual = page->findChild<QLineEdit*>(QStringLiteral("precio_actual"));
        auto* precio_anterior = page->findChild<QLineEdit*>(QStringLiteral("precio_anterior"));
        auto* markup = page->findChild<QLabel*>(QStringLiteral("markup"));
        auto* result = page->findChild<QLabel*>(QStringLiteral("result"));
        ASSERT_TRUE(precio_actual && precio_anterior && markup && result);
        const auto outcome = [&] {
            QCoreApplication::processEvents();
            return QStringList{markup->text(), result->text(),
                               result->palette().color(result->backgroundRole()).name()};
        };
        const auto type_actual = [&](const QString& text) {
            precio_actual->selectAll();
            QTest::keyClick(precio_actual, Qt::Key_Delete);
            QTest::keyClicks(precio_actual, text);
        };

        for (const EditPath& path : paths) {
            SCOPED_TRACE(path.name);
            precio_anterior->setText(QStringLiteral("100"));
            precio_actual->setText(QStringLiteral("110"));
            QTest::keyClick(precio_actual, Qt::Key_End);
            ASSERT_EQ(markup->text(), QStringLiteral("Inflación: %10.00"));
            path.edit(precio_actual);
            ASSERT_EQ(precio_actual->text(), path.text_after(QStringLiteral("110")));
            const QStringList edited = outcome();

            type_actual(precio_actual->text());
            EXPECT_EQ(edited, outcome());
        }
    }

    // The same in a list window's commission field, which the list's second row takes as
    // its default: the table must be priced again as typing would price it.
    void expect_list_window_edits_count_as_typing(std::span<const EditPath> paths)
    {
        open_window();
        set_all(QString(), QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"));
        window->open_price_list(QStringLiteral(TARVELLO_GUI_FIXTURES "/productos.csv"));
        auto* lista = window->findChild<PriceListWindow*>(QStringLiteral("lista_precios"));
        ASSERT_NE(lista, nullptr);
        auto* comision = lista->findChild<QLineEdit*>(QStringLiteral("lista_comision"));
        auto* cancelar = lista->findChild<QPushButton*>(QStringLiteral("lista_cancelar"));
        const QAbstractItemModel* table = lista->findChild<QTableView*>(QStringLiteral("lista_tabla"))->model();
        const auto outcome = [&] {
            // The repricing an edit started, if any, is done once Cancelar is off again.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !cancelar->isEnabled(); }));
            QStringList cells;
            for (int row = 0; row < table->rowCount(); ++row)
                cells << table->index(row, table->columnCount() - 1).data().toString();
            return cells;
        };
        const auto type_comision = [&](const QString& text) {
            comision->selectAll();
            QTest::keyClick(comision, Qt::Key_Delete);
            QTest::keyClicks(comision, text);
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 5 && !cancelar->isEnabled(); }));

        for (const EditPath& path : paths) {
            SCOPED_TRACE(path.name);
            comision->setText(QStringLiteral("30"));  // an undo history of its own for each path
            QTest::keyClick(comision, Qt::Key_End);
            const QStringList at_30 = outcome();
            path.edit(comision);
            ASSERT_EQ(comision->text(), path.text_after(QStringLiteral("30")));
            const QStringList edited = outcome();

            type_comision(comision->text());
            const QStringList typed = outcome();
            EXPECT_EQ(edited, typed);
            // 307 is out of range and changes nothing; 3 and 90 reprice the second row.
            const std::optional<double> value = read_rounded(comision->text());
            if (value && *value != 30 && *value <= 99) {
                EXPECT_NE(typed, at_30) << "the default commission prices the second row";
            }
        }
    }
};

TEST_F(FieldEditsTest, MenuAndDropEditsInTheMainWindowCountAsTyping)
{
    expect_main_window_edits_count_as_typing(edit_paths);
}

TEST_F(FieldEditsTest, MenuAndDropEditsInAnInflationWindowCountAsTyping)
{
    expect_inflation_edits_count_as_typing(edit_paths);
}

TEST_F(FieldEditsTest, MenuAndDropEditsInTheListWindowCountAsTyping)
{
    expect_list_window_edits_count_as_typing(edit_paths);
}

TEST_F(FieldEditsTest, MiddleClickPasteCountsAsTyping)
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "this platform has no selection clipboard";
    expect_main_window_edits_count_as_typing(middle_click_paste);
    expect_inflation_edits_count_as_typing(middle_click_paste);
}

// Each key is pressed and released apart, with the writer drained after each half, so a
// key that computed on its press as well as on its release would show two saves.
TEST_F(FieldEditsTest, EachKeyComputesOnceAndHandsOverOneSave)
{
    HeldSave held(save_settings);
    held.open();
    make_window(held.function());
    show_window();
    set_all(QString(), QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"));
    ASSERT_TRUE(held.texts().empty()) << "no complete update without a cost";
    QSignalSpy calculations(window->findChild<EditTrigger*>(), &EditTrigger::triggered);
    ASSERT_TRUE(calculations.isValid());

    QLineEdit* cost = field("costo_unitario");
    const auto settle = [&] {
        QCoreApplication::processEvents();
        settings_writer->wait_until_written();
    };
    // Three digits, a Backspace, and an End that edits nothing but still computes.
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_7, Qt::Key_2, Qt::Key_Backspace, Qt::Key_End}) {
        QTest::keyPress(cost, key);
        settle();
        QTest::keyRelease(cost, key);
        settle();
    }
    EXPECT_EQ(cost->text(), QStringLiteral("17"));
    EXPECT_EQ(text("total"), QStringLiteral("Precio: 29.39"));
    EXPECT_EQ(calculations.count(), 5);
    EXPECT_EQ(held.texts(), std::vector<QByteArray>(5, settings_file_text({30, 21, 0})));
}

// The user presses a digit, clicks a result while holding it, and releases it there.
TEST_F(FieldEditsTest, EditOfAKeyReleasedOutsideTheFieldsCounts)
{
    open_window();
    window->activateWindow();  // no window manager does it under Xvfb
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    set_all(QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0"));
    QLineEdit* cost = field("costo_unitario");
    ASSERT_TRUE(cost->hasFocus());

    QTest::keyPress(cost, Qt::Key_0);
    QTest::mouseClick(find<QLabel>("total"), Qt::LeftButton);
    ASSERT_FALSE(cost->hasFocus());
    QTest::keyRelease(find<QLabel>("total"), Qt::Key_0);
    EXPECT_EQ(cost->text(), QStringLiteral("100"));
    EXPECT_EQ(text("total"), QStringLiteral("Precio: 172.86"));
}

TEST_F(FieldEditsTest, EachKeyInAnInflationWindowComputesOnce)
{
    open_window();
    InflationWindow* page = inflacion(window.get());
    auto* precio_actual = page->findChild<QLineEdit*>(QStringLiteral("precio_actual"));
    page->findChild<QLineEdit*>(QStringLiteral("precio_anterior"))->setText(QStringLiteral("100"));
    QSignalSpy calculations(page->findChild<EditTrigger*>(), &EditTrigger::triggered);
    ASSERT_TRUE(calculations.isValid());

    QTest::keyClicks(precio_actual, QStringLiteral("110"));
    QTest::keyClick(precio_actual, Qt::Key_Backspace);
    EXPECT_EQ(calculations.count(), 4);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("markup"))->text(),
              QStringLiteral("Inflación: %-89.00"));
}

} // namespace
