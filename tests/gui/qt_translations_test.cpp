// Qt's own words in Spanish whatever the locale: the buttons of a message box and the file
// dialog's, as the list window shows them.

#include "gui/qt_translations.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tarvello {
namespace {

TEST(QtSpanish, MessageBoxesAndTheFileDialogSpeakSpanish)
{
    ASSERT_TRUE(install_qt_spanish(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Guardar como"), QStringLiteral("¿Reemplazarlo?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Sí"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&No"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const auto* open = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("&Abrir"));
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName), QStringLiteral("&Nombre de fichero:"));
}

} // namespace
} // namespace tarvello
