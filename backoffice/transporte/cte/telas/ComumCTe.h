#pragma once
// The pieces the road CT-e list "CTe" and the CT-e OS list "CTe OS" share: the period box "F12
// Filtro", the correction-letter panel "Carta de Correção" (over transporte::TCartasCTe; a letter
// registered prints its event page), the e-mail window of a CT-e (TFrmEmail with the XML and the
// DACTE), the list report of the listed rows, the failure box and the CT-e module.
#include "backoffice/transporte/cte/EventosCTe.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <QVector>

#include <exception>
#include <functional>
#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDados;
class TRelatorioPintado;

namespace transporte {

// "F12 Filtro": "De", "Até" (dd/mm/yyyy) and "Filtrar Período".
struct TFiltroPeriodoCTe
{
    QGroupBox* grupo = nullptr;
    QDateEdit* edtDataIni = nullptr;
    QDateEdit* edtDataFim = nullptr;
    QPushButton* btnFiltrarPeriodo = nullptr;
};
TFiltroPeriodoCTe CriarFiltroPeriodoCTe(QWidget* pai, const QDate& de, const QDate& ate);

// The program's CT-e module; null after "O módulo do CT-e não foi iniciado.".
TdmCTe* ModuloCTe();
// A failure of a list's action: logged under `onde` and shown.
void FalhaCTe(const std::exception& e, const QString& onde);

// The grid, boxes and buttons of the correction-letter panel.
struct TCamposCartaCTe
{
    QTableWidget* DBGridCarta = nullptr;
    QLineEdit* edtGrupo = nullptr;
    QLineEdit* edtCampo = nullptr;
    QLineEdit* edtValor = nullptr;
    QPushButton* btnAdicionarCarta = nullptr;
    QPushButton* btnEnviarCarta = nullptr;
    QPushButton* btnFecharCarta = nullptr;
};

// "Carta de Correção": the CT-e's letters (highest sequence first) in a grid, "Grupo", "Campo" and
// "Valor" for a new correction, "Adicionar" (the next sequence, committed), "Enviar" (the newest
// letter with every correction; registered: "Carta de correção registrada com sucesso!" and the
// event's page printed and kept as PDF) and "Fechar" (hidden).
class TPainelCartaCTe : public QGroupBox, public TCamposCartaCTe
{
    Q_OBJECT
public:
    TPainelCartaCTe(TDados& dados, TCartasCTe& cartas, QWidget* pai);
    // Shows the panel for CT-e `codigo`.
    void Abrir(int codigo, const QString& chave);
    int CTe() const { return m_cte; }
    void btnAdicionarCartaClick();
    void btnEnviarCartaClick();
    void btnFecharCartaClick();

    // The event page's PDF of the last letter registered.
    QString UltimoPDFEvento;

private:
    void mostrar();

    TDados& m_dados;
    TCartasCTe& m_cartas;
    int m_cte = 0;
};

// "F9 | Email": the e-mail window (TFrmEmail) for row `codigo`, with its XML and DACTE; nothing
// without a stored document.
void AbrirEmailCTe(TDados& dados, int codigo, QWidget* pai);

// One row of the list report.
struct TLinhaRelatorioCTe
{
    int numero = 0;
    QDate data;
    QString chave, protocolo, situacao;
    Currency total;
};
// "RELATÓRIO DE CT-e": the company, the period, the listed rows (number, issue, key, protocol,
// status, total) and "Total -->" with their sum.
std::unique_ptr<TRelatorioPintado> RelatorioListaCTe(TDados& dados, const QString& nome, const QDate& de, const QDate& ate,
                                                     const QVector<TLinhaRelatorioCTe>& linhas);

// "Relatório": the report made by `relatorio` previewed over `pai`, `botao` disabled meanwhile; a
// failure goes to `falha`.
void VisualizarRelatorioCTe(QPushButton* botao, const std::function<std::unique_ptr<TRelatorioPintado>()>& relatorio,
                            const std::function<void(const std::exception&)>& falha, QWidget* pai);

} // namespace transporte
