#pragma once
// The SAT receipt list of the back office (screen TfrmSat, "SAT -  Cupom Fiscal Eletrônico") without
// its window: the NFCE_MASTER rows of the company by status, period and search text, a receipt's
// items, the cancellation of the device's last sale, reprints, the period report's rows, the rebuild
// of saved ("G") or contingency ("O") receipts as CF-e and their sending to the device, and the month
// export for the accountant (the CF-e XML files, the archive and the mail).
//
// Every question and message goes through the dialog service; the screen gives the supervisor
// dialog, the product form and the report's PDF as services. The SAT engine is the data module's
// (TDMSat); the CF-e is built from the rows by the checkout's own build (TEmissaoCFe::MontarCFe).
#include "common/base/Currency.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class TDados;
class TDMSat;

// The search of the list.
struct TFiltroSAT
{
    QDate Inicio, Fim;
    QString Texto;
    int Coluna = 0;                    // idx: the grid column that orders and chooses the search field
    QString Ordem = QStringLiteral(" ASC"); // vOrdem
    QString Situacao = QStringLiteral("T");
};

// One row of the period report and of the month export (qryXML).
struct TCFeDoPeriodo
{
    int Codigo = 0, Numero = 0, NumeroCFe = 0;
    QDate DataEmissao;
    QString Chave, Situacao, Serie, Xml, XmlCancelamento;
    Currency TribFed, TribEst, TribMun, Total;
    QString VirtualSituacao() const;
};

struct TServicosGestaoSAT
{
    // The supervisor's authorisation (TFrmSupervisor); true when given.
    std::function<bool()> AutorizarSupervisor;
    // The product form on a product, modal.
    std::function<void(int produto)> AbrirProduto;
    // The period report ("Lista SAT") written as PDF into the file; false when it could not be.
    std::function<bool(const QVector<TCFeDoPeriodo>& linhas, const QDate& inicio, const QDate& fim,
                       const QString& arquivo)>
        GravarRelatorioPdf;
    // The period report previewed.
    std::function<void(const QVector<TCFeDoPeriodo>& linhas, const QDate& inicio, const QDate& fim)> VisualizarRelatorio;
    // Keeps the screen painting during long steps (may be empty).
    std::function<void()> Processar;
};

class TGestaoSAT
{
public:
    static constexpr const char* kNaoCancela = "Não é possível efetuar o cancelamento deste cupom eletrônico";
    static constexpr const char* kSoGravados = "Só é possivel enviar os documentos gravados ou em contingência!";
    static constexpr const char* kNaoEnviados = "Existem SATs não enviados!";
    static constexpr const char* kSemXml = "ERRO XML não encontrado NFCe.";

    TGestaoSAT(TDados& dados, TDMSat* sat);

    TServicosGestaoSAT& Servicos() { return m_servicos; }
    // Folder below which "CFe/Remessa" is made (empty: beside the program, else the user's data
    // folder when that one cannot be written).
    QString PastaBase;

    // ---- rights and opening ----
    // Loads the user's rights for the menu entry and the screen; cancel and both sends act only with
    // EDITAR "S".
    void CarregarPermissoes();
    bool PodeEditar() const { return m_editar; }
    // The terminal row of this computer; false after "Terminal não cadastrado!".
    bool VerificarTerminal();
    // CONTADOR.EMAIL, ordered.
    QStringList EmailsContador();

    // ---- the list ----
    TFiltroSAT Filtro;
    // The statement and its parameters of the search.
    QString MontarSql(const TFiltroSAT& f, QVariantList& parametros) const;
    void Localizar();
    const QVector<QSqlRecord>& Cupons() const { return m_cupons; }
    Currency TotalCupons() const;
    // Title click: same column turns ASC into DESC, anything else ASC; then the search.
    void OrdenarPor(int coluna);
    QVector<QSqlRecord> Itens(int codigo) const;
    static Currency TotalItens(const QVector<QSqlRecord>& itens);
    static QString TextoSituacao(const QString& letra);

    // ---- commands (a cupom is a row of Cupons()) ----
    // "F2 | Cancelar"; true when cancelled.
    bool Cancelar(const QSqlRecord& cupom);
    // "F5 | Imprimir".
    void Reimprimir(const QSqlRecord& cupom);
    // "F6 | Relatório": the rows of the period (qryXML); previewed when there are any.
    QVector<TCFeDoPeriodo> CFeDoPeriodo(const QDate& inicio, const QDate& fim) const;
    void Relatorio();
    // Double-click on an item.
    void AbrirProdutoDoItem(const QSqlRecord& item);

    // "F4 | Enviar"; true when the CF-e was accepted and stored.
    bool Enviar(const QSqlRecord& cupom);
    // "F3 | Envia Todos": the listed receipts in order (the selected one decides the check); the
    // number accepted. Each row is claimed before its send; one taken elsewhere is skipped.
    int EnviarTodos(const QSqlRecord& selecionado);

    // ---- month export ("F10 | Gerar PDF") ----
    struct TPaginaExportacao
    {
        QString EmailContador, Arquivo, CaminhoRelatorio, PastaMes, Mes;
    };
    // Makes the folders; the page's fields (nullopt when the list is empty).
    std::optional<TPaginaExportacao> AbrirExportacao();
    // "Gerar": true when the archive was written ("Compactação concluída!"). `progresso` gets
    // (done, count) after each receipt.
    bool Gerar(const std::function<void(int, int)>& progresso = {});
    // "Enviar E-mail": true when sent.
    bool EnviarEmail(const QString& email, const QSqlRecord& selecionado);
    const TPaginaExportacao& PaginaExportacao() const { return m_pagina; }
    // The XML files packed by the last "Gerar".
    const QStringList& ArquivosDaRemessa() const { return m_remessa; }

private:
    bool satPronto();
    // Claims, builds and sends one receipt (status already checked).
    enum class TEnvio { Aceito, Tomado, Falhou };
    TEnvio enviarUm(const QSqlRecord& cupom);
    bool reivindicar(int codigo);
    void liberar(int codigo);
    QString pastaCnpj() const;
    void processar() const;

    TDados& m_dados;
    TDMSat* m_sat;
    TServicosGestaoSAT m_servicos;
    bool m_editar = false;
    QVector<QSqlRecord> m_cupons;
    TPaginaExportacao m_pagina;
    QStringList m_remessa;
};
