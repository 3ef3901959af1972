#pragma once

// Failed comparisons show Qt text rather than bytes, quoted and with control characters
// escaped. Found by argument-dependent lookup, so the printers live in Qt's (the global)
// namespace.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(QStringView text, std::ostream* out)
{
    *out << testing::PrintToString(text.toString().toStdString());
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << testing::PrintToString(bytes.toStdString());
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
