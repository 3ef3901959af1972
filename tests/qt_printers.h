#pragma once

// Failed comparisons show Qt text rather than bytes. Found by argument-dependent lookup, so
// the printers live in Qt's (the global) namespace.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <ostream>

inline void PrintTo(QStringView text, std::ostream* out)
{
    *out << '"' << text.toString().toStdString() << '"';
}

inline void PrintTo(const QString& text, std::ostream* out)
{
    PrintTo(QStringView(text), out);
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (const QString& text : texts) {
        PrintTo(text, out);
        *out << (&text == &texts.back() ? "" : ", ");
    }
    *out << '}';
}
