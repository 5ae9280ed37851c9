#pragma once
// The reason picker of guarded sale operations: a list of usual reasons and a detail line.
#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmMotivoAuditoria : public QDialog
{
    Q_OBJECT
public:
    TfrmMotivoAuditoria(const QString& titulo, const QString& pergunta, QWidget* parent = nullptr);
    static const QStringList& Motivos();

    QComboBox* cbMotivo = nullptr;
    QLineEdit* edtDetalhe = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
};

// The reason (chosen reason, " - " and the detail when there is one, cut to 255 characters);
// nullopt when cancelled. The last reason ("Outro ...") needs a detail: the window is shown again.
// The window is shown through ServicoJanelas.
std::optional<QString> PerguntarMotivo(const QString& titulo, const QString& pergunta, QWidget* parent = nullptr);
