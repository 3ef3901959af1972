/*
 * Builds the window-modal dialogs for opening, saving, choosing a decimal mark and confirming a
 * replacement. Each one goes through window_modal(), which names it and sets up its lifetime, then
 * connects the caller's callback and is shown with open(), which returns at once. The callback
 * therefore runs later, from the dialog's own signal, and is captured by value because the
 * caller's argument may be gone by then. The save dialog also passes the chosen path through
 * with_kind_suffix() before answering.
 */
#include "gui/price_list/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <array>

namespace tarvello {

namespace {

const QString open_filter = QStringLiteral(
    "Listas de precios (*.csv *.CSV *.txt *.xlsx *.XLSX *.ods *.ODS);;Listas CSV (*.csv *.CSV *.txt);;"
    "Libros de Excel (*.xlsx *.XLSX);;Libros de LibreOffice Calc (*.ods *.ODS);;Todos los ficheros (*)");

// The kinds a priced list is saved as, each with the ending that picks it (listio's
// output_kind_for).
struct SaveKind {
    // The exact text shown in the save dialog, which is also the key for finding the suffix again
    // from selectedNameFilter(). Both uses must take it from here.
    QString filter;
    QString suffix;
};
const std::array<SaveKind, 3> save_kinds{{
    {QStringLiteral("Lista CSV (*.csv)"), QStringLiteral("csv")},
    {QStringLiteral("Libro de Excel (*.xlsx)"), QStringLiteral("xlsx")},
    {QStringLiteral("Libro de LibreOffice Calc (*.ods)"), QStringLiteral("ods")},
}};

// The path with the chosen filter's ending added, unless it already ends in one of them.
QString with_kind_suffix(const QString& path, const QString& filter)
{
    // "lista.CSV" comes back unchanged even under the Excel filter, as a known ending beats the
    // filter. "lista.v2" under that filter has the unknown suffix "v2" and becomes
    // "lista.v2.xlsx".
    const QString suffix = QFileInfo(path).suffix();
    for (const SaveKind& kind : save_kinds)
        if (suffix.compare(kind.suffix, Qt::CaseInsensitive) == 0)
            return path;
    for (const SaveKind& kind : save_kinds)
        if (kind.filter == filter)
            return path + u'.' + kind.suffix;
    // A filter that matches no kind leaves the path as it was typed.
    return path;
}

// Returns the dialog with its own type, so callers can go on configuring it. The dialog deletes
// itself on closing, so a pointer to it must not be kept beyond that.
template <typename Dialog>
Dialog* window_modal(Dialog* dialog, const char* name)
{
    dialog->setObjectName(QLatin1StringView(name));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // A dialog can end with a popup of its own still open: with a screen reader, Return can
    // reach the file name past the list of its completions. While a popup is open Qt ignores
    // the window manager activating the window behind the dialog, and keys would go nowhere.
    QObject::connect(dialog, &QDialog::finished, dialog, [] {
        // Popups can be stacked, so this goes on until none is active; hiding one makes the next
        // the active one.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->hide();
    });
    return dialog;
}

void ask_for_file(QFileDialog* dialog, const PathAnswer& answer)
{
    // The dialog is also the context of the connection, so the callback is dropped together with
    // it. Cancelling emits no fileSelected and so answers nothing.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, answer);
    dialog->open();
}

QString decimals_question(const pricelist::AmbiguousDecimals& decimals)
{
    QString text = QStringLiteral("No se sabe qué separador decimal usa la lista:\n");
    // Each ambiguous column gets a heading, followed by its sample values in both readings, so the
    // user can judge which one makes sense.
    for (const pricelist::AmbiguousColumn& column : decimals.columns()) {
        text += QStringLiteral("\ncolumna «%1»:").arg(QString::fromStdString(column.name));
        for (const pricelist::TwoReadings& value : column.first)
            text += QStringLiteral("\n  «%1»: con coma decimal %2, con punto decimal %3")
                        .arg(QString::fromStdString(value.text),
                             QString::fromStdString(pricelist::shown_reading(value.as_comma)),
                             QString::fromStdString(pricelist::shown_reading(value.as_point)));
    }
    return text + QStringLiteral("\n\n¿Cuál es el separador decimal?");
}

} // namespace

void ask_list_to_open(QWidget* parent, const QString& directory, const PathAnswer& answer)
{
    auto* dialog = window_modal(
        new QFileDialog(parent, QStringLiteral("Abrir lista de precios"), directory, open_filter),
        "lista_dialogo");
    dialog->setFileMode(QFileDialog::ExistingFile);
    ask_for_file(dialog, answer);
}

void ask_where_to_save(QWidget* parent, const QString& suggested, const PathAnswer& answer)
{
    auto* dialog = window_modal(
        new QFileDialog(parent, QStringLiteral("Guardar lista con precios"), suggested), "lista_dialogo");
    QStringList filters;
    for (const SaveKind& kind : save_kinds)
        filters << kind.filter;
    dialog->setNameFilters(filters);
    const QString suggested_suffix = QFileInfo(suggested).suffix();
    // When the suggested name has none of these endings, no filter is selected here and the dialog
    // keeps its initial one.
    for (const SaveKind& kind : save_kinds)
        if (suggested_suffix.compare(kind.suffix, Qt::CaseInsensitive) == 0)
            dialog->selectNameFilter(kind.filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The dialog would check the name as typed, before with_kind_suffix() has added an ending: for
    // "lista" saved as "lista.csv" it would ask about the wrong file.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // The filter is read when the file is selected, not when the dialog is built, since the user
    // may change it in between.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [dialog, answer](const QString& path) {
        answer(with_kind_suffix(path, dialog->selectedNameFilter()));
    });
    dialog->open();
}

void ask_decimal_mark(QWidget* parent, const pricelist::AmbiguousDecimals& decimals,
                      const std::function<void(pricelist::DecimalChoice)>& answer)
{
    auto* box = window_modal(new QMessageBox(QMessageBox::Question,
                                             QStringLiteral("Separador decimal"),
                                             decimals_question(decimals), QMessageBox::Cancel,
                                             parent),
                             "lista_decimales");
    // No default: Return alone must not decide how every number of the list is read. A
    // button box makes its first accept button the default, so the answers are actions.
    QPushButton* comma = box->addButton(QStringLiteral("Coma decimal"), QMessageBox::ActionRole);
    comma->setObjectName(QStringLiteral("lista_coma"));
    QPushButton* point = box->addButton(QStringLiteral("Punto decimal"), QMessageBox::ActionRole);
    point->setObjectName(QStringLiteral("lista_punto"));
    // This covers Cancel as well as the two answers: a push button in a dialog is auto-default
    // unless told otherwise, and would then take Return once focused.
    for (QAbstractButton* button : box->buttons()) {
        if (auto* push = qobject_cast<QPushButton*>(button))
            push->setAutoDefault(false);
    }
    // The answers are custom buttons without a standard button value, so they are told apart by
    // pointer. Cancel or Escape matches neither and the callback is not called.
    QObject::connect(box, &QMessageBox::finished, box, [box, comma, point, answer] {
        if (box->clickedButton() == comma)
            answer(pricelist::DecimalChoice::comma);
        else if (box->clickedButton() == point)
            answer(pricelist::DecimalChoice::point);
    });
    box->open();
}

void ask_to_replace(QWidget* parent, const QString& name, bool opened_list,
                    const std::function<void()>& yes)
{
    const QString question = opened_list
        ? QStringLiteral("«%1» es la lista abierta. ¿Reemplazarla por la lista con precios?")
        : QStringLiteral("«%1» ya existe. ¿Reemplazarlo?");
    auto* box = window_modal(new QMessageBox(QMessageBox::Warning, QStringLiteral("Guardar como"),
                                             question.arg(name),
                                             QMessageBox::Yes | QMessageBox::No, parent),
                             "lista_confirmar");
    box->setDefaultButton(QMessageBox::No);
    // Yes is a standard button, so finished() carries its value and the result can be compared
    // directly. Closing the box in another way does not give Yes, so nothing is replaced.
    QObject::connect(box, &QMessageBox::finished, box, [yes](int result) {
        if (result == QMessageBox::Yes)
            yes();
    });
    box->open();
}

} // namespace tarvello
