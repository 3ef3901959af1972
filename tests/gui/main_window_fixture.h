#pragma once

// A main window driven as a user would drive it: widgets found by name, text typed with
// real key presses and releases, in the fresh working directory the GUI test main gives.
// After each entry the fixture waits for the window's settings writer, so a test reads
// data.json as the update left it.

#include "gui/main_window.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>

namespace tarvello::gui_test {

inline QColor background(const QWidget* widget)
{
    return widget->palette().color(widget->backgroundRole());
}

inline QColor foreground(const QWidget* widget)
{
    return widget->palette().color(widget->foregroundRole());
}

inline const char* const result_names[] = {"subtotal",           "margen_descuento",
                                           "ganancia",           "margen_de_ganancia",
                                           "margen_sobre_costo", "total",
                                           "margen_iva"};

// Empties the working directory, whatever an earlier test left there.
inline void clear_working_directory()
{
    QDir here = QDir::current();
    for (const QFileInfo& entry :
         here.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            here.remove(entry.fileName());
    }
}

class MainWindowTest : public ::testing::Test {
protected:
    // Every test starts from an empty working directory unless it writes a settings file
    // first and then opens the window itself.
    void SetUp() override
    {
        clear_working_directory();
        if (open_in_set_up)
            open_window();
    }

    void open_window()
    {
        make_window();
        show_window();
    }

    // Builds the window, keeping a view of its settings writer to wait on.
    void make_window(SettingsWriter::SaveFunction save = save_settings)
    {
        auto writer = std::make_unique<SettingsWriter>(std::move(save));
        settings_writer = writer.get();
        window = std::make_unique<MainWindow>(std::move(writer));
    }

    // Apart from the start-up, so a test can capture what start-up alone prints.
    void show_window()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename Widget = QWidget>
    Widget* find(const char* name)
    {
        auto* widget = window->findChild<Widget*>(QLatin1StringView(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QLineEdit* field(const char* name) { return find<QLineEdit>(name); }
    QString text(const char* label) { return find<QLabel>(label)->text(); }

    // Replaces a field's text with real key presses and releases, as a user would, then
    // lets the event loop run once and waits until the update is saved.
    void type(const char* name, const QString& keys)
    {
        QLineEdit* entry = field(name);
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Delete);
        QTest::keyClicks(entry, keys);
        QCoreApplication::processEvents();
        settings_writer->wait_until_written();
    }

    // Puts the whole text in at once, then releases a key that does not edit it, so that
    // no half-typed text ("-") is computed on the way; then waits for the save as type does.
    void set_and_release(const char* name, const QString& text)
    {
        field(name)->setText(text);
        QTest::keyClick(field(name), Qt::Key_End);
        QCoreApplication::processEvents();
        settings_writer->wait_until_written();
    }

    // Types, or sets and releases, the four fields in order: cost, commission, VAT, discount.
    void type_all(const QString& costo, const QString& comision, const QString& iva,
                  const QString& descuento)
    {
        fill_inputs(&MainWindowTest::type, {costo, comision, iva, descuento});
    }

    void set_all(const QString& costo, const QString& comision, const QString& iva,
                 const QString& descuento)
    {
        fill_inputs(&MainWindowTest::set_and_release, {costo, comision, iva, descuento});
    }

    void fill_inputs(void (MainWindowTest::*enter)(const char*, const QString&),
                     const std::array<QString, 4>& texts)
    {
        const char* const input_names[] = {"costo_unitario", "comision", "iva", "descuento"};
        for (std::size_t i = 0; i < texts.size(); ++i)
            (this->*enter)(input_names[i], texts[i]);
    }

    QStringList result_texts()
    {
        QStringList texts;
        for (const char* name : result_names)
            texts << text(name);
        return texts;
    }

    bool open_in_set_up = true;
    std::unique_ptr<MainWindow> window;
    SettingsWriter* settings_writer = nullptr;  // owned by the window
};

} // namespace tarvello::gui_test
