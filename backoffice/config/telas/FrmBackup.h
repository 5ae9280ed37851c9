#pragma once
// "Backup" (TfrmBackup): a backup file of the shop's database written by the server's backup
// service, its verbose lines shown as they come; and "Execute Script" (TfrmScript): SQL a
// supervisor types, run after the backup form is offered, all or nothing.
#include "backoffice/config/Backup.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace config {
// TfrmTerminais, TfrmConfig, TfrmBackup and TfrmScript.
void RegistrarTelas();
} // namespace config

class TfrmBackup : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBackup(TDados& dados, QWidget* parent = nullptr);

    // Proposes the file for the moment now in the chosen folder.
    void ProporArquivo();
    void btnPastaClick();
    void btnExecutarClick();

    QLineEdit* edtOrigem = nullptr;
    QLineEdit* edtPasta = nullptr;
    QLineEdit* edtArquivo = nullptr;
    QPushButton* btnPasta = nullptr;
    QPlainTextEdit* mmoLog = nullptr;
    QPushButton* btnExecutar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TDados& FDados;
    config::TBackupBanco FBackup;
};

class TfrmScript : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmScript(TDados& dados, QWidget* parent = nullptr);

    void btnExecutarClick();

    QLabel* lblAviso = nullptr;
    QPlainTextEdit* mmoSql = nullptr;
    QLabel* lblMensagem = nullptr;
    QPushButton* btnExecutar = nullptr;

private:
    TDados& FDados;
};
