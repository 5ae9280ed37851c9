#pragma once
// "IBPT" over TTabelaIBPT, modal from the Fiscal menu (MnIBPT): the file path with its picker and
// "Atualizar", the download address (a folder ending in "/") with "&Download", the file's version,
// item count, validity, key and source, and two tabs: "Dados importados" (the preview of the rows
// the table keeps, the progress, "Confirma" replacing the whole table) and "Erros" (the refused
// lines of the file).
#include "backoffice/fiscalfiles/taxtables/TabelaIBPT.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TfrmIBPT : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmIBPT(TDados& dados, QWidget* parent = nullptr);
    ~TfrmIBPT() override;
    // "TfrmIBPT" in the screen registry.
    static void Registrar();

    tabelasfiscais::TTabelaIBPT& Tabela() { return m_tabela; }
    const QVector<tabelasfiscais::TItemIBPT>& Preview() const { return m_preview; }
    // The download's limits and roots (tests: their CA).
    tabelasfiscais::TConfigDownloadIBPT& ConfigDownload() { return m_cfgDownload; }

    // Handlers
    void btnArquivoClick();
    void btnAtualizarClick();
    void btnDownloadClick();
    void btnConfirmaClick();

    QLineEdit* edtCaminho = nullptr;
    QPushButton* btnArquivo = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QComboBox* cbUrl = nullptr;
    QPushButton* btnDownload = nullptr;
    QLabel* lblVersao = nullptr;
    QLabel* lblQuantidade = nullptr;
    QLabel* lblVigencia = nullptr;
    QLabel* lblChave = nullptr;
    QLabel* lblFonte = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDados = nullptr;
    QWidget* tsErros = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnConfirma = nullptr;
    QPlainTextEdit* memErros = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Reads the file and fills the preview; false when it gives no item.
    bool carregar(const QString& caminho);
    QString escolher();
    void status(const QString& texto);

    TDados& m_dados;
    tabelasfiscais::TTabelaIBPT m_tabela;
    tabelasfiscais::TConfigDownloadIBPT m_cfgDownload;
    QVector<tabelasfiscais::TItemIBPT> m_preview;
};
