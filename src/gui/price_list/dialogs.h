#pragma once

// The questions the price-list window asks: which file to open or save, which decimal mark
// a list uses, whether to replace a file. Each dialog is window-modal over `parent`, frees
// itself when closed and answers through the callback, so no event loop of its own runs
// inside whatever asked (a shortcut, the start-up); a dialog left unanswered calls nothing.

#include "pricelist/list_layout.h"
#include "pricelist/price_list_error.h"

#include <QString>

#include <functional>

class QWidget;

namespace tarvello {

using PathAnswer = std::function<void(const QString& path)>;

// A file dialog, "lista_dialogo", showing CSV files and .xlsx and .ods workbooks in `directory`.
void ask_list_to_open(QWidget* parent, const QString& directory, const PathAnswer& answer);

// A save dialog, "lista_dialogo", starting at `suggested`, offering CSV, .xlsx and .ods
// (the filter of suggested's ending chosen first). A name without one of those endings
// gets the chosen filter's, which then picks the kind written. It does not ask about
// replacing a file: ask_to_replace() does, in words fit for the opened list.
void ask_where_to_save(QWidget* parent, const QString& suggested, const PathAnswer& answer);

// "lista_decimales": the ambiguous columns with their first values read with a decimal
// comma and with a decimal point, and the buttons "Coma decimal" ("lista_coma") and
// "Punto decimal" ("lista_punto"), none of them the default, so Return decides nothing;
// answer gets the choice, Cancel gives nothing.
void ask_decimal_mark(QWidget* parent, const pricelist::AmbiguousDecimals& decimals,
                      const std::function<void(pricelist::DecimalChoice)>& answer);

// "lista_confirmar": whether to replace the existing file `name`, the opened list itself
// when `opened_list`; No is the default. yes is called on Yes.
void ask_to_replace(QWidget* parent, const QString& name, bool opened_list,
                    const std::function<void()>& yes);

} // namespace tarvello
