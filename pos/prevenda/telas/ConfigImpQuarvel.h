#pragma once
// Print settings of the pre-sale terminal ("Configuração de Impressão"): the printer, preview,
// ask before printing, print type and ask-the-type flags, saved to "ConfigQuarvel.ini".
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class TfrmConfigImpQuarvel : public QDialog
{
    Q_OBJECT
public:
    // `arquivo` empty: the file beside the executable.
    explicit TfrmConfigImpQuarvel(const QString& arquivo = QString(), QWidget* parent = nullptr);

    // Modal show, through ServicoJanelas (which also lists the installed printers).
    int Executar();

    void FormShow();
    void btnSalvarClick();

    QComboBox* cbImpressora = nullptr;
    QCheckBox* ckPreview = nullptr;
    QCheckBox* ckPergunta = nullptr;
    QRadioButton* rbCupom = nullptr;
    QRadioButton* rbA4 = nullptr;
    QCheckBox* ckPerguntaTipo = nullptr;
    QPushButton* btnSalvar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString FArquivo;
    bool FLido = false;
};
