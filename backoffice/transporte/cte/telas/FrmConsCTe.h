#pragma once
// "CTe" (TfrmConsCTe_Rodo), the road CT-e list of the menu's "CTe" (one tab) over
// transporte::TListaCTe: the period with "Filtrar Período", the status tabs, the search by the
// chosen column, the key of the current row and the service total; F2 new and F3 edit in the
// editor (TfrmCadCTe), F4 cancellation, F5 voiding (not in the layout 4.00), F6 recovery, F7 the
// DACTE printed (its PDF and XML kept), F8 the correction-letter panel, "F9 | Email" (its button
// only) the e-mail window with the XML and the DACTE, F10 the list report, F11 the DACTE by
// WhatsApp, F12 the period. Buttons follow the user's rights and the tab; a hidden or disabled
// button's key does nothing.
#include "backoffice/transporte/cte/ListaCTe.h"
#include "backoffice/transporte/cte/telas/ComumCTe.h"

#include <QWidget>

#include <functional>
#include <memory>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class TListaPadrao;
class TRelatorioPintado;

namespace transporte {

class TfrmCadCTe;

// Registers "TfrmConsCTe_Rodo".
void RegistrarListaCTe();

class TfrmConsCTe_Rodo : public QWidget, public TCamposCartaCTe
{
    Q_OBJECT
public:
    TfrmConsCTe_Rodo(TDados& dados, const QString& menu, QWidget* parent = nullptr);
    ~TfrmConsCTe_Rodo() override;

    TListaCTe& Lista() { return m_lista; }
    TListaPadrao& Tela() { return *m_tela; }
    // The code of the current row (0: none).
    int Atual() const;

    // --- Handlers -------------------------------------------------------------------------------
    void Filtrar();
    void BotoesPorAba();
    void AplicaPermissoes();
    void btnNovoClick();
    void btnAlterarClick();
    void btnCancelarClick();
    void btnInutilizarClick();
    void btnRecuperarClick();
    void btnImprimirClick();
    void btnCCeClick();
    void btnAdicionarCartaClick();
    void btnEnviarCartaClick();
    void btnFecharCartaClick();
    void btnEmailClick();
    void btnRelatorioClick();
    void btnWhatsClick();
    void TabSet1Change(int aba);
    // F10's report of the listed rows.
    std::unique_ptr<TRelatorioPintado> Relatorio();

    // The editor opened by F2/F3 (tests answer it); without it the editor is shown modally.
    std::function<void(TfrmCadCTe&)> AoAbrirEditor;

    QDateEdit* edtDataIni = nullptr;
    QDateEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrarPeriodo = nullptr;
    QTabBar* TabSet1 = nullptr;
    QLineEdit* edtChave = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnInutilizar = nullptr;
    QPushButton* btnRecuperar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnCCe = nullptr;
    QPushButton* btnEmail = nullptr;
    QPushButton* btnRelatorio = nullptr;
    QPushButton* btnWhats = nullptr;
    // The DACTE's PDF made by the last F7 or F11.
    QString UltimoPDF;
    QPushButton* btnFechar = nullptr;
    // "Carta de Correção" (its grid, boxes and buttons are the panel's, under the same names here).
    TPainelCartaCTe* pnlCarta = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void atualAlterado();
    void falha(const std::exception& e);
    void abrirEditor(TfrmCadCTe& f);

    TDados& FDados;
    TListaCTe m_lista;
    TListaPadrao* m_tela = nullptr;
    bool m_mostrado = false;
};

} // namespace transporte
