#pragma once
// "Notas recebidas da SEFAZ": the NF-e issued to the company's CNPJ as the national distribution
// reports them (one tab for the run, registered under "TFrmManifesto", opened from the menu item
// MnNotasFornecedorLerXML and from the purchase list's origins). F3 scans by NSU, F2 brings one note
// by its key, F4/F5/F7 send the recipient's confirmation, non-recognition and awareness, F6 turns the
// note into a purchase through the supplier NF-e import. Everything it decides is TManifestoNFe's; the
// window shows the rows and forwards the keys.
#include "backoffice/compras/manifesto/Manifesto.h"
#include "common/dados/DireitosTela.h"

#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class TDados;
class TTeclasTela;

class TFrmManifesto : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmManifesto(TDados& dados, QWidget* parent = nullptr, TServicosManifesto servicos = {});
    ~TFrmManifesto() override;
    static void Registrar();

    // Opens the supplier NF-e import modally on an XML already read (F6). The program's default
    // opens the screen registered as "TFrmXml"; tests may put their own.
    using TImportador = std::function<void(QWidget* pai, const QString& xml)>;
    static TImportador& Importador();

    TManifestoNFe& Manifesto() { return *m_manifesto; }
    const TDireitosTela& Direitos() const { return m_direitos; }
    const QVector<TNotaManifesto>& Linhas() const { return m_linhas; }
    const TNotaManifesto* Atual() const;

    // --- Handlers -------------------------------------------------------------------------------
    Q_INVOKABLE void LocalizarPorChave(const QString& chave);
    void Filtrar();
    void AjustarColunas();
    void AplicarPermissoes();
    void AjustarBotoes();
    void btnChaveClick();    // F2
    void btnBuscarClick();   // F3
    void btnAceitarClick();  // F4
    void btnRecusarClick();  // F5
    void btnGerarClick();    // F6
    void btnCienciaClick();  // F7
    void btnFiltrarClick();  // "Filtrar Período"
    void DBGrid1TitleClick(int coluna);
    void TabSet1Change(int aba);

    // --- Components -----------------------------------------------------------------------------
    QLabel* lblAmbiente = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QLabel* lblLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QLabel* lblNotas = nullptr;
    QLabel* lblTotal = nullptr;
    QTabBar* TabSet1 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLineEdit* edtChave = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnChave = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnAceitar = nullptr;
    QPushButton* btnRecusar = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* btnCiencia = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void montar();
    void preencher(int atual);
    bool lerPeriodo();
    void manifestar(TFiscTipoEvento tipo, const char* botao, const QString& pergunta);
    // A shortcut acts only when its button is shown and enabled.
    void atalho(QPushButton* b, void (TFrmManifesto::*acao)());

    TDados& FDados;
    std::unique_ptr<TManifestoNFe> m_manifesto;
    uFiltroManifesto::TFiltro m_filtro;
    TDireitosTela m_direitos;
    QVector<TNotaManifesto> m_linhas;
    TTeclasTela* FTeclas = nullptr;
    bool m_mostrado = false;
    bool m_preenchendo = false;
};
