#pragma once
// A window of the program for the assistance tests: one field and a coloured area, so that its
// picture is not blank.
#include "platform/FormBase.h"

#include <QLineEdit>
#include <QApplication>
#include <QPalette>
#include <QTimer>

class FinestraRichiesta : public FormBase {
public:
    FinestraRichiesta()
    {
        setObjectName(QStringLiteral("GesDist"));
        setWindowTitle(QStringLiteral("GESTIONE DISTINTE"));
        resize(480, 200);
        campo = new QLineEdit(this);
        campo->setText(QStringLiteral("Mario Rossi"));
        addField(campo);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(40, 120, 200));
        setPalette(p);
        setAutoFillBackground(true);
    }
    QLineEdit *campo;
};

// Runs `azione` on the first modal window of type T that shows up while the caller's code runs.
template <typename T, typename F>
class QuandoModale : public QObject {
public:
    explicit QuandoModale(F azione) : azione_(std::move(azione))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
                timer_.stop();
                trovata = true;
                azione_(w);
            }
        });
        timer_.start();
    }
    bool trovata = false;

private:
    F azione_;
    QTimer timer_;
};
