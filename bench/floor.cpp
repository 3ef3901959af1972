// The floor the program's start-up, keystroke and memory figures are compared with: the
// main window's widgets in the same arrangement, colours and fonts (the header with its
// logo, button and version, four captioned entry fields, eight labels), built with the
// same styling helpers, and no logic beyond writing seven labels on each key release.
// It reads no settings and computes no price; built as tarvello_floor_saving it also saves
// the released field's text on a worker thread, the plain Qt way, for the slow-disk figures.

#include "gui/widget_style.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#ifdef TARVELLO_FLOOR_SAVES
#include <QSaveFile>
#include <QThread>

#include <iostream>
#endif

#include <array>

namespace {

using namespace tarvello;

#ifdef TARVELLO_FLOOR_SAVES
// A QObject living in a QThread: each key release queues one synced write of data.json
// there, with no merging of saves that wait. Saves still queued at exit are dropped.
class PlainSaver {
public:
    PlainSaver()
    {
        worker_.moveToThread(&thread_);
        thread_.start();
    }
    ~PlainSaver()
    {
        thread_.requestInterruption();
        thread_.quit();
        thread_.wait();
    }
    PlainSaver(const PlainSaver&) = delete;
    PlainSaver& operator=(const PlainSaver&) = delete;

    void save(const QString& text)
    {
        QMetaObject::invokeMethod(&worker_, [this, text] {
            if (thread_.isInterruptionRequested())
                return;
            QSaveFile file(QStringLiteral("data.json"));
            if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
                std::cerr << "data.json: not saved: " << qPrintable(file.errorString()) << std::endl;
        }, Qt::QueuedConnection);
    }

private:
    QThread thread_;
    QObject worker_;
};
#endif

QLabel* label(QWidget* parent, const QString& text, const QFont& font, const QColor& background,
              const QColor& foreground)
{
    auto* created = new QLabel(text, parent);
    created->setFont(font);
    set_colours(created, background, foreground);
    return created;
}

class FloorWindow : public QWidget {
public:
    FloorWindow()
    {
        setWindowTitle(QStringLiteral("QOR - Tarvello"));
        set_background(this, palette::white);
        auto* grid = bare_grid(this);
        grid->setColumnStretch(0, 1);
        grid->setColumnMinimumWidth(0, 780);
        setMinimumHeight(500);
        place(grid, make_header(), 0, 0, {});
        place(grid, make_inputs(), 1, 0, Qt::AlignLeft, {15, 15, 15, 15});

        auto* first_row = new QFrame(this);
        set_background(first_row, palette::white);
        auto* row = bare_grid(first_row);
        for (int i = 0; i < 3; ++i) {
            results_[static_cast<std::size_t>(i)] = label(
                first_row, {}, arial(15, i == 2 ? Weight::Bold : Weight::Normal),
                palette::white, palette::black);
            place(row, results_[static_cast<std::size_t>(i)], 0, i, Qt::AlignLeft,
                  {i == 1 ? 15 : 0, 0, i == 1 ? 15 : 0, 0});
        }
        place(grid, first_row, 2, 0, Qt::AlignLeft, {15, 10, 15, 10});
        for (int i = 3; i < 6; ++i) {
            results_[static_cast<std::size_t>(i)] =
                label(this, {}, arial(13), palette::white, palette::black);
            place(grid, results_[static_cast<std::size_t>(i)], i, 0, Qt::AlignLeft,
                  {15, 5, 15, 5});
        }
        results_[6] = label(this, {}, arial(17, Weight::Bold), palette::white, palette::black);
        auto* credit = new QLabel(QStringLiteral("From tarvello.example"), this);
        credit->setFont(arial(10));
        set_default_background(credit);
        place(grid, results_[6], 6, 0, Qt::AlignLeft, {15, 15, 15, 15});
        place(grid, credit, 6, 0, Qt::AlignRight, {15, 15, 15, 15});
        grid->setRowStretch(7, 1);
#ifdef TARVELLO_FLOOR_SELECTABLE_RESULTS
        // Results selectable and in the Tab chain the plain way: the toolkit then lays
        // their text out through a text document on every update.
        for (QLabel* result : results_) {
            result->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            result->setFocusPolicy(Qt::StrongFocus);
        }
#endif
    }

protected:
    // The same seven label updates a price update makes, from the released field's text.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const QString text = static_cast<QLineEdit*>(watched)->text();
            for (QLabel* result : results_)
                result->setText(QStringLiteral("Resultado: ") + text);
#ifdef TARVELLO_FLOOR_SAVES
            saver_.save(text);
#endif
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QWidget* make_header()
    {
        auto* header = new QFrame(this);
        set_background(header, palette::black);
        auto* grid = bare_grid(header);
        grid->setColumnStretch(0, 1);
        place(grid,
              label(header, QStringLiteral("QOR"), default_family(17, Weight::Bold),
                    palette::black, palette::yellow),
              0, 0, Qt::AlignLeft, {15, 15, 15, 15});
        auto* button = new QPushButton(QStringLiteral("Inflación"), header);
        button->setFont(arial(13, Weight::Bold));
        set_colours(button, palette::black, palette::white);
        place(grid, button, 0, 1, Qt::AlignCenter, {15, 15, 15, 15});
        place(grid,
              label(header, QStringLiteral("Version 1.0.0"), QApplication::font(),
                    palette::black, palette::white),
              0, 2, Qt::AlignRight, {15, 15, 15, 15});
        return header;
    }

    QWidget* make_inputs()
    {
        auto* inputs = new QFrame(this);
        set_background(inputs, palette::white);
        auto* grid = bare_grid(inputs);
        const std::array captions{QStringLiteral("Costo Unitario"), QStringLiteral("Comisión %"),
                                  QStringLiteral("IVA (impuesto) %"), QStringLiteral("Descuento %")};
        for (int i = 0; i < 4; ++i) {
            auto* group = new QFrame(inputs);
            set_default_background(group);
            auto* box = new QVBoxLayout(group);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(0);
            auto* caption = new QLabel(captions[static_cast<std::size_t>(i)], group);
            caption->setFont(arial(14));
            box->addWidget(caption, 0, Qt::AlignLeft);
            auto* field = new QLineEdit(group);
            field->setFont(arial(13));
            field->installEventFilter(this);
            box->addSpacing(5);
            box->addWidget(field, 0, Qt::AlignLeft);
            box->addSpacing(5);
            const int padding = i == 0 ? 0 : 20;
            place(grid, group, i / 3, i % 3, Qt::AlignLeft, {padding, 0, padding, 0});
            if (i == 0)
                field->setFocus();
        }
        return inputs;
    }

    std::array<QLabel*, 7> results_{};
#ifdef TARVELLO_FLOOR_SAVES
    PlainSaver saver_;
#endif
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FloorWindow window;
    window.show();
    return QApplication::exec();
}
