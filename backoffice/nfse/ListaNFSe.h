#pragma once
// The issued NFS-e of the current company as "NFS-e Emitidas" lists them, without the window:
// the period and situation filters (bound), the count and the totals of the authorised and
// cancelled notes summed by the database over every listed row, and every after-issue action on
// one note named by its CODIGO: query at the authority, cancellation (the EXCLUIR right or a
// supervisor), the verification link (http(s) only), the stored XML, the DANFSE (our own page for
// flat-tag answers, else the module's PDF), WhatsApp, deletion of a record never accepted and the
// 80 mm receipt. Every action re-reads its row first and stops with a message when the row changed
// meanwhile; messages and questions go through the dialog service.
#include "backoffice/nfse/DanfseHtml.h"

#include <QColor>
#include <QDate>
#include <QVector>

#include <functional>
#include <optional>

class TDados;
class TDmNFSe;
class TDMImpressao;

struct TFiltroNFSe
{
    QDate inicio, fim;
    int situacao = 0; // index of TListaNFSe::Situacoes()
};

class TListaNFSe
{
public:
    TListaNFSe(TDados& dados, TDmNFSe& dm);
    ~TListaNFSe();

    // "Todas", "Pendentes", "Autorizadas", "Canceladas", "Com erro".
    static QStringList Situacoes();
    // The code of a filter index ("" for "Todas").
    static QString CodigoSituacao(int indice);
    // "AUTORIZADA", "CANCELADA", "ERRO", else "PENDENTE".
    static QString TextoSituacao(const QString& codigo);
    static QColor CorSituacao(const QString& codigo);
    // Column widths for a grid of the given client width.
    static QVector<int> LargurasColunas(int larguraCliente);

    // Lists the filter's rows (newest first) and sums them. Database errors are raised.
    void Atualizar(const TFiltroNFSe& filtro);
    // Re-reads one row into the list (taking it out when it is gone) and sums again.
    void AtualizarLinha(int codigo);
    const QVector<TLinhaNFSe>& Linhas() const { return FLinhas; }
    int Indice(int codigo) const;
    int Quantidade() const { return FQuantidade; }
    Currency TotalAutorizadas() const { return FTotalAutorizadas; }
    Currency TotalCanceladas() const { return FTotalCanceladas; }
    // count + " NFS-e no período"
    QString Resumo() const;
    // The row as the database has it now.
    std::optional<TLinhaNFSe> Ler(int codigo);

    // --- actions on one note ---------------------------------------------------------------------
    void Consultar(int codigo);
    void Cancelar(int codigo);
    void AbrirLink(int codigo);
    void VerXml(int codigo);
    void Danfse(int codigo);
    void WhatsApp(int codigo);
    void Excluir(int codigo);
    void Danfse80(int codigo);

    // The user may cancel without a supervisor (the EXCLUIR right of the screen).
    bool PodeCancelar() const;

    // --- outside the controller (the screen installs the windows; tests replace them) ------------
    // A supervisor's authorisation; none installed: refused.
    std::function<bool()> AutorizarSupervisor;
    // Shows the page: file, title, the 80 mm action, suggested phone, customer.
    std::function<void(const QString&, const QString&, std::function<void()>, const QString&, const QString&)> ExibirPagina;
    // Puts a text on the clipboard.
    std::function<void(const QString&)> CopiarTexto;
    // The receipt printer (the program's when null).
    TDMImpressao* Impressora = nullptr;

    // The last DANFSE page written (tests look at it).
    const QString& UltimaPagina() const { return FUltimaPagina; }
    const QString& UltimoPdf() const { return FUltimoPdf; }

private:
    std::optional<TLinhaNFSe> lerParaAcao(int codigo);
    TEmpresaDanfse empresa();
    void somar();
    bool gerarPdf(const TLinhaNFSe& l, QString& arquivo);

    TDados& FDados;
    TDmNFSe& FDm;
    TFiltroNFSe FFiltro;
    QVector<TLinhaNFSe> FLinhas;
    int FQuantidade = 0;
    Currency FTotalAutorizadas, FTotalCanceladas;
    QString FUltimaPagina, FUltimoPdf;
};
