/*
 * Runs a fixed table of checks over the database and a context snapshot, turns what they find into
 * notifications and keeps them in a list in memory. An evaluation rereads the company's
 * configuration, takes the context, runs the table, adds the recurring service orders, then drops
 * what is switched off or silenced and sorts the rest. The table runs either on the caller's
 * connection or in the background; the last steps go through the central's own data module either
 * way. A single instance is created on first use and needs the global data module to exist by
 * then.
 */
#include "backoffice/notificacoes/CentralNotificacoes.h"

#include "backoffice/os/OSController.h"
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kModulo = QStringLiteral("Notificacoes");

// Derives from std::runtime_error so that the catch in Verificar logs a failed statement and moves
// on to the next check.
struct ErroVerificacao : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One statement on `db`: the first column as an integer (-1 without a row) and the second as an
// amount when asked. Errors raise.
int contar(QSqlDatabase& db, const QString& sql, const QVariantList& p, Currency* soma = nullptr)
{
    // Values are bound by position, so the order of p has to follow the question marks in the
    // statement.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw ErroVerificacao(q.lastError().text().toStdString());
    for (const QVariant& v : p) q.addBindValue(v);
    if (!q.exec()) throw ErroVerificacao(q.lastError().text().toStdString());
    // The callers test for a count above zero, so -1 reads as nothing found. The amount is left
    // untouched on this path.
    if (!q.next()) return -1;
    if (soma) *soma = Currency::fromVariant(q.value(1));
    return q.value(0).toInt();
}

// Tries each format in turn and returns an invalid date when none fits. Callers take that as
// "unknown" and raise nothing about an expiry.
QDate lerData(const QString& t)
{
    const QString s = t.trimmed();
    for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd", "dd.MM.yyyy", "dd/MM/yy"}) {
        QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19yy. "31/12/27" parses as 1927 and becomes 2027, while
            // "31/12/75" stays in 1975.
            if (d.year() < 1950) d = d.addYears(100);
            return d;
        }
    }
    return {};
}

QString reais(Currency v)
{
    return QStringLiteral("R$ ") + MoedaBr(v);
}

// The object a check calls to report a finding. It stamps the check's id and the evaluation's
// instant on each entry, so the entries of one run tie on time and Ordenar keeps their catalogue
// order within a level. It writes into the caller's list by reference, so that list has to outlive
// it.
class TColetor
{
public:
    TColetor(QVector<TNotificacao>& l, const QString& id, const QDateTime& quando) : FLista(l), FId(id), FQuando(quando) {}
    void operator()(TNivelNotificacao n, const QString& titulo, const QString& detalhe, const QString& acao,
                    const QString& menu, bool fixa = false)
    {
        TNotificacao x;
        x.Id = FId;
        x.Nivel = n;
        x.Titulo = titulo;
        x.Detalhe = detalhe;
        x.TextoAcao = acao;
        x.AcaoMenu = menu;
        x.Quando = FQuando;
        x.Fixa = fixa;
        FLista << x;
    }

private:
    QVector<TNotificacao>& FLista;
    QString FId;
    QDateTime FQuando;
};

// One row of the table of checks. The function gets all it needs as arguments and has no access to
// the central, which lets the same row run on a background connection.
struct TVerificacao
{
    // Stamped on the notifications and matched against the configuration; the same text has to
    // appear in Catalogo() for the check to be listed there.
    const char* id;
    bool erro; // logged as ERRO (else AVISO)
    const char* log;
    void (*executar)(QSqlDatabase&, const TContextoNotificacoes&, TColetor&);
};

using N = TNivelNotificacao;

// Works from the context alone. With the expiry on the 20th, the 5th to the 12th give an
// information, the 13th to the 16th a warning, and the 17th to the 20th a fixed critical entry;
// from the 21st it reads as expired. More than 15 days ahead gives nothing.
void certificado(QSqlDatabase&, const TContextoNotificacoes& c, TColetor& add)
{
    const QDate validade = lerData(c.validadeCertificado);
    // An empty or unreadable expiry date means no notification, not an expired certificate.
    if (!validade.isValid()) return;
    const QString data = validade.toString(QStringLiteral("dd/MM/yyyy"));
    const QString acao = QStringLiteral("Configurações fiscais"), menu = QStringLiteral("MnConfigFiscais");
    // Negative once the expiry date has passed and 0 on the day itself, which still falls in the
    // "up to 3 days" band.
    const qint64 dias = c.hoje.daysTo(validade);
    if (dias < 0)
        add(N::nvCritico, QStringLiteral("Certificado digital VENCIDO"),
            QStringLiteral("Venceu em ") + data + QStringLiteral(". Nenhum documento fiscal será autorizado até a renovação."),
            acao, menu, true);
    else if (dias <= 3)
        add(N::nvCritico, QStringLiteral("Certificado vence em %1 dia(s)").arg(dias),
            QStringLiteral("Vencimento em ") + data + QStringLiteral(". Renove agora para não parar a emissão."), acao, menu,
            true);
    else if (dias <= 7)
        add(N::nvAviso, QStringLiteral("Certificado vence em %1 dias").arg(dias),
            QStringLiteral("Vencimento em ") + data + QLatin1Char('.'), acao, menu);
    else if (dias <= 15)
        add(N::nvInfo, QStringLiteral("Certificado vence em %1 dias").arg(dias),
            QStringLiteral("Vencimento em ") + data + QLatin1Char('.'), acao, menu);
}

// Has no date limit, unlike the rejected notes below: a note still in situation 'O' is counted
// however old it is.
void contingencia(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    const int n = contar(db, QStringLiteral("SELECT COUNT(*) FROM NFCE_MASTER WHERE FKEMPRESA = ? AND SITUACAO = 'O' "
                                            "AND MODELO = '65' AND NUMERO > 0"),
                         {c.empresa});
    if (n > 0)
        add(N::nvCritico, QStringLiteral("%1 NFC-e em contingência").arg(n),
            QStringLiteral("Transmita em até 24 horas da emissão para não perder a autorização."),
            QStringLiteral("Abrir NFC-e"), QStringLiteral("MnNFCe"), true);
}

void rejeitadas(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    // The 60 days here and the 60 printed in the title are separate literals, so they have to
    // change together.
    const int n = contar(db, QStringLiteral("SELECT COUNT(*) FROM NFCE_MASTER WHERE FKEMPRESA = ? AND SITUACAO = 'R' "
                                            "AND MODELO = '65' AND NUMERO > 0 AND DATA_EMISSAO >= ?"),
                         {c.empresa, c.hoje.addDays(-60)});
    if (n > 0)
        add(N::nvAviso, QStringLiteral("%1 NFC-e rejeitada(s) nos últimos %2 dias").arg(n).arg(60),
            QStringLiteral("O número foi consumido e a nota não foi autorizada. Corrija e retransmita."),
            QStringLiteral("Abrir NFC-e"), QStringLiteral("MnNFCe"));
}

// Both ends of the window are included. On 31 March 2025 it covers 30 January to 29 March, so
// notes dated that day or the day before are not reported yet.
void nfeAberta(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    const int n = contar(db, QStringLiteral("SELECT COUNT(*) FROM NFE_MASTER WHERE FKEMPRESA = ? AND SITUACAO = '1' "
                                            "AND NUMERO > 0 AND DATA_EMISSAO >= ? AND DATA_EMISSAO <= ?"),
                         {c.empresa, c.hoje.addDays(-60), c.hoje.addDays(-2)});
    if (n > 0)
        add(N::nvAviso, QStringLiteral("%1 NF-e em aberto há mais de 2 dias").arg(n),
            QStringLiteral("Digitada(s) nos últimos %1 dias e ainda não transmitida(s).").arg(60),
            QStringLiteral("Abrir NF-e"), QStringLiteral("MnNFe"));
}

void mdfe(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    // The comparison is strict: a manifest dated exactly 30 days ago is not counted, one of 31
    // days is. The company column is FK_EMPRESA here, but FKEMPRESA in the NFC-e and NF-e tables.
    const int n = contar(db, QStringLiteral("SELECT COUNT(*) FROM MDFE_MASTER WHERE FK_EMPRESA = ? AND SITUACAO = 'T' "
                                            "AND DATA_EMISSAO < ?"),
                         {c.empresa, c.hoje.addDays(-30)});
    if (n > 0)
        add(N::nvCritico, QStringLiteral("%1 MDF-e sem encerramento").arg(n),
            QStringLiteral("Transmitido há mais de 30 dias. Encerre para evitar multa em fiscalização."),
            QStringLiteral("Abrir MDF-e"), QStringLiteral("MnMDFe"), true);
}

// Counts failed migrations of the whole database, with no company filter. If the table can't be
// read, contar raises and Verificar logs it as a warning.
void migracao(QSqlDatabase& db, const TContextoNotificacoes&, TColetor& add)
{
    const int n = contar(db, QStringLiteral("SELECT COUNT(*) FROM SCHEMA_MIGRACAO WHERE SITUACAO = 'E'"), {});
    if (n > 0)
        add(N::nvCritico, QStringLiteral("%1 migração(ões) de banco com erro").arg(n),
            QStringLiteral("O banco pode estar sem coluna que o sistema espera. Veja o detalhe e a mensagem."),
            QStringLiteral("Estado do banco"), QStringLiteral("MnEstadoBanco"), true);
}

void atualizacao(QSqlDatabase&, const TContextoNotificacoes& c, TColetor& add)
{
    // A text that is not blank is the only sign of a waiting version; no database is touched.
    if (!c.versaoPronta.trimmed().isEmpty())
        add(N::nvInfo, QStringLiteral("Versão ") + c.versaoPronta.trimmed() + QStringLiteral(" pronta para instalar"),
            QStringLiteral("Já está baixada e conferida. A troca leva alguns segundos e acontece ao fechar o sistema."),
            QStringLiteral("Instalar agora"), QStringLiteral("MnAtualiza"));
}

// Queries directly instead of using contar, because it needs a date and has to tell an empty table
// from an expired one.
void ibpt(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A single row speaks for the whole table. The '00000000' row is left out, so a table holding
    // nothing else counts as not imported.
    if (!q.exec(QStringLiteral("SELECT FIRST 1 VIGENCIAFIM FROM IBPT WHERE CODIGO <> '00000000'")))
        throw ErroVerificacao(q.lastError().text().toStdString());
    const QString acao = QStringLiteral("Importar IBPT"), menu = QStringLiteral("MnIBPT");
    if (!q.next()) {
        add(N::nvAviso, QStringLiteral("Tabela IBPT não importada"),
            QStringLiteral("O valor aproximado dos tributos (Lei 12.741) sairá zerado nos documentos."), acao, menu);
        return;
    }
    const QDate fim = lerData(q.value(0).toString());
    // The last day of validity still counts as valid, and an end date that can't be read raises
    // nothing.
    if (fim.isValid() && fim < c.hoje)
        add(N::nvAviso, QStringLiteral("Tabela IBPT vencida"),
            QStringLiteral("Vigência terminou em ") + fim.toString(QStringLiteral("dd/MM/yyyy")) +
                QStringLiteral(". Baixe a versão nova no site do IBPT e importe."),
            acao, menu);
}

// Can add two entries under the same id, so silencing or switching off ZAP_FALHA hides both.
// Neither count is filtered by company.
void zap(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    const int falhas = contar(db, QStringLiteral("SELECT COUNT(*) FROM MENSAGEM_ZAP WHERE STATUS = 'FALHA' AND DATA >= ?"),
                              {c.hoje.addDays(-7)});
    if (falhas > 0)
        add(N::nvAviso, QStringLiteral("%1 mensagem(ns) não entregue(s) no WhatsApp").arg(falhas),
            QStringLiteral("A fila do Talvane não retenta. Reenvie pelo sistema."), QStringLiteral("Talvane"),
            QStringLiteral("MnWhatsApp"));
    // Only messages dated up to yesterday count as stuck; one queued today may still be on its
    // way. The lower bound drops those older than 60 days.
    const int paradas = contar(db, QStringLiteral("SELECT COUNT(*) FROM MENSAGEM_ZAP WHERE STATUS = 'PENDENTES' AND "
                                                  "DATA >= ? AND DATA <= ?"),
                               {c.hoje.addDays(-60), c.hoje.addDays(-1)});
    if (paradas > 0)
        add(N::nvAviso, QStringLiteral("%1 mensagem(ns) parada(s) na fila").arg(paradas),
            QStringLiteral("Aguardando desde ontem. O Talvane pode estar fechado ou desconectado."), QStringLiteral("Talvane"),
            QStringLiteral("MnWhatsApp"));
}

// Adds up the outstanding balance, not the face value. Titles with situation 'T', or with a blank
// or null situation, are left out, and one due today is not overdue yet.
void receber(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    // Filled by contar from the second column and read only when the count is above zero.
    Currency soma;
    const int n = contar(db, QStringLiteral("SELECT COUNT(*), COALESCE(SUM(VL_RESTANTE), 0) FROM CRECEBER WHERE FKEMPRESA = ? "
                                            "AND SITUACAO IS NOT NULL AND TRIM(SITUACAO) <> '' AND SITUACAO <> 'T' "
                                            "AND DTVENCIMENTO < ? AND VL_RESTANTE > 0"),
                         {c.empresa, c.hoje}, &soma);
    if (n > 0)
        add(N::nvAviso, QStringLiteral("%1 título(s) vencido(s) a receber").arg(n),
            QStringLiteral("Saldo devedor em atraso: ") + reais(soma) +
                QStringLiteral(" (o card do painel usa outra janela e soma o valor cheio)."),
            QStringLiteral("Contas a receber"), QStringLiteral("MnContasReceber"));
}

void pagar(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    // The text ends right before the comparison so that both queries share filter and sum: "= ?"
    // takes today's bills and "< ?" the earlier ones, and no bill falls in both. Without
    // VL_RESTANTE the full VALOR counts: a 500,00 bill with a null balance adds 500,00, and one
    // with 120,00 left adds 120,00.
    const QString base = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(COALESCE(VL_RESTANTE, VALOR)), 0) FROM CPAGAR "
                                        "WHERE FKEMPRESA = ? AND SITUACAO = 'A' AND DTVENCIMENTO ");
    Currency soma;
    int n = contar(db, base + QStringLiteral("= ?"), {c.empresa, c.hoje}, &soma);
    if (n > 0)
        add(N::nvAviso, QStringLiteral("%1 conta(s) a pagar vence(m) hoje").arg(n),
            QStringLiteral("Total do dia: ") + reais(soma) + QLatin1Char('.'), QStringLiteral("Contas a pagar"),
            QStringLiteral("MnContasPagar"));
    // The aggregate query returns a row even when nothing matches, with COALESCE turning the null
    // sum into 0, so today's total in soma is overwritten here.
    n = contar(db, base + QStringLiteral("< ?"), {c.empresa, c.hoje}, &soma);
    if (n > 0)
        add(N::nvAviso, QStringLiteral("%1 conta(s) a pagar em atraso").arg(n),
            QStringLiteral("Saldo devedor vencido: ") + reais(soma) + QLatin1Char('.'), QStringLiteral("Contas a pagar"),
            QStringLiteral("MnContasPagar"));
}

void orcamentos(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    // The expiry is DATA plus VALIDADE days. A quote of 10 May valid for 7 days expires on the
    // 17th and shows from the 14th to the 17th. Without VALIDADE it expires on its own date.
    const int n = contar(db, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE FKEMPRESA = ? AND SITUACAO = 'A' AND "
                                            "DATEADD(COALESCE(VALIDADE, 0) DAY TO DATA) BETWEEN ? AND ?"),
                         {c.empresa, c.hoje, c.hoje.addDays(3)});
    // The quote list, where the operator acts on them.
    if (n > 0)
        add(N::nvInfo, QStringLiteral("%1 orçamento(s) expira(m) em até 3 dias").arg(n),
            QStringLiteral("Boa hora para retomar o contato com o cliente."), QStringLiteral("Lista de orçamentos"),
            QStringLiteral("MnOrcamento"));
}

void osAtrasada(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    // An order with no PREVISAO_ENTREGA never matches the comparison, and one due today is not
    // late.
    const int n = contar(db, QStringLiteral("SELECT COUNT(*) FROM OS_MASTER WHERE FK_EMPRESA = ? AND SITUACAO IN ('A', 'O') "
                                            "AND PREVISAO_ENTREGA < ?"),
                         {c.empresa, c.hoje});
    if (n > 0)
        add(N::nvAviso, QStringLiteral("%1 O.S. com prazo estourado").arg(n),
            QStringLiteral("A previsão de entrega já passou e a O.S. continua aberta."), QStringLiteral("Ordens de serviço"),
            QStringLiteral("MnServicos"));
}

void semNcm(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    // Both a null NCM and one made only of spaces count as missing.
    const int n = contar(db, QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = ? AND ATIVO = 'S' AND "
                                            "(NCM IS NULL OR TRIM(NCM) = '')"),
                         {c.empresa});
    if (n > 0)
        add(N::nvAviso, QStringLiteral("%1 produto(s) ativo(s) sem NCM").arg(n),
            QStringLiteral("A SEFAZ rejeita o documento que levar esses itens."), QStringLiteral("Produtos"),
            QStringLiteral("MnProdutos"));
}

// Reports negative stock and stock below the minimum as two entries under one id. If the second
// query fails, Verificar drops the first entry too.
void estoque(QSqlDatabase& db, const TContextoNotificacoes& c, TColetor& add)
{
    const int negativos = contar(db, QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = ? AND ATIVO = 'S' AND "
                                                    "COALESCE(QTD_ATUAL, 0) < 0"),
                                 {c.empresa});
    if (negativos > 0)
        add(N::nvAviso, QStringLiteral("%1 produto(s) com estoque negativo").arg(negativos),
            QStringLiteral("Saiu mais do que entrou: entrada não lançada ou baixa duplicada."),
            QStringLiteral("Estoque negativo"), QStringLiteral("MnEstoqueNegativo"));
    // A null quantity or minimum counts as 0. A product at -2 with minimum 0 is in both counts,
    // which is why the text below says how many of this total are negative; one at 3 with minimum
    // 5 is only in this one.
    const int abaixo = contar(db, QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = ? AND ATIVO = 'S' AND "
                                                 "COALESCE(QTD_ATUAL, 0) < COALESCE(QTD_MIN, 0)"),
                              {c.empresa});
    if (abaixo > 0)
        add(N::nvInfo, QStringLiteral("%1 produto(s) abaixo do estoque mínimo").arg(abaixo),
            QStringLiteral("Hora de repor antes de faltar na gôndola.") +
                (negativos >= 1 ? QStringLiteral(" %1 deste total está com saldo negativo.").arg(negativos) : QString()),
            QStringLiteral("Estoque mínimo"), QStringLiteral("MnEstoqueMinimo"));
}

void backup(QSqlDatabase&, const TContextoNotificacoes& c, TColetor& add)
{
    const QString acao = QStringLiteral("Fazer backup"), menu = QStringLiteral("MnBackup");
    const QDir pasta(c.pastaBackup);
    // The empty path is tested on its own because a QDir built from an empty string points at the
    // current directory, which would pass exists().
    if (c.pastaBackup.isEmpty() || !pasta.exists()) {
        add(N::nvAviso, QStringLiteral("Nenhum backup foi feito ainda"),
            QStringLiteral("A pasta de backup nem existe. Um disco que falhar leva a loja junto."), acao, menu);
        return;
    }
    // Looks only at files directly in the folder, not in its subfolders.
    const QFileInfoList arquivos = pasta.entryInfoList({QStringLiteral("*.fbk"), QStringLiteral("*.FBK")}, QDir::Files);
    if (arquivos.isEmpty()) {
        add(N::nvAviso, QStringLiteral("Nenhum backup foi feito ainda"),
            QStringLiteral("A pasta de backup está vazia. Um disco que falhar leva a loja junto."), acao, menu);
        return;
    }
    // The newest file is picked by modification time, not by name. The invalid initial value makes
    // the first file win.
    QDateTime ultimo;
    for (const QFileInfo& f : arquivos)
        if (!ultimo.isValid() || f.lastModified() > ultimo) ultimo = f.lastModified();
    // Whole days between the newest file and now.
    const qint64 dias = ultimo.secsTo(c.agora) / 86400;
    // Whole days only: a backup 6 days and 23 hours old gives 6 and stays quiet, one of 7 full
    // days gives 7 and warns. A file dated in the future gives zero or less and stays quiet too.
    if (dias > 6)
        add(N::nvAviso, QStringLiteral("Backup atrasado há %1 dias").arg(dias),
            QStringLiteral("O último foi em ") + ultimo.date().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('.'), acao,
            menu);
}

// Catalogue order; the recurring service orders (OS_RECORRENCIA) run on the main data module.
const TVerificacao kVerificacoes[] = {
    {"CERT_VENCIDO", true, "certificado", certificado},
    {"NFCE_CONTINGENCIA", true, "contingencia", contingencia},
    {"DOC_REJEITADO", true, "rejeitadas", rejeitadas},
    {"NFE_ABERTA", true, "nfe aberta", nfeAberta},
    {"MDFE_ABERTO", true, "mdfe", mdfe},
    {"MIGRACAO", false, "migracoes indisponivel", migracao},
    {"ATUALIZACAO", false, "atualizacao", atualizacao},
    {"IBPT", false, "ibpt indisponivel", ibpt},
    {"ZAP_FALHA", false, "talvane indisponivel", zap},
    {"CRECEBER", true, "creceber", receber},
    {"CPAGAR", true, "cpagar", pagar},
    {"ORCAMENTO", true, "orcamentos", orcamentos},
    {"OS_ATRASADA", false, "os indisponivel", osAtrasada},
    {"PRODUTO_SEM_NCM", true, "produto sem ncm", semNcm},
    {"ESTOQUE", true, "estoque", estoque},
    {"BACKUP", false, "backup", backup},
};

} // namespace

// The clock, the date and the backup folder are set up as replaceable functions, and the
// evaluation reads them through contexto().
TCentralNotificacoes::TCentralNotificacoes(TDados& dados) : FDados(dados)
{
    Hoje = [this] {
        // Asks the server, so "today" follows its calendar and not the workstation's. The local
        // date is used only when no value comes back. Each call to Hoje() runs this query.
        const QVariant d = FDados.Valor(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE"));
        return d.isValid() ? d.toDate() : QDate::currentDate();
    };
    Agora = [] { return QDateTime::currentDateTime(); };
    PastaBackup = [this] { return QDir(FDados.PastaExe()).filePath(QStringLiteral("backup")); };
}

TCentralNotificacoes::~TCentralNotificacoes()
{
    // Checks still running leave their connection before the data module may go; their answer is dropped.
    FSegundoPlano.Encerrar();
}

// Holds one entry more than the table of checks: OS_RECORRENCIA, which recorrencia() evaluates by
// itself. The list is built once and returned by reference.
const QVector<TItemCatalogo>& TCentralNotificacoes::Catalogo()
{
    static const QVector<TItemCatalogo> c = {
        {"CERT_VENCIDO", QStringLiteral("Certificado digital vencido ou vencendo")},
        {"NFCE_CONTINGENCIA", QStringLiteral("NFC-e em contingência aguardando transmissão")},
        {"DOC_REJEITADO", QStringLiteral("NFC-e rejeitada sem tratamento")},
        {"NFE_ABERTA", QStringLiteral("NF-e digitada e nunca transmitida")},
        {"MDFE_ABERTO", QStringLiteral("MDF-e transmitido sem encerramento")},
        {"MIGRACAO", QStringLiteral("Migração de banco pendente ou com erro")},
        {"ATUALIZACAO", QStringLiteral("Nova versão do sistema disponível")},
        {"IBPT", QStringLiteral("Tabela IBPT ausente ou vencida (Lei 12.741)")},
        {"ZAP_FALHA", QStringLiteral("Mensagem do Talvane que não foi entregue")},
        {"CRECEBER", QStringLiteral("Contas a receber vencidas")},
        {"CPAGAR", QStringLiteral("Contas a pagar vencidas ou vencendo hoje")},
        {"ORCAMENTO", QStringLiteral("Orçamentos prestes a expirar")},
        {"OS_ATRASADA", QStringLiteral("O.S. com prazo de entrega estourado")},
        {"OS_RECORRENCIA", QStringLiteral("O.S. geradas por contrato de recorrência")},
        {"PRODUTO_SEM_NCM", QStringLiteral("Produto ativo sem NCM (bloqueia emissão)")},
        {"ESTOQUE", QStringLiteral("Estoque negativo ou abaixo do mínimo")},
        {"BACKUP", QStringLiteral("Backup do banco atrasado")},
    };
    return c;
}

// Returns 0 when no company code is available; the queries then run with 0 as the company.
int TCentralNotificacoes::empresa() const
{
    const QVariant c = FDados.Empresa(QStringLiteral("CODIGO"));
    if (c.isValid() && !c.isNull()) return c.toInt();
    return 0;
}

// ---- configuration -------------------------------------------------------------------------------

void TCentralNotificacoes::CarregarConfig()
{
    // The configuration is read once and kept. An evaluation clears the flag to force a new read,
    // which picks up changes saved elsewhere.
    if (FConfigCarregada) return;
    FDesligadas.clear();
    FSilencio.clear();
    // Set before the query, so that a failed read is not repeated on each call until the next
    // evaluation.
    FConfigCarregada = true;
    try {
        QSqlQuery q = FDados.Executa(
            QStringLiteral("SELECT ID, ATIVO, SILENCIAR_ATE FROM NOTIFICACAO_CONFIG WHERE FK_EMPRESA = ?"), {empresa()});
        while (q.next()) {
            const QString id = q.value(0).toString().trimmed().toUpper();
            // Only an explicit 'N' switches a notification off. A missing row, a null or another
            // value leaves it on.
            if (q.value(1).toString().trimmed().toUpper() == QLatin1String("N")) FDesligadas.insert(id);
            // Dates already past are kept as well; SilenciadaAte compares them with today.
            if (!q.value(2).isNull()) FSilencio.insert(id, q.value(2).toDate());
        }
    } catch (const std::exception& e) {
        // Drops rows read before the failure, so an unreadable configuration leaves all
        // notifications on and not an arbitrary part of them off.
        FDesligadas.clear();
        FSilencio.clear();
        TLog::Aviso(kModulo, QStringLiteral("config indisponivel"), QString::fromUtf8(e.what()));
    }
}

bool TCentralNotificacoes::LigadaNaEmpresa(const QString& aId)
{
    CarregarConfig();
    return !FDesligadas.contains(aId.trimmed().toUpper());
}

// The end date is exclusive: silenced until the 10th, a notification is hidden on the 9th and back
// on the 10th. oAte receives the stored date even when it has passed, and an invalid date when
// there is none.
bool TCentralNotificacoes::SilenciadaAte(const QString& aId, QDate& oAte)
{
    CarregarConfig();
    oAte = FSilencio.value(aId.trimmed().toUpper());
    return oAte.isValid() && Hoje() < oAte;
}

// Both conditions are needed: switched on for the company and not inside a silence period.
bool TCentralNotificacoes::Habilitada(const QString& aId)
{
    QDate ate;
    return LigadaNaEmpresa(aId) && !SilenciadaAte(aId, ate);
}

// Writes and commits one configuration change, reporting failure by returning false; the callers
// touch the sets in memory only after true, so memory doesn't run ahead of the table. For an
// UPDATE OR INSERT the parameters must begin with company and id, since the clean-up DELETE reads
// them by position.
bool TCentralNotificacoes::gravar(const QString& sql, const QVariantList& params, const QString& erro)
{
    try {
        // A row of the same id in another case (typed by hand) gives way to the upper-case one.
        if (sql.startsWith(QLatin1String("UPDATE OR INSERT")))
            FDados.Executa(QStringLiteral("DELETE FROM NOTIFICACAO_CONFIG WHERE FK_EMPRESA = ? AND UPPER(ID) = ? AND ID <> ?"),
                       {params.at(0), params.at(1), params.at(1)});
        FDados.Executa(sql, params);
        FDados.Commit();
        return true;
    } catch (const std::exception& e) {
        // Also undoes the DELETE above, so a failed write doesn't lose the row it was meant to
        // replace.
        FDados.Rollback();
        TLog::Erro(kModulo, erro, QString::fromUtf8(e.what()));
        return false;
    }
}

// Switching in either direction also ends a silence period, as SILENCIAR_ATE is written as null.
// The current list is left alone; the effect shows at the next evaluation.
void TCentralNotificacoes::DefinirHabilitada(const QString& aId, bool aValor)
{
    CarregarConfig();
    const QString id = aId.trimmed().toUpper();
    if (!gravar(QStringLiteral("UPDATE OR INSERT INTO NOTIFICACAO_CONFIG (FK_EMPRESA, ID, ATIVO, SILENCIAR_ATE) VALUES "
                               "(?, ?, ?, NULL) MATCHING (FK_EMPRESA, ID)"),
                {empresa(), id, aValor ? QStringLiteral("S") : QStringLiteral("N")}, QStringLiteral("gravar config ") + id))
        return;
    FSilencio.remove(id);
    if (aValor) FDesligadas.remove(id);
    else FDesligadas.insert(id);
}

void TCentralNotificacoes::SilenciarAte(const QString& aId, int aDias)
{
    CarregarConfig();
    const QString id = aId.trimmed().toUpper();
    // At least one day: 0 or a negative number silences until tomorrow. Seven days asked on 10 May
    // store 17 May, the day it may show again.
    const QDate ate = Hoje().addDays(std::max(1, aDias));
    if (!gravar(QStringLiteral("UPDATE OR INSERT INTO NOTIFICACAO_CONFIG (FK_EMPRESA, ID, ATIVO, SILENCIAR_ATE) VALUES "
                               "(?, ?, 'S', ?) MATCHING (FK_EMPRESA, ID)"),
                {empresa(), id, ate}, QStringLiteral("silenciar ") + id))
        return;
    FSilencio.insert(id, ate);
    // Takes the notification off the list right away, without waiting for an evaluation.
    Remover(id);
}

// A plain UPDATE that leaves ATIVO as it is and changes nothing when there is no row. The
// notification returns to the list only when an evaluation or Publicar adds it again.
void TCentralNotificacoes::ReativarAgora(const QString& aId)
{
    CarregarConfig();
    const QString id = aId.trimmed().toUpper();
    if (!gravar(QStringLiteral("UPDATE NOTIFICACAO_CONFIG SET SILENCIAR_ATE = NULL WHERE FK_EMPRESA = ? AND UPPER(ID) = ?"),
                {empresa(), id}, QStringLiteral("reativar ") + id))
        return;
    FSilencio.remove(id);
}

// ---- the list ------------------------------------------------------------------------------------

bool TCentralNotificacoes::Publicar(const QString& aId, TNivelNotificacao aNivel, const QString& aTitulo,
                                    const QString& aDetalhe, const QString& aTextoAcao, const QString& aAcaoMenu, bool aFixa)
{
    // When the id is off or silenced, nothing changes: an entry already listed under it stays.
    if (!Habilitada(aId)) return false;
    // A new publication replaces earlier entries of the same id, so repeated calls don't pile up.
    Remover(aId);
    TNotificacao n;
    n.Id = aId;
    n.Nivel = aNivel;
    n.Titulo = aTitulo;
    n.Detalhe = aDetalhe;
    n.TextoAcao = aTextoAcao;
    n.AcaoMenu = aAcaoMenu;
    n.Quando = Agora();
    n.Fixa = aFixa;
    // Goes to the top whatever its level, since the list is not sorted here. The next evaluation
    // rebuilds the list and drops it, unless a check reports it again.
    FLista.prepend(n);
    return true;
}

int TCentralNotificacoes::Total()
{
    CarregarConfig();
    return int(FLista.size());
}

int TCentralNotificacoes::TotalNaoLidas()
{
    CarregarConfig();
    return int(std::count_if(FLista.cbegin(), FLista.cend(), [](const TNotificacao& n) { return !n.Lida; }));
}

TNivelNotificacao TCentralNotificacoes::NivelMaximo()
{
    CarregarConfig();
    // Also the result for an empty list. The comparison relies on the enum being declared from
    // least to most severe, as Ordenar does.
    TNivelNotificacao m = TNivelNotificacao::nvSucesso;
    for (const TNotificacao& n : FLista) m = std::max(m, n.Nivel);
    return m;
}

// The mark lives only in the current entries. An evaluation builds new ones and doesn't carry it
// over.
void TCentralNotificacoes::MarcarTodasLidas()
{
    for (TNotificacao& n : FLista) n.Lida = true;
}

// Removes all entries with this id, ignoring case; a check such as ZAP_FALHA can have left two.
void TCentralNotificacoes::Remover(const QString& aId)
{
    FLista.removeIf([&](const TNotificacao& n) { return n.Id.compare(aId, Qt::CaseInsensitive) == 0; });
}

// Most severe first and, within a level, oldest first. The sort has to be stable: entries of one
// evaluation carry the same instant, and only their incoming order keeps them in catalogue order.
void TCentralNotificacoes::Ordenar(QVector<TNotificacao>& lista)
{
    std::stable_sort(lista.begin(), lista.end(), [](const TNotificacao& a, const TNotificacao& b) {
        if (a.Nivel != b.Nivel) return a.Nivel > b.Nivel;
        return a.Quando < b.Quando;
    });
}

// ---- evaluation ----------------------------------------------------------------------------------

QVector<TNotificacao> TCentralNotificacoes::Verificar(QSqlDatabase db, const TContextoNotificacoes& c,
                                                      const std::function<void(const QString&)>& antes)
{
    // Runs the whole table on the given connection without using the central's members, so it can
    // serve the background run. Switched-off and silenced ids are evaluated too; concluir filters
    // them out.
    QVector<TNotificacao> lista;
    for (const TVerificacao& v : kVerificacoes) {
        const QString id = QLatin1String(v.id);
        // Each check fills its own list, joined to the result only once it has finished, so one
        // that throws halfway leaves nothing behind.
        QVector<TNotificacao> daVerificacao;
        TColetor add(daVerificacao, id, c.agora);
        try {
            // Inside the try, so an exception from the hook skips this check only.
            if (antes) antes(id);
            v.executar(db, c, add);
            lista += daVerificacao;
        } catch (const std::exception& e) {
            if (v.erro) TLog::Erro(kModulo, QLatin1String(v.log), QString::fromUtf8(e.what()));
            else TLog::Aviso(kModulo, QLatin1String(v.log), QString::fromUtf8(e.what()));
        }
    }
    return lista;
}

// Gathers beforehand all that the checks need from the data module and the hooks, so that they
// don't have to reach back into the central while running.
TContextoNotificacoes TCentralNotificacoes::contexto()
{
    TContextoNotificacoes c;
    c.empresa = empresa();
    c.hoje = Hoje();
    c.agora = Agora();
    c.validadeCertificado = FDados.Valid_cert;
    c.versaoPronta = VersaoPronta ? VersaoPronta() : QString();
    // Without the hook the path is empty, which the backup check reports as no backup made.
    c.pastaBackup = PastaBackup ? PastaBackup() : QString();
    return c;
}

// The recurring orders due are generated on every evaluation (once per period by the contracts'
// own rule), whether or not the notification shows.
void TCentralNotificacoes::recorrencia(QVector<TNotificacao>& lista, const TContextoNotificacoes& c)
{
    const QString id = QStringLiteral("OS_RECORRENCIA");
    QVector<TNotificacao> achadas;
    TColetor add(achadas, id, c.agora);
    try {
        if (AntesDaVerificacao) AntesDaVerificacao(id);
        int geradas = 0;
        QString msg;
        // A false return is a failure the generator explains in msg, of which the first 220
        // characters are shown. Success with no orders generated adds nothing.
        if (!TOSController::GerarOSRecorrentes(FDados, geradas, msg))
            add(N::nvAviso, QStringLiteral("Recorrência de O.S. falhou"), msg.left(220), QStringLiteral("Ordens de serviço"),
                QStringLiteral("MnServicos"));
        else if (geradas > 0)
            add(N::nvSucesso, QStringLiteral("%1 O.S. gerada(s) por recorrência").arg(geradas),
                QStringLiteral("Contratos vencidos hoje já viraram ordem de serviço."), QStringLiteral("Ordens de serviço"),
                QStringLiteral("MnServicos"));
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("recorrencia indisponivel"), QString::fromUtf8(e.what()));
        // What was collected is dropped and the results of the other checks stay as they were.
        return;
    }
    // In catalogue order: after OS_ATRASADA.
    int pos = int(lista.size());
    // Finds the first entry that comes later in the catalogue and inserts before it, or at the end
    // if there is none. With CERT_VENCIDO, OS_ATRASADA and BACKUP listed, the position is 2. It
    // matters because Ordenar keeps the incoming order on ties.
    for (int i = 0; i < lista.size(); ++i)
        if (lista.at(i).Id == QLatin1String("PRODUTO_SEM_NCM") || lista.at(i).Id == QLatin1String("ESTOQUE") ||
            lista.at(i).Id == QLatin1String("BACKUP")) {
            pos = i;
            break;
        }
    for (int k = 0; k < achadas.size(); ++k) lista.insert(pos + k, achadas.at(k));
}

// Replaces the whole list, including entries added by Publicar. The configuration is applied at
// this point, so a silence set while a background run was under way is respected.
void TCentralNotificacoes::concluir(QVector<TNotificacao> verificadas)
{
    FLista.clear();
    for (const TNotificacao& n : verificadas)
        if (Habilitada(n.Id)) FLista << n;
    Ordenar(FLista);
}

void TCentralNotificacoes::Avaliar()
{
    // Does nothing while another evaluation is active or a background one is pending. The flag
    // also stops a hook that calls back into the central from starting a nested run.
    if (FAvaliando || FSegundoPlano.Pendentes() > 0) return;
    FAvaliando = true;
    QElapsedTimer t;
    t.start();
    // The list stays empty while the checks run; the background variant keeps showing the old one
    // until the new one is ready.
    FLista.clear();
    FConfigCarregada = false;
    CarregarConfig();
    const TContextoNotificacoes c = contexto();
    QVector<TNotificacao> lista = Verificar(FDados.Conexao(), c, AntesDaVerificacao);
    // Has to come before concluir, so that the recurring orders' entry goes through the same
    // filter and sorting.
    recorrencia(lista, c);
    concluir(lista);
    TLog::Info(kModulo, QStringLiteral("avaliar"),
               QStringLiteral("%1 notificacao(oes) em %2 ms").arg(FLista.size()).arg(t.elapsed()));
    FAvaliando = false;
}

// Returns false when an evaluation is already active or pending, and pronto is then not called for
// this request.
bool TCentralNotificacoes::AvaliarEmSegundoPlano(std::function<void()> pronto)
{
    if (FAvaliando || FSegundoPlano.Pendentes() > 0) return false;
    FConfigCarregada = false;
    CarregarConfig();
    // Context and hook are copied into the task, so the background part doesn't touch the central.
    // The hook is called from there for each check and must cope with that.
    const TContextoNotificacoes c = contexto();
    const auto antes = AntesDaVerificacao;
    FSegundoPlano.Executar<QVector<TNotificacao>>(
        FDados.Conexao().connectionName(),
        [c, antes](QSqlDatabase& db, const TPesquisaSegundoPlano::TSuperada&) { return Verificar(db, c, antes); },
        [this, c, pronto = std::move(pronto)](QVector<TNotificacao> lista, const QString& erro) {
            // An error is logged but doesn't stop the steps below: the recurring orders are still
            // generated and the list is replaced by whatever arrived.
            if (!erro.isEmpty()) TLog::Aviso(kModulo, QStringLiteral("avaliar"), erro);
            // Keeps another evaluation from starting while the recurring orders are generated and
            // the list is rebuilt. These steps use the main data module, so they belong in this
            // callback and not in the background task.
            FAvaliando = true;
            recorrencia(lista, c);
            concluir(lista);
            FAvaliando = false;
            TLog::Info(kModulo, QStringLiteral("avaliar"), QStringLiteral("%1 notificacao(oes)").arg(FLista.size()));
            // Called last, with the new list in place and the flag cleared, so the caller can read
            // the totals straight away.
            if (pronto) pronto();
        });
    return true;
}

void TCentralNotificacoes::AguardarSegundoPlano()
{
    // As long as the checks take, as before.
    while (!FSegundoPlano.Aguardar(1000)) {
    }
}

namespace {
// Kept in a function so that the pointer exists from the first call on, whatever the order in
// which other static objects are built.
std::unique_ptr<TCentralNotificacoes>& instancia()
{
    static std::unique_ptr<TCentralNotificacoes> c;
    return c;
}
} // namespace

// Has to run while the data module still exists, because the central holds a reference to it and
// its destructor first ends the background checks. References obtained earlier are invalid
// afterwards; a later call to CentralNotificacoes() builds a new central with default hooks.
void LiberarCentralNotificacoes()
{
    instancia().reset();
}

TCentralNotificacoes& CentralNotificacoes()
{
    std::unique_ptr<TCentralNotificacoes>& c = instancia();
    if (!c) {
        // Raises instead of creating a central without a data module. Nothing is stored in that
        // case, so a later call can still succeed.
        if (!Dados) throw EFiscException(QStringLiteral("CentralNotificacoes sem o modulo de dados"));
        c = std::make_unique<TCentralNotificacoes>(*Dados);
    }
    return *c;
}
