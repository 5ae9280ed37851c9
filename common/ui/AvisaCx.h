#pragma once
// Notice window: a title, a message and "Entendi".
#include <QDialog>

class QLabel;
class QPushButton;

class Tfrmavisa_cx : public QDialog
{
    Q_OBJECT
public:
    // Sets the global frmavisa_cx while the window exists; it is freed when closed.
    explicit Tfrmavisa_cx(QWidget* parent = nullptr);
    ~Tfrmavisa_cx() override;

    QLabel* lblTitulo = nullptr;
    QLabel* lblMensagem = nullptr;
    QPushButton* btnSim = nullptr;

    // Creates the window into frmavisa_cx, shows it modally and frees it. With a scripted
    // dialog service installed the notice goes through that service instead.
    static void Mostrar(const QString& titulo, const QString& mensagem, QWidget* parent = nullptr);
};

extern Tfrmavisa_cx* frmavisa_cx;
