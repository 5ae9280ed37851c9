/*
 * Builds, holds and acts on the list of purchase returns. Filtrar runs the query that
 * MontarConsulta composes from the public inicio, fim and aba plus the typed text, and replaces
 * m_linhas with the result; Linha, Posicao, Celulas, Total and Rodape then answer from that
 * memory. The alter and print checks, the NF-e lookup and the print datasets take a return's code
 * and query the database again, so they see its current state rather than the loaded row. Estornar
 * works through TDevolucaoController and leaves m_linhas as it was, so the list shows the change
 * after the next Filtrar.
 */
#include "backoffice/compras/ListaDevolucaoCompra.h"

#include "backoffice/vendas/DevolucaoController.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kTitulo = QString::fromUtf8("Devolução de Compra");

// Trimming matters for SITUACAO: a value padded with blanks must still compare equal to "F" in the
// checks below.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Pairs each title with its SQL column by index, so a change in the order or number of Titulos()
// must be repeated here and in Celulas.
QVector<TColunaPesquisa> colunas()
{
    const QStringList& t = TListaDevolucaoCompra::Titulos();
    return {{t[0], QStringLiteral("M.CODIGO"), TTipoPesquisa::Codigo, {}},
            {t[1], QStringLiteral("M.NUMERO_COMPRA"), TTipoPesquisa::Codigo, {}},
            {t[2], QStringLiteral("M.DATA"), TTipoPesquisa::Nenhuma, {}},
            {t[3], QStringLiteral("P.RAZAO"), TTipoPesquisa::Parte, {}},
            {t[4], QStringLiteral("M.TOTAL"), TTipoPesquisa::Valor, {}}};
}

} // namespace

const QStringList& TListaDevolucaoCompra::Titulos()
{
    static const QStringList t{QString::fromUtf8("Código"), QString::fromUtf8("Nº Compra"), QStringLiteral("Data"),
                               QStringLiteral("Fornecedor"), QStringLiteral("Total")};
    return t;
}

// The position is the value of `aba`: MontarConsulta adds no condition for 0, 'A' for 1 and 'F'
// for 2.
const QStringList& TListaDevolucaoCompra::Abas()
{
    static const QStringList a{QStringLiteral("Todas"), QStringLiteral("Aberta"), QStringLiteral("Fechada")};
    return a;
}

// Keeps a reference to `dados`, which must outlive the list. The dates start null, so the caller
// sets inicio and fim before the first Filtrar.
TListaDevolucaoCompra::TListaDevolucaoCompra(TDados& dados) : m_dados(dados), m_pesquisa(colunas()) {}

void TListaDevolucaoCompra::CarregarDireitos(const QString& form)
{
    m_direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnDevolucaodeCompra"), form);
}

TConsultaPesquisa TListaDevolucaoCompra::MontarConsulta(const QString& texto) const
{
    // Works on a copy because the method is const; the company's search-by-part setting is thus
    // asked for with each query and never stored in m_pesquisa.
    TPesquisaLista p = m_pesquisa;
    p.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(m_dados));
    QList<TCondicaoPesquisa> c;
    c << TCondicaoPesquisa{QStringLiteral("M.FK_EMPRESA = ?"), {m_dados.idEmpresa}};
    // BETWEEN includes both ends. Each condition carries its own values, which keeps the
    // placeholders and the bound values in step whichever conditions are added.
    c << TCondicaoPesquisa{QStringLiteral("M.DATA BETWEEN ? AND ?"), {inicio, fim}};
    if (const auto k = p.Condicao(texto.trimmed().toUpper())) c << *k;
    if (aba == 1) c << TCondicaoPesquisa{QStringLiteral("M.SITUACAO = 'A'"), {}};
    if (aba == 2) c << TCondicaoPesquisa{QStringLiteral("M.SITUACAO = 'F'"), {}};
    // Filtrar reads these columns by position, so the SELECT order is part of the contract. The
    // LEFT JOIN keeps a return whose supplier is not in PESSOA, and the final M.CODIGO gives rows
    // that tie on the chosen column a fixed order.
    return TPesquisaLista::Montar(
        QStringLiteral("SELECT M.CODIGO, COALESCE(M.NUMERO_COMPRA, 0), M.DATA, P.RAZAO, COALESCE(M.TOTAL, 0), "
                       "M.SITUACAO, COALESCE(M.FK_FORNECEDOR, 0), COALESCE(M.FK_EMPRESA, 0), COALESCE(M.FK_USUARIO, 0), "
                       "M.OBSERVACAO FROM DEVOLUCA_COMPRA_M M LEFT JOIN PESSOA P ON P.CODIGO = M.FK_FORNECEDOR "
                       "/*where*/"),
        c, false, p.Ordem() + QStringLiteral(", M.CODIGO"));
}

void TListaDevolucaoCompra::Filtrar(const QString& texto)
{
    // Rows are gathered in a local vector and moved into m_linhas at the end, so an exception on
    // the way cannot leave the list half filled.
    QVector<TLinhaDevolucaoCompra> linhas;
    const TConsultaPesquisa q = MontarConsulta(texto);
    QSqlQuery s = m_dados.Executa(q.sql, q.parametros);
    while (s.next()) {
        TLinhaDevolucaoCompra l;
        l.codigo = s.value(0).toInt();
        l.compra = s.value(1).toInt();
        l.data = s.value(2).toDate();
        l.fornecedor = txt(s.value(3));
        l.total = Currency::fromVariant(s.value(4));
        l.situacao = txt(s.value(5));
        l.idFornecedor = s.value(6).toInt();
        l.empresa = s.value(7).toInt();
        l.usuario = s.value(8).toInt();
        l.observacao = txt(s.value(9));
        linhas.push_back(l);
    }
    m_linhas = std::move(linhas);
}

// The pointer points into m_linhas and is valid until the next Filtrar replaces the rows; an index
// out of range gives nullptr.
const TLinhaDevolucaoCompra* TListaDevolucaoCompra::Linha(int i) const
{
    return i >= 0 && i < m_linhas.size() ? &m_linhas.at(i) : nullptr;
}

// Gives -1 when the code is not among the loaded rows, which Linha and Celulas accept and answer
// with nullptr and an empty list.
int TListaDevolucaoCompra::Posicao(int codigo) const
{
    for (int i = 0; i < m_linhas.size(); ++i)
        if (m_linhas.at(i).codigo == codigo) return i;
    return -1;
}

QStringList TListaDevolucaoCompra::Celulas(int i) const
{
    const TLinhaDevolucaoCompra* l = Linha(i);
    if (!l) return {};
    return {QString::number(l->codigo), QString::number(l->compra), l->data.toString(QStringLiteral("dd/MM/yyyy")),
            l->fornecedor, MoedaBr(l->total)};
}

// Sums the loaded rows, so the figure follows the period, tab and search of the last Filtrar; an
// empty list gives zero.
Currency TListaDevolucaoCompra::Total() const
{
    Currency t;
    for (const TLinhaDevolucaoCompra& l : m_linhas) t += l.total;
    return t;
}

QString TListaDevolucaoCompra::Rodape() const
{
    return QString::fromUtf8("TOTAL DE DEVOLUÇÕES | ") + MoedaBr(Total());
}

// Refuses on "F" alone: any other situation, an empty one included, gives no refusal.
// RecusaImprimir is the reverse and lets nothing but "F" through, so an 'A' return can be altered
// but not printed.
QString TListaDevolucaoCompra::RecusaAlterar(int codigo) const
{
    const QString s = txt(m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM DEVOLUCA_COMPRA_M WHERE CODIGO = ?"), {codigo}));
    return s == QLatin1String("F") ? QString::fromUtf8("Devolução FINALIZADA não pode ser alterada!") : QString();
}

QString TListaDevolucaoCompra::RecusaImprimir(int codigo) const
{
    const QString s = txt(m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM DEVOLUCA_COMPRA_M WHERE CODIGO = ?"), {codigo}));
    return s == QLatin1String("F") ? QString() : QString::fromUtf8("Só é permitido a impressão de Devolução Fechada!");
}

bool TListaDevolucaoCompra::Estornar(int codigo, const TAutorizador& autorizar)
{
    // A code of zero or less means no return is selected, and ends here before any dialog.
    if (codigo <= 0) return false;
    if (!TDialogo::Confirmar(QString::fromUtf8("Confirmação"),
                             QString::fromUtf8("ESTORNAR / CANCELAR a devolução nº ") + QString::number(codigo) +
                                 QStringLiteral("?\n") +
                                 QString::fromUtf8("Estoque e financeiro serão revertidos. NF-e AUTORIZADA precisa ser "
                                                   "cancelada antes na tela de Consulta NFe.")))
        return false;
    m_dados.vAutorizar = true;
    // A supervisor keeps the true set above; for other users the callback decides. An empty
    // std::function tests false, so a missing callback counts as a refusal.
    if (!m_dados.eSupervisor) m_dados.vAutorizar = autorizar && autorizar();
    if (!m_dados.vAutorizar) {
        TLog::Aviso(QStringLiteral("Compras"), QStringLiteral("estorno de devolucao de compra sem autorizacao"),
                    QString::number(codigo));
        return false;
    }
    // A std::exception from the controller becomes an error dialog and false, so the caller does
    // not need its own handler for it. The summary is joined to the message with no separator and
    // has to bring its own line break.
    try {
        TDevolucaoController c(m_dados);
        const QString resumo = c.CancelarDevolucaoCompra(codigo);
        TDialogo::Informar(kTitulo, QString::fromUtf8("Devolução cancelada/estornada com sucesso!") + resumo);
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, TDevolucaoController::TextoDaFalha(e));
        return false;
    }
    return true;
}

int TListaDevolucaoCompra::NFeDaDevolucao(int codigo)
{
    // COALESCE turns a missing link into 0, which shows the notice and is still returned, so the
    // caller tests for a value above zero before opening the NF-e.
    const int nfe =
        m_dados.Valor(QStringLiteral("SELECT COALESCE(FK_NFE, 0) FROM DEVOLUCA_COMPRA_M WHERE CODIGO = ?"), {codigo}).toInt();
    if (nfe <= 0) TDialogo::Avisar(kTitulo, QString::fromUtf8("Esta devolução não possui NF-e vinculada."));
    return nfe;
}

namespace {

TDadosImpressao conjunto(QSqlQuery q)
{
    TDadosImpressao d;
    // Field names come from the record before any row is fetched, so an empty result still gives
    // the full list of campos.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) d.campos << r.fieldName(i);
    while (q.next()) {
        QStringList l;
        for (int i = 0; i < r.count(); ++i) {
            const QVariant v = q.value(i);
            // Date values get the Brazilian format here; the others, numbers included, go out as
            // their plain text.
            l << (v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : txt(v));
        }
        d.linhas << l;
    }
    return d;
}

} // namespace

TDadosImpressao TListaDevolucaoCompra::Cabecalho(int codigo) const
{
    TDadosImpressao d = conjunto(m_dados.Executa(
        QStringLiteral("SELECT M.CODIGO, M.DATA, M.FK_FORNECEDOR, M.TOTAL, M.NUMERO_COMPRA, M.FK_EMPRESA, M.SITUACAO, "
                       "M.FK_USUARIO, P.RAZAO, M.OBSERVACAO FROM DEVOLUCA_COMPRA_M M LEFT JOIN PESSOA P ON "
                       "P.CODIGO = M.FK_FORNECEDOR WHERE M.CODIGO = ?"),
        {codigo}));
    // The extra name and the extra text per row go together, so each row keeps as many texts as
    // there are campos. Total() is the sum of the loaded list: with returns of 100,00 and 50,00
    // loaded, printing the first gives TTOTAL "150,00" while M.TOTAL stays 100. Filtrar must have
    // run before, otherwise the sum is zero.
    d.campos << QStringLiteral("TTOTAL");
    for (QStringList& l : d.linhas) l << MoedaBr(Total());
    return d;
}

TDadosImpressao TListaDevolucaoCompra::Itens(int codigo) const
{
    // The LEFT JOIN keeps an item whose product is not in PRODUTO, with empty description and
    // unit.
    return conjunto(m_dados.Executa(
        QStringLiteral("SELECT D.CODIGO, D.FK_DEVOLUCAO_COMPRA_M, D.ID_PRODUTO, D.QTD_COMPRADA, D.QTD_DEVOLVIDA, D.PRECO, "
                       "D.TOTAL, P.DESCRICAO, P.UNIDADE FROM DEVOLUCAO_COMPRA_D D LEFT JOIN PRODUTO P ON "
                       "P.CODIGO = D.ID_PRODUTO WHERE D.FK_DEVOLUCAO_COMPRA_M = ? ORDER BY D.CODIGO"),
        {codigo}));
}
