/*
 * Manages the SAT receipts kept in NFCE_MASTER: listing, cancelling, reprinting, sending to the
 * device and exporting a month for the accountant. Localizar fills m_cupons from Filtro, and rows
 * of that shape are what the cancelling and sending methods expect. Device work goes through
 * m_sat, which is configured before satPronto checks it, and the row is updated after the device
 * has answered. Sending first claims the row in the database, so that another back office leaves
 * it alone. In the export, AbrirExportacao or Gerar fills m_pagina, and EnviarEmail attaches the
 * archive it names.
 */
#include "backoffice/sat/GestaoSAT.h"

#include "backoffice/email/EnvioEmail.h"
#include "backoffice/nfce/GestaoNFCe.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "pos/sale/RepositorioVenda.h"
#include "pos/sat/DmSat.h"
#include "pos/sat/EmissaoCFe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

const QString kModulo = QStringLiteral("SAT");

class EGestaoSAT : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// Picks the text for a message box or log line from whatever was caught. The cast comes first
// because an EFiscException carries its message as a QString; other exceptions just have the bytes
// of what(), read as UTF-8.
QString textoDe(const std::exception& e)
{
    if (auto f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

// Trimmed so that a padded database value still compares equal to a single letter such as "T". A
// null or absent field gives an empty string, which matches no situation.
QString txt(const QSqlRecord& r, const char* campo)
{
    return r.value(QLatin1String(campo)).toString().trimmed();
}

// A folder that exists (made when missing) and takes a file.
bool gravavel(const QString& pasta)
{
    // mkpath leaves the folder in place even when the write test then fails. The test file is
    // cancelled instead of committed, so QSaveFile discards it and no file stays behind.
    if (!QDir().mkpath(pasta)) return false;
    QSaveFile f(QDir(pasta).filePath(QStringLiteral(".teste-gravacao")));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.cancelWriting();
    return true;
}

} // namespace

// Compares without trimming, which works because CFeDoPeriodo trims Situacao when it fills the
// structure. A letter outside the four gives an empty text. For "O" the wording differs from the
// one TextoSituacao gives.
QString TCFeDoPeriodo::VirtualSituacao() const
{
    if (Situacao == QLatin1String("T")) return QStringLiteral("TRANSMITIDO");
    if (Situacao == QLatin1String("C")) return QStringLiteral("CANCELADO");
    if (Situacao == QLatin1String("G")) return QStringLiteral("GRAVADO");
    if (Situacao == QLatin1String("O")) return QStringLiteral("OFF Line");
    return {};
}

// The starting filter runs from the first of the current month through today: opened on 17 May, it
// covers 1 to 17 May. Both ends come from one reading of the clock, so they cannot fall in
// different months.
TGestaoSAT::TGestaoSAT(TDados& dados, TDMSat* sat) : m_dados(dados), m_sat(sat)
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    Filtro.Inicio = QDate(hoje.year(), hoje.month(), 1);
    Filtro.Fim = hoje;
}

// Lets the host do its own work between two steps of a long loop, for example between receipts in
// EnviarTodos and Gerar. With no callback set it does nothing.
void TGestaoSAT::processar() const
{
    if (m_servicos.Processar) m_servicos.Processar();
}

// ---- rights and opening ----------------------------------------------------------------------

void TGestaoSAT::CarregarPermissoes()
{
    // A caller that set no menu item gets the rights of MnNFCe. Habilitacoes has to run before
    // PermissaoBotao is asked. The answer goes into m_editar, which Cancelar, Enviar and
    // EnviarTodos test before anything else; a value other than "S" makes them return without a
    // message.
    if (m_dados.aMenu.isEmpty()) m_dados.aMenu = QStringLiteral("MnNFCe");
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("TfrmSat"));
    m_editar = m_dados.PermissaoBotao(QStringLiteral("EDITAR")) == QLatin1String("S");
}

bool TGestaoSAT::VerificarTerminal()
{
    // The computer's name must match a row of VENDAS_TERMINAIS exactly. No row and a null name are
    // treated alike: the warning is shown and the result is false.
    const QVariant v = m_dados.Valor(QStringLiteral("SELECT FIRST 1 NOME FROM VENDAS_TERMINAIS WHERE NOME = ?"),
                                     {TAmbiente::Atual().NomeComputador()});
    if (v.isValid() && !v.isNull()) return true;
    TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Terminal não cadastrado!"));
    return false;
}

QStringList TGestaoSAT::EmailsContador()
{
    QStringList r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT EMAIL FROM CONTADOR ORDER BY EMAIL"));
    while (q.next()) {
        // Accountants without an address are skipped, so the result can be empty even when the
        // table has rows.
        const QString e = q.value(0).toString().trimmed();
        if (!e.isEmpty()) r << e;
    }
    return r;
}

// ---- the list --------------------------------------------------------------------------------

QString TGestaoSAT::TextoSituacao(const QString& letra)
{
    // Unlike VirtualSituacao, trims its argument, so a raw database value can be passed directly.
    // An unknown letter gives an empty text.
    const QString l = letra.trimmed();
    if (l == QLatin1String("T")) return QStringLiteral("TRANSMITIDO");
    if (l == QLatin1String("C")) return QStringLiteral("CANCELADO");
    if (l == QLatin1String("G")) return QStringLiteral("GRAVADO");
    if (l == QLatin1String("O")) return QStringLiteral("CONTINGÊNCIA");
    return {};
}

QString TGestaoSAT::MontarSql(const TFiltroSAT& f, QVariantList& p) const
{
    QString sql = QStringLiteral(
        "SELECT M.*, P.RAZAO, P.EMAIL1, C.DESCRICAO AS CAIXA, V.NOME AS VENDEDOR, U.LOGIN "
        "FROM NFCE_MASTER M LEFT JOIN PESSOA P ON P.CODIGO = M.ID_CLIENTE "
        "LEFT JOIN CONTAS C ON C.CODIGO = M.FK_CAIXA LEFT JOIN VENDEDORES V ON V.CODIGO = M.FK_VENDEDOR "
        "LEFT JOIN USUARIOS U ON U.CODIGO = M.FK_USUARIO WHERE M.CODIGO > 0");
    // The placeholders are positional, so each condition is appended together with its values:
    // company, first day, last day, then the optional text or total, then the situation. Moving a
    // condition without moving its values would bind them to the wrong placeholders.
    p.clear();
    sql += QStringLiteral(" AND M.FKEMPRESA = ?");
    p << m_dados.idEmpresa;
    sql += QStringLiteral(" AND M.DATA_EMISSAO BETWEEN ? AND ?");
    p << f.Inicio << f.Fim;
    const QString texto = f.Texto.trimmed();
    if (!texto.isEmpty()) {
        // Indexed by Filtro.Coluna, so 0 searches M.SERIE and 8 searches V.NOME. The null at 2 is
        // the issue date, which can order the list but takes no text search. The positions must
        // stay in step with the cases of the ordering switch below.
        static const char* const campos[] = {"M.SERIE", "M.SAT_NUMERO_CFE", nullptr, "M.CHAVE", "M.PROTOCOLO",
                                             "M.CPF_NOTA", "C.DESCRICAO", "U.LOGIN", "V.NOME"};
        // Column 9 is the total, searched as a minimum and not as a prefix. Dots are dropped as
        // thousands separators and the comma becomes the decimal point: "1.234,56" turns into
        // "1234.56" and finds totals from that value up. Text that does not parse adds no
        // condition, so the list is not narrowed.
        if (f.Coluna == 9) {
            QString n = texto;
            n.replace(QLatin1Char('.'), QString()).replace(QLatin1Char(','), QLatin1Char('.'));
            if (auto v = Currency::parse(n)) {
                sql += QStringLiteral(" AND M.TOTAL >= ?");
                p << v->toVariant();
            }
        } else if (f.Coluna >= 0 && f.Coluna < 9 && campos[f.Coluna]) {
            // Numbers compared as text, so "1" finds 1, 10, 100...
            sql += QStringLiteral(" AND CAST(%1 AS VARCHAR(60)) STARTING WITH ?").arg(QLatin1String(campos[f.Coluna]));
            p << texto;
        }
    }
    sql += QStringLiteral(" AND M.SITUACAO = ?");
    p << f.Situacao;
    QString ordem;
    switch (f.Coluna) {
    case 2: ordem = QStringLiteral("M.DATA_EMISSAO"); break;
    case 3: ordem = QStringLiteral("M.CHAVE"); break;
    case 4: ordem = QStringLiteral("M.PROTOCOLO"); break;
    case 5: ordem = QStringLiteral("M.CPF_NOTA"); break;
    case 6: ordem = QStringLiteral("C.DESCRICAO"); break;
    case 7: ordem = QStringLiteral("M.SERIE, U.LOGIN"); break;
    case 8: ordem = QStringLiteral("M.SERIE, V.NOME"); break;
    case 9: ordem = QStringLiteral("M.SERIE, M.TOTAL"); break;
    default: ordem = QStringLiteral("M.SERIE, M.SAT_NUMERO_CFE"); break;
    }
    // The direction is attached to the last column alone. Column 9 descending gives "M.SERIE,
    // M.TOTAL DESC": series ascending, and the largest totals first within each. Anything other
    // than DESC, an empty text included, sorts ascending.
    const QString sentido = f.Ordem.trimmed().toUpper() == QLatin1String("DESC") ? QStringLiteral(" DESC")
                                                                                   : QStringLiteral(" ASC");
    return sql + QStringLiteral(" ORDER BY ") + ordem + sentido;
}

void TGestaoSAT::Localizar()
{
    QVariantList p;
    const QString sql = MontarSql(Filtro, p);
    QVector<QSqlRecord> r;
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next()) r.push_back(q.record());
    // The list is replaced after the query has been read to its end, so an exception on the way
    // leaves the previous rows in m_cupons.
    m_cupons = std::move(r);
}

// Adds up the rows in memory, so the figure belongs to the last Localizar and not to a filter
// changed since. An empty list gives zero.
Currency TGestaoSAT::TotalCupons() const
{
    Currency t;
    for (const QSqlRecord& r : m_cupons) t += Currency::fromVariant(r.value(QStringLiteral("TOTAL")));
    return t;
}

// A second click on the same column turns ascending into descending; a third click, or a click on
// another column, goes back to ascending. The comparison has to be made before Filtro.Coluna takes
// the new value, or each click would look like a repeated one. The leading space is part of the
// stored text.
void TGestaoSAT::OrdenarPor(int coluna)
{
    Filtro.Ordem = (coluna == Filtro.Coluna && Filtro.Ordem == QLatin1String(" ASC")) ? QStringLiteral(" DESC")
                                                                                      : QStringLiteral(" ASC");
    Filtro.Coluna = coluna;
    Localizar();
}

QVector<QSqlRecord> TGestaoSAT::Itens(int codigo) const
{
    // The left join keeps an item whose product is no longer in PRODUTO; its DESCRICAO_PRODUTO is
    // then null. CODIGO settles the order of items with the same ITEM number.
    QVector<QSqlRecord> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT D.*, P.DESCRICAO AS DESCRICAO_PRODUTO FROM NFCE_DETALHE D "
                                                 "LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE D.FKVENDA = ? "
                                                 "ORDER BY D.ITEM, D.CODIGO"),
                                  {codigo});
    while (q.next()) r.push_back(q.record());
    return r;
}

Currency TGestaoSAT::TotalItens(const QVector<QSqlRecord>& itens)
{
    Currency t;
    for (const QSqlRecord& r : itens) t += Currency::fromVariant(r.value(QStringLiteral("TOTAL")));
    return t;
}

// ---- device ----------------------------------------------------------------------------------

bool TGestaoSAT::satPronto()
{
    // Callers wrap this in a try, since a program without the SAT module gets an exception here
    // and not a false result.
    if (!m_sat) throw EGestaoSAT(QStringLiteral("Módulo SAT não disponível neste programa."));
    TFiscSAT& sat = m_sat->FiscSAT1;
    // Initialised once and left that way, so later calls go straight to the status query.
    if (!sat.Inicializado()) sat.Inicializar();
    if (sat.ConsultarSAT().contains(QLatin1String("8000"))) return true;
    // The device is asked a second time, and this second answer is the one shown; when it is blank
    // a fixed text takes its place.
    QString texto = sat.ConsultarSAT();
    if (texto.trimmed().isEmpty()) texto = QStringLiteral("SAT não está em operação.");
    TDialogo::Erro(QStringLiteral("SAT"), texto);
    return false;
}

// ---- cancellation and reprint ----------------------------------------------------------------

bool TGestaoSAT::Cancelar(const QSqlRecord& cupom)
{
    // The checks run from the cheapest to the most intrusive: the right to edit, the situation,
    // the user's confirmation, then a supervisor. Each one that fails returns before the device is
    // touched.
    if (!m_editar) return false;
    if (txt(cupom, "SITUACAO") != QLatin1String("T")) {
        TDialogo::Erro(QStringLiteral("SAT"), QString::fromUtf8(kNaoCancela));
        return false;
    }
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Confirmar o cancelamento do documento fiscal?")))
        return false;
    if (!m_dados.eSupervisor) {
        // Reset before the request so that an authorisation given for an earlier operation does
        // not carry over. With no callback to ask a supervisor, the cancellation is refused.
        m_dados.vAutorizar = false;
        if (!m_servicos.AutorizarSupervisor || !m_servicos.AutorizarSupervisor()) return false;
    }
    const int codigo = cupom.value(QStringLiteral("CODIGO")).toInt();
    try {
        m_sat->ConfiguraSAT();
        if (!satPronto()) return false;
        TFiscSAT& sat = m_sat->FiscSAT1;
        sat.CFe.Clear();
        // The XML is read from the table by the row's code, and it must be in sat.CFe before
        // CancelarUltimaVenda, which takes no argument naming the sale.
        sat.CFe.SetXMLString(m_dados.Valor(QStringLiteral("SELECT XML FROM NFCE_MASTER WHERE CODIGO = ?"), {codigo})
                                 .toString()
                                 .toUtf8());
        sat.CancelarUltimaVenda();
        // Any other return code leaves the row as it was, still "T", and shows the device's own
        // error code and message.
        if (sat.Resposta.codigoDeRetorno != 7000) {
            TDialogo::Erro(QStringLiteral("SAT"),
                           QStringLiteral("%1 - %2").arg(sat.Resposta.codigoDeErro).arg(sat.Resposta.mensagemRetorno));
            return false;
        }
        // The device has cancelled: the row is written before anything else can fail.
        const QString xmlCanc = QString::fromUtf8(sat.CFeCanc.AsXMLString());
        {
            TransacaoDados t(m_dados.Conexao());
            m_dados.Executa(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'C', FLAG = 'N', XML_CANCELAMENTO = ? "
                                           "WHERE CODIGO = ?"),
                            {xmlCanc, codigo});
            t.Confirma();
        }
        TLog::Passo(kModulo, QStringLiteral("cancelamento"), QString::number(codigo));
        // Printing has its own try because the cancellation is already stored: a failure here
        // becomes a warning and the method still returns true. Left to the outer handler, it would
        // be reported as a failed cancellation.
        try {
            sat.ImprimirExtratoCancelamento();
        } catch (const std::exception& e) {
            TDialogo::Avisar(QStringLiteral("Atenção"),
                             QStringLiteral("Cupom cancelado, mas o extrato do cancelamento não foi impresso:\n") +
                                 textoDe(e));
        }
        TDialogo::Informar(QStringLiteral("SAT"), QStringLiteral("Cancelamento realizado com sucesso!"));
        return true;
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("SAT"), textoDe(e));
        return false;
    }
}

void TGestaoSAT::Reimprimir(const QSqlRecord& cupom)
{
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Confirmar reimpressão do comprovante?")))
        return;
    const int codigo = cupom.value(QStringLiteral("CODIGO")).toInt();
    try {
        m_sat->ConfiguraSAT();
        TFiscSAT& sat = m_sat->FiscSAT1;
        sat.CFe.Clear();
        // The situation is read again from the table, so a receipt cancelled since the list was
        // loaded prints as a cancellation. If the row no longer exists, nothing is printed and no
        // message appears.
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT SITUACAO, XML, XML_CANCELAMENTO FROM NFCE_MASTER WHERE CODIGO = ?"), {codigo});
        if (!q.next()) return;
        if (q.value(0).toString().trimmed() != QLatin1String("C")) {
            sat.CFe.SetXMLString(q.value(1).toString().toUtf8());
            sat.ImprimirExtrato();
        } else {
            // The cancellation receipt shows the sale it cancels and the cancellation document.
            sat.CFe.SetXMLString(q.value(1).toString().toUtf8());
            sat.CFeCanc.Clear();
            sat.CFeCanc.SetXMLString(q.value(2).toString().toUtf8());
            sat.ImprimirExtratoCancelamento();
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("SAT"), textoDe(e));
    }
}

// Feeds both Relatorio and Gerar, so the printed list and the exported files cover the same
// receipts: those transmitted or cancelled, for the current company. Sorting by SITUACAO puts the
// cancelled ones ("C") before the transmitted ones ("T").
QVector<TCFeDoPeriodo> TGestaoSAT::CFeDoPeriodo(const QDate& inicio, const QDate& fim) const
{
    QVector<TCFeDoPeriodo> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, NUMERO, SAT_NUMERO_CFE, DATA_EMISSAO, CHAVE, TRIB_FED, TRIB_EST, TRIB_MUN, "
                       "SITUACAO, SERIE, XML, XML_CANCELAMENTO, TOTAL FROM NFCE_MASTER WHERE SITUACAO IN ('T','C') "
                       "AND DATA_EMISSAO BETWEEN ? AND ? AND FKEMPRESA = ? ORDER BY SITUACAO, NUMERO"),
        {inicio, fim, m_dados.idEmpresa});
    // Fields are read by position, so the indexes 0 to 12 must follow the order of the SELECT list
    // above; inserting a column in the middle shifts all those after it.
    while (q.next()) {
        TCFeDoPeriodo c;
        c.Codigo = q.value(0).toInt();
        c.Numero = q.value(1).toInt();
        c.NumeroCFe = q.value(2).toInt();
        c.DataEmissao = q.value(3).toDate();
        c.Chave = q.value(4).toString().trimmed();
        c.TribFed = Currency::fromVariant(q.value(5));
        c.TribEst = Currency::fromVariant(q.value(6));
        c.TribMun = Currency::fromVariant(q.value(7));
        c.Situacao = q.value(8).toString().trimmed();
        c.Serie = q.value(9).toString().trimmed();
        c.Xml = q.value(10).isNull() ? QString() : q.value(10).toString();
        c.XmlCancelamento = q.value(11).isNull() ? QString() : q.value(11).toString();
        c.Total = Currency::fromVariant(q.value(12));
        r.push_back(c);
    }
    return r;
}

void TGestaoSAT::Relatorio()
{
    const QVector<TCFeDoPeriodo> linhas = CFeDoPeriodo(Filtro.Inicio, Filtro.Fim);
    if (linhas.isEmpty()) return;
    if (m_servicos.VisualizarRelatorio) m_servicos.VisualizarRelatorio(linhas, Filtro.Inicio, Filtro.Fim);
}

void TGestaoSAT::AbrirProdutoDoItem(const QSqlRecord& item)
{
    // The right is tested before the row, so a user without it sees the warning even when no item
    // is selected.
    if (!m_dados.vLiberaProduto) {
        TDialogo::Avisar(QStringLiteral("Atenção"),
                         QStringLiteral("Usuário não tem permissão para alterar os dados cadastrais do produto!"));
        return;
    }
    if (item.isEmpty()) return;
    if (m_servicos.AbrirProduto) m_servicos.AbrirProduto(item.value(QStringLiteral("ID_PRODUTO")).toInt());
}

// ---- rebuild and sending ---------------------------------------------------------------------

bool TGestaoSAT::reivindicar(int codigo)
{
    // One conditional update decides which back office sends the row: the row must still be
    // saved or in contingency and untried for a minute.
    const QDateTime agora = TAmbiente::Atual().Agora();
    try {
        TransacaoDados t(m_dados.Conexao());
        // With the clock at 10:00:30 the limit is 09:59:30: a row tried at 10:00:00 is refused,
        // one tried at 09:59:00 is taken. A row whose ULTIMA_TENTATIVA is null is free at once.
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = ? WHERE CODIGO = ? AND SITUACAO IN ('G','O') "
                           "AND (ULTIMA_TENTATIVA IS NULL OR ULTIMA_TENTATIVA < ?)"),
            {agora, codigo, agora.addSecs(-60)});
        // One affected row means this call won the claim; zero means the row was sent, is claimed
        // or no longer exists.
        const bool minha = q.numRowsAffected() == 1;
        t.Confirma();
        return minha;
    } catch (const std::exception& e) {
        // A concurrent update of the same row: the other back office has it.
        TLog::Aviso(kModulo, QStringLiteral("cupom tomado por outro terminal"), QString::number(codigo) + ": " + textoDe(e));
        return false;
    }
}

// Undoes a claim so that the next attempt need not wait out the minute. Rows already sent or
// cancelled are left alone by the SITUACAO condition. A failure is just logged, so the caller can
// go on to report the error that brought it here.
void TGestaoSAT::liberar(int codigo)
{
    try {
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("UPDATE NFCE_MASTER SET ULTIMA_TENTATIVA = NULL WHERE CODIGO = ? AND SITUACAO IN "
                                       "('G','O')"),
                        {codigo});
        t.Confirma();
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("liberar cupom"), textoDe(e));
    }
}

// Claims, builds, sends and stores a single receipt. The three results matter to EnviarTodos:
// Tomado skips the row, Falhou stops the loop, Aceito is counted. Callers must have configured the
// device and checked it with satPronto.
TGestaoSAT::TEnvio TGestaoSAT::enviarUm(const QSqlRecord& cupom)
{
    const int codigo = cupom.value(QStringLiteral("CODIGO")).toInt();
    if (!reivindicar(codigo)) {
        TLog::Aviso(kModulo, QStringLiteral("cupom ja enviado ou em envio"), QString::number(codigo));
        return TEnvio::Tomado;
    }
    try {
        // The sale as the list shows it: the customer, CPF, total and cash handed over of the row
        // and the payment lines of its sale (a grouped receipt has none: cash of its total).
        TVenda venda;
        venda.Cabecalho.Codigo = cupom.value(QStringLiteral("FK_VENDA")).toInt();
        venda.Cabecalho.Cliente = cupom.value(QStringLiteral("ID_CLIENTE")).toInt();
        venda.Cabecalho.CpfNota = cupom.value(QStringLiteral("CPF_NOTA")).toString();
        venda.Cabecalho.Total = Currency::fromVariant(cupom.value(QStringLiteral("TOTAL")));
        venda.Cabecalho.Dinheiro = Currency::fromVariant(cupom.value(QStringLiteral("DINHEIRO")));
        if (venda.Cabecalho.Codigo > 0)
            venda.Pagamentos = TRepositorioVenda::Padrao().LerPagamentos(m_dados, venda.Cabecalho.Codigo);
        // The receipt needs at least one payment line. With none found, a single line of type "D"
        // carries the whole total, so a row of 50,00 goes out as one payment of 50,00.
        if (venda.Pagamentos.empty()) {
            TPagamentoVenda pg;
            pg.Tipo = QStringLiteral("D");
            pg.Valor = venda.Cabecalho.Total;
            venda.Pagamentos.push_back(pg);
        }

        TEmissaoCFe emissao(m_dados, *m_sat, nullptr);
        emissao.Caixa = cupom.value(QStringLiteral("FK_CAIXA")).toInt();
        if (!emissao.MontarCFe(venda, codigo)) {
            // No items: the message was shown and nothing goes to the device.
            liberar(codigo);
            return TEnvio::Falhou;
        }
        emissao.EnviarCFe();
        TFiscSAT& sat = m_sat->FiscSAT1;
        // The outcome of EnviarCFe is read from Resposta. Throwing on another code sends it
        // through the handler below, which frees the row and shows the device's message.
        if (sat.Resposta.codigoDeRetorno != 6000)
            throw EGestaoSAT(QStringLiteral("%1 - %2").arg(sat.Resposta.codigoDeErro).arg(sat.Resposta.mensagemRetorno));
        const TCFe& c = sat.CFe;
        // The ID is reduced to its digits, and exactly 44 must remain. The key and the original
        // XML are checked before the update, so a row never becomes "T" here without both.
        const QString chave = FiscTexto::SomenteDigitos(c.infCFe.ID);
        if (chave.size() != 44 || c.XMLOriginal.isEmpty())
            throw EGestaoSAT(QStringLiteral("O SAT respondeu 6000 sem um CF-e com chave de acesso válida; nada foi gravado. "
                                            "Consulte o SAT antes de enviar novamente."));
        // The row's dates are replaced by the emission date of the CF-e. A receipt saved on 31 May
        // whose CF-e is dated 1 June therefore moves to June in the list and in the export.
        const QDateTime emissaoCFe = c.ide.Emissao.Valor();
        {
            TransacaoDados t(m_dados.Conexao());
            m_dados.Executa(
                QStringLiteral("UPDATE NFCE_MASTER SET PROTOCOLO = '', XML = ?, CHAVE = ?, SAT_NUMERO_CFE = ?, "
                               "SAT_NUMERO_SERIE = ?, FLAG = 'N', ABERTO = 'N', SITUACAO = 'T', DATA_EMISSAO = ?, "
                               "DATA_SAIDA = ?, HORA_EMISSAO = ?, HORA_SAIDA = ?, ULTIMA_TENTATIVA = NULL WHERE CODIGO = ?"),
                {QString::fromUtf8(c.XMLOriginal), chave, c.ide.nCFe, QString::number(c.ide.nserieSAT),
                 emissaoCFe.date(), emissaoCFe.date(), emissaoCFe.time(), emissaoCFe.time(), codigo});
            t.Confirma();
        }
        TLog::Passo(kModulo, QStringLiteral("cfe enviado"), QString::number(codigo) + " " + chave);
    } catch (const std::exception& e) {
        // The claim is released and committed before the message box opens, so the row is not held
        // while the box waits for the user.
        liberar(codigo);
        m_dados.Commit();
        TDialogo::Erro(QStringLiteral("SAT"), textoDe(e));
        return TEnvio::Falhou;
    }
    m_dados.Commit();
    return TEnvio::Aceito;
}

bool TGestaoSAT::Enviar(const QSqlRecord& cupom)
{
    if (!m_editar) return false;
    const QString s = txt(cupom, "SITUACAO");
    if (s != QLatin1String("O") && s != QLatin1String("G")) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QString::fromUtf8(kSoGravados));
        return false;
    }
    // Device errors are caught here, before the row is claimed, so there is nothing to release
    // when the device is not ready.
    try {
        // Configured here as well: the first send after opening the screen needs the engine set up.
        m_sat->ConfiguraSAT();
        if (!satPronto()) return false;
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("SAT"), textoDe(e));
        return false;
    }
    return enviarUm(cupom) == TEnvio::Aceito;
}

int TGestaoSAT::EnviarTodos(const QSqlRecord& selecionado)
{
    if (!m_editar) return 0;
    try {
        m_sat->ConfiguraSAT();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("SAT"), textoDe(e));
        return 0;
    }
    // The selected row acts as a gate: unless it is waiting to be sent itself, the whole batch is
    // refused, even if other rows of the list are pending.
    const QString s = txt(selecionado, "SITUACAO");
    if (s != QLatin1String("O") && s != QLatin1String("G")) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QString::fromUtf8(kSoGravados));
        return 0;
    }
    int enviados = 0;
    // The loop runs over a copy because processar calls host code, which may reload m_cupons in
    // the meantime. QVector shares its data until one side changes, so the copy costs little.
    const QVector<QSqlRecord> lista = m_cupons;
    for (const QSqlRecord& cupom : lista) {
        const QString sc = txt(cupom, "SITUACAO");
        if (sc != QLatin1String("O") && sc != QLatin1String("G")) continue;
        try {
            // Asked again for each receipt, so a device that stops answering midway ends the
            // batch. The receipts sent until then stay sent and are counted in the result.
            if (!satPronto()) break;
        } catch (const std::exception& e) {
            TDialogo::Erro(QStringLiteral("SAT"), textoDe(e));
            break;
        }
        const int codigo = cupom.value(QStringLiteral("CODIGO")).toInt();
        // A row another back office took (or sent) since the list was read is left to it.
        const QString agora =
            m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM NFCE_MASTER WHERE CODIGO = ?"), {codigo}).toString().trimmed();
        if (agora != QLatin1String("O") && agora != QLatin1String("G")) continue;
        // Taken elsewhere: skipped; any other failure ends the loop (its message was shown).
        const TEnvio r = enviarUm(cupom);
        if (r == TEnvio::Aceito) ++enviados;
        if (r == TEnvio::Falhou) break;
        processar();
    }
    return enviados;
}

// ---- month export ----------------------------------------------------------------------------

QString TGestaoSAT::pastaCnpj() const
{
    // Chooses the root of the export: PastaBase when set, otherwise the program's folder, or the
    // user's local data folder when the first cannot be written. The write test runs just for the
    // program's folder and creates CFe/Remessa in it. A company without a CNPJ gets the folder
    // SEM_CNPJ.
    const QString cnpj = FiscTexto::SomenteDigitos(m_dados.Empresa(QStringLiteral("CNPJ")).toString());
    QString raiz = PastaBase;
    if (raiz.isEmpty()) {
        raiz = m_dados.PastaExe();
        if (raiz.isEmpty()) raiz = QCoreApplication::applicationDirPath();
        if (!gravavel(QDir(raiz).filePath(QStringLiteral("CFe/Remessa"))))
            raiz = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    return QDir(raiz).filePath(QStringLiteral("CFe/Remessa/") + (cnpj.isEmpty() ? QStringLiteral("SEM_CNPJ") : cnpj));
}

std::optional<TGestaoSAT::TPaginaExportacao> TGestaoSAT::AbrirExportacao()
{
    try {
        if (m_sat) m_sat->ConfiguraSAT();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("SAT"), textoDe(e));
        return std::nullopt;
    }
    TPaginaExportacao p;
    // The month comes from the start of the filter alone, so a filter from 20 April to 10 May
    // opens the page for "202404"; Gerar refuses such a period later.
    p.Mes = Filtro.Inicio.toString(QStringLiteral("yyyyMM"));
    const QString cnpj = pastaCnpj();
    p.PastaMes = QDir(cnpj).filePath(p.Mes);
    if (!QDir().mkpath(p.PastaMes)) {
        TDialogo::Erro(QStringLiteral("SAT"), QStringLiteral("Não foi possível criar a pasta ") + p.PastaMes);
        return std::nullopt;
    }
    // An empty list gives no page and no message, but the month's folder has been created by then.
    // m_pagina is set further down, so it keeps its earlier content.
    if (m_cupons.isEmpty()) return std::nullopt;
    p.EmailContador = m_dados.Empresa(QStringLiteral("EMAIL_CONTADOR")).toString().trimmed();
    // One name for the archive the page offers and the one "Gerar" writes.
    p.Arquivo = QDir(cnpj).filePath(p.Mes + QStringLiteral(".zip"));
    p.CaminhoRelatorio = p.PastaMes + QLatin1Char('/');
    m_pagina = p;
    return p;
}

bool TGestaoSAT::Gerar(const std::function<void(int, int)>& progresso)
{
    const QDate ini = Filtro.Inicio, fim = Filtro.Fim;
    // The period must lie inside one calendar month, because folder and archive are named after
    // it: 1 to 15 May passes, 20 April to 10 May does not. Both ends are compared by year too, so
    // May of two different years is refused.
    if (!ini.isValid() || !fim.isValid() || ini.year() != fim.year() || ini.month() != fim.month()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Período Inválido"));
        return false;
    }
    // Receipts still saved or in contingency would be absent from the archive, as CFeDoPeriodo
    // returns transmitted and cancelled ones. A single one in the period blocks the export.
    const int pendentes =
        m_dados
            .Valor(QStringLiteral("SELECT COUNT(*) FROM NFCE_MASTER WHERE FKEMPRESA = ? AND SITUACAO IN ('G','O') "
                                  "AND DATA_EMISSAO BETWEEN ? AND ?"),
                   {m_dados.idEmpresa, ini, fim})
            .toInt();
    if (pendentes > 0) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QString::fromUtf8(kNaoEnviados) + QStringLiteral("\nNão é Possivel Continuar!"));
        return false;
    }
    // Covers a call without AbrirExportacao and a filter moved to another month since. Without it,
    // June's files would land in the folder and archive prepared for May.
    if (m_pagina.PastaMes.isEmpty() || m_pagina.Mes != ini.toString(QStringLiteral("yyyyMM"))) {
        m_pagina.Mes = ini.toString(QStringLiteral("yyyyMM"));
        m_pagina.PastaMes = QDir(pastaCnpj()).filePath(m_pagina.Mes);
        m_pagina.Arquivo = QDir(pastaCnpj()).filePath(m_pagina.Mes + QStringLiteral(".zip"));
        m_pagina.CaminhoRelatorio = m_pagina.PastaMes + QLatin1Char('/');
    }
    // Emptied first and filled again after the archive is written, so a failed run leaves it
    // empty.
    m_remessa.clear();
    try {
        if (!QDir().mkpath(m_pagina.PastaMes))
            throw EGestaoSAT(QStringLiteral("Não foi possível criar a pasta ") + m_pagina.PastaMes);
        const QVector<TCFeDoPeriodo> linhas = CFeDoPeriodo(ini, fim);
        int feitos = 0;
        QStringList escritos;
        for (const TCFeDoPeriodo& c : linhas) {
            // One receipt without its sale XML stops the export before the archive is made. Files
            // written for the earlier receipts stay in the folder, and the next run replaces them
            // under the same names.
            if (c.Xml.trimmed().isEmpty()) throw EGestaoSAT(QString::fromUtf8(kSemXml) + QString::number(c.Numero));
            // A cancelled receipt is exported as its cancellation document; when that is blank the
            // sale's XML is used. The file is named after the access key of the row in both cases.
            const QString xml = (c.Situacao == QLatin1String("C") && !c.XmlCancelamento.trimmed().isEmpty())
                                    ? c.XmlCancelamento
                                    : c.Xml;
            const QString arquivo = QDir(m_pagina.PastaMes).filePath(c.Chave + QStringLiteral(".xml"));
            QSaveFile f(arquivo);
            // QSaveFile puts the file under its final name at commit, so an interrupted write does
            // not leave a partial XML there.
            if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0 || !f.commit())
                throw EGestaoSAT(QStringLiteral("Não foi possível gravar ") + arquivo);
            escritos << arquivo;
            ++feitos;
            if (progresso) progresso(feitos, int(linhas.size()));
            processar();
        }
        const QString pdf = m_pagina.CaminhoRelatorio + QStringLiteral("Lista SAT.pdf");
        // The PDF is mandatory: without the callback, or when it returns false, no archive is
        // made. It is written beside the XML files but is not in escritos, so it stays out of the
        // zip and EnviarEmail attaches it separately.
        if (!m_servicos.GravarRelatorioPdf || !m_servicos.GravarRelatorioPdf(linhas, ini, fim, pdf))
            throw EGestaoSAT(QStringLiteral("Não foi possível gravar o relatório ") + pdf);
        TGestaoNFCe::CompactarXML(escritos, m_pagina.Arquivo);
        m_remessa = escritos;
        TLog::Passo(kModulo, QStringLiteral("remessa"), m_pagina.Arquivo);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("SAT"), textoDe(e));
        return false;
    }
    TDialogo::Informar(QStringLiteral("SAT"), QStringLiteral("Compactação concluída!"));
    return true;
}

bool TGestaoSAT::EnviarEmail(const QString& email, const QSqlRecord& selecionado)
{
    if (email.trimmed().isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Informe E-mail do Contador!"));
        return false;
    }
    // Depends on m_pagina from AbrirExportacao or Gerar. AbrirExportacao just names the archive,
    // so its presence on disk has to be checked as well.
    if (m_pagina.Arquivo.isEmpty() || !QFileInfo::exists(m_pagina.Arquivo)) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Arquivo não existe"));
        return false;
    }
    // The date serves the subject line alone: a row issued in May 2024 gives "XML SAT REF.202405".
    // With no row selected, the start of the filter is used.
    QDate emissao = selecionado.value(QStringLiteral("DATA_EMISSAO")).toDate();
    if (!emissao.isValid()) emissao = Filtro.Inicio;
    try {
        TEnvioEmail envio(m_dados);
        envio.vNome = m_dados.Empresa(QStringLiteral("FANTASIA")).toString().trimmed();
        envio.vTipo = QStringLiteral("SAT");
        envio.Email = email.trimmed().toLower();
        envio.Assunto = QStringLiteral("XML SAT REF.") + emissao.toString(QStringLiteral("yyyyMM"));
        envio.Mensagem = QStringLiteral("SEGUE EM ANEXO ARQUIVOS SAT");
        envio.AnexaArquivo = true;
        envio.LstAnexo = {m_pagina.Arquivo, m_pagina.CaminhoRelatorio + QStringLiteral("Lista SAT.pdf")};
        envio.Enviar();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("SAT"), textoDe(e));
        return false;
    }
    TDialogo::Informar(QStringLiteral("SAT"), QStringLiteral("E-mail Enviado Com Sucesso!"));
    return true;
}
