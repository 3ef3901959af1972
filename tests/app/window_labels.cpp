// Prints what the main window's seven result labels show for a cost and three percentages,
// as "objectName<TAB>text" lines, so that checks written in other languages compare with
// the window's own calculation instead of a copy of it.
// Usage: window_labels COSTO COMISION IVA DESCUENTO (entry texts, as typed in the fields)

#include "core/number_text.h"
#include "core/pricing.h"

#include <QString>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: window_labels COSTO COMISION IVA DESCUENTO\n";
        return 2;
    }
    const QString texts[] = {QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]),
                             QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4])};
    try {
        const auto result = tarvello::price(
            tarvello::read_price_inputs(texts[0], texts[1], texts[2], texts[3]));
        if (!result) {
            std::cerr << "window_labels: a value is out of range\n";
            return 1;
        }
        const std::pair<const char*, const QString&> labels[] = {
            {"subtotal", result->subtotal},
            {"margen_descuento", result->margen_descuento},
            {"ganancia", result->ganancia},
            {"margen_de_ganancia", result->margen_de_ganancia},
            {"margen_sobre_costo", result->margen_sobre_costo},
            {"total", result->total},
            {"margen_iva", result->margen_iva},
        };
        for (const auto& [name, text] : labels)
            std::cout << name << '\t' << text.toStdString() << '\n';
    } catch (const tarvello::InvalidNumber&) {
        std::cerr << "window_labels: a value cannot be read\n";
        return 1;
    }
    return 0;
}
